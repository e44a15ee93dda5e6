// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The back-test window ("回測"): how the bet list would have done had it
// been played in each chosen past draw. The draws (all, the last N, or the
// numbers from a to b) and the stake per bet are chosen at the top (a
// number typed there that cannot be taken is named under the boxes, and
// the box keeps its value); every change starts the computation again
// (runBackTest, in a worker thread so that the window never stops
// answering), and the grid, the summary, the chart of the running net and
// the list of the best bets show its result. The chart's net axis ticks on
// round amounts and its draw axis on the draws' numbers, as many as the
// plot has room for, so no label is ever cut short; with no bets or no
// draws to test it says so instead of keeping the last result's ticks.
//
// The window reads the bets and the draws once, when it opens; the only
// thing it writes is the stake per bet (Config's unitPrice).
#include "BackTest.h"
#include "Records.h"

#include <QDialog>
#include <QSize>
#include <QStringList>

#include <memory>
#include <vector>

class BackTestModel;
class BackgroundStep;
class BackTestTopModel;
class QCategoryAxis;
class QChart;
class QChartView;
class QComboBox;
class QGraphicsSimpleTextItem;
class QLabel;
class QLineSeries;
class QProgressBar;
class QPushButton;
class QTableView;
class QTimer;
class WholeNumberSpinBox;
class orvelDatabase;

class TBackTestForm : public QDialog {
    Q_OBJECT
public:
    // `bets` in list order, `draws` in register order.
    TBackTestForm(orvelDatabase& db, QWidget* owner, std::vector<MarkRecord> bets, std::vector<Award> draws);
    ~TBackTestForm() override;

    // The order of the items of `drawChoice`.
    enum Choice { AllDraws = 0, LastDraws = 1, DrawRangeChoice = 2 };

    bool computing() const;
    const BackTestLedger& ledger() const { return m_ledger; }
    BackTestModel* model() const { return m_model; }
    BackTestTopModel* topModel() const { return m_topModel; }
    QChartView* chartView() const { return m_chartView; }
    QLineSeries* runningSeries() const { return m_series; }

    // The chart as a PNG file of kPngSize pixels (as the statistics chart).
    bool saveChartPng(const QString& path) const;

    // Any change of the draws chosen or the stake: computes again.
    void choiceChange();
    void unitPriceChange();
    void cancelButtonClick();
    void saveButtonClick();
    void printButtonClick();
    void savePngButtonClick();
    void helpButtonClick();

    static constexpr QSize kPngSize { 1200, 700 };

signals:
    // A run ended: its result is shown, or the window says it was cancelled.
    void runEnded();

private:
    struct Job;

    void buildLayout();
    // What the controls choose; false (with the reason shown and the focus
    // on the box) when the range is turned round.
    bool chosenDraws(DrawRange& range);
    void startRun();
    void runFinished();
    void showResult();
    void showNothing(const QString& why);
    void storeUnitPrice(std::int32_t price);
    // Ticks for the line shown, as many as the plot area holds.
    void updateChartTicks();
    void showChartNote(const QString& note);
    QString printTitle() const;
    // The lines above the grid in the CSV file: the draws and the stake of
    // the result shown, its summary, an empty line.
    QStringList csvTitle() const;

    orvelDatabase& m_db;
    const std::vector<MarkRecord> m_bets;
    const std::vector<Award> m_draws;

    std::shared_ptr<Job> m_job;
    DrawRange m_shownRange;
    QString m_shownChoice; // the choice of draws and the stake of the result shown
    std::int32_t m_shownPrice = 0;
    BackTestLedger m_ledger;

    BackTestModel* m_model;
    BackTestTopModel* m_topModel;
    QComboBox* m_drawChoice = nullptr;
    QLabel* m_numberNote = nullptr;
    WholeNumberSpinBox* m_lastCount = nullptr;
    WholeNumberSpinBox* m_fromNo = nullptr;
    WholeNumberSpinBox* m_toNo = nullptr;
    WholeNumberSpinBox* m_unitPrice = nullptr;
    QTableView* m_grid = nullptr;
    QTableView* m_topGrid = nullptr;
    QLabel* m_summary = nullptr;
    QLabel* m_topNote = nullptr;
    QChart* m_chart = nullptr;
    QLineSeries* m_series = nullptr;
    QCategoryAxis* m_axisX = nullptr;
    QCategoryAxis* m_axisY = nullptr;
    QGraphicsSimpleTextItem* m_chartNote = nullptr;
    // The running net's lowest and highest value, in whole units.
    double m_low = 0;
    double m_high = 0;
    QTimer* m_ticksLater = nullptr;
    QChartView* m_chartView = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_cancelButton = nullptr;
    // The computation's worker thread, its progress bar and its cancel.
    BackgroundStep* m_run = nullptr;
};
