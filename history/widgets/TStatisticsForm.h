// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The number statistics window ("號碼統計"): over the draws handed to it
// (the register's, oldest first), all of them or the last N chosen in
// `lastDraws`, a sortable table of every number and a bar chart of how
// often each came up. It only shows what computeDrawStatistics works out
// and changes nothing stored.
#include "DrawStatistics.h"
#include "GridExport.h"
#include "Records.h"

#include <QDialog>

#include <vector>

class NumberStatsModel;
class QChartView;
class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QSpinBox;
class QTableView;
class StatisticsChart;

class TStatisticsForm : public QDialog {
    Q_OBJECT
public:
    TStatisticsForm(QWidget* owner, std::vector<Award> draws);

    const DrawStatistics& statistics() const;
    StatisticsChart* chart() const { return m_chart; }
    QChartView* chartView() const { return m_chartView; }
    NumberStatsModel* model() const { return m_model; }

    QString printTitle() const;
    // What "列印" prints: the title line, the chart under it, and under the
    // chart the table as the window shows it.
    GridSheet printSheet() const;

    void lastDrawsChange();
    void savePngButtonClick();
    void printButtonClick();

    static constexpr QSize kPngSize { 1200, 700 };

private:
    std::vector<Award> m_draws;
    NumberStatsModel* m_model;
    QSortFilterProxyModel* m_sorted;
    StatisticsChart* m_chart;
    QChartView* m_chartView;
    QSpinBox* m_lastDraws;
    QLabel* m_drawCount;
    QTableView* m_grid;
};
