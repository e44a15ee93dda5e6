// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The grid of the history check window: one row per past draw that reached
// the threshold, in the register's order, labelled "第 n 期" by its draw
// number, its six numbers, its special number ("特別號碼") and "h 個字".
// Columns 9 to 15 hold the seven numbers' markers and column 16 the winning
// flag (hidden in the window; see CheckGridModel).
#include "CheckGridRows.h"
#include "HistoryScan.h"

class HistoryResultModel : public CheckGridRows<CheckedDraw> {
    Q_OBJECT
public:
    enum Column {
        LabelColumn = 0,
        FirstNumberColumn = 1,
        LastNumberColumn = 6,
        SpecialColumn = 7,
        HitsColumn = 8,
        FirstMarkerColumn = 9,
        LastMarkerColumn = 15,
        WinningFlagColumn = 16,
        ColumnCount = 17,
    };
    // A shown column c (1 to 8) keeps its marker in column c + kMarkerOffset.
    static constexpr int kMarkerOffset = 8;

    // The numbers a row shows (columns 1 to kShownNumbers).
    static constexpr int kShownNumbers = kDrawSize;

    explicit HistoryResultModel(QObject* parent = nullptr);

    RowView rowView(int row) const override;
};

static_assert(checkGridColumnsAgree<HistoryResultModel>(),
              "the column enum must follow CheckGridModel's column arithmetic");
