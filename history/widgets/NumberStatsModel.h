// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The statistics table: one row per number 1 to 50, in number order; the
// view sorts through a proxy on SortRole, which gives every column its
// value as a number (the display texts would sort "10" before "9"). The
// counts are shown with a comma every three digits, as the messages write
// counts; the number column is plain.
// Hot numbers have a red background, cold ones a blue one, and the heat
// column names them, so the marking survives printing in black and white.
#include "DrawStatistics.h"

#include <QAbstractTableModel>
#include <QColor>

class NumberStatsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        NumberColumn = 0,
        MainColumn,
        SpecialColumn,
        TotalColumn,
        SinceLastColumn,
        LongestAbsenceColumn,
        HeatColumn,
        ColumnCount,
    };
    enum Role {
        SortRole = Qt::UserRole + 1,
        HeatRole, // NumberHeat as int
    };

    explicit NumberStatsModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void setStatistics(const DrawStatistics& stats);
    const DrawStatistics& statistics() const { return m_stats; }

    static QString heatText(NumberHeat heat);
    // The background of a hot or cold number's row; invalid for the others.
    // The chart marks the same numbers with the same colours.
    static QColor heatBackground(NumberHeat heat);

private:
    DrawStatistics m_stats;
};
