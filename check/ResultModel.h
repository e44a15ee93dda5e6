// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The result grid of the check window: one row per bet that reached the
// threshold, labelled "第 k 注" by its place in the bet list, its six
// numbers and "h 個字" / "h.5 個字". Columns 8 to 13 hold the numbers'
// markers and column 14 the winning flag (hidden in the window; see
// CheckGridModel). Rows are kept compact (position, numbers, outcome: 16
// bytes), so a list of a million bets costs megabytes, not millions of
// strings.
#include "BetScan.h"
#include "CheckGridRows.h"

class ResultModel : public CheckGridRows<CheckedBet> {
    Q_OBJECT
public:
    enum Column {
        LabelColumn = 0,
        FirstNumberColumn = 1,
        LastNumberColumn = 6,
        HitsColumn = 7,
        FirstMarkerColumn = 8,
        LastMarkerColumn = 13,
        WinningFlagColumn = 14,
        ColumnCount = 15,
    };
    // A shown column c (1 to 7) finds its marker in column c + kMarkerOffset.
    static constexpr int kMarkerOffset = 7;

    // The numbers a row shows (columns 1 to kShownNumbers).
    static constexpr int kShownNumbers = kBetSize;

    explicit ResultModel(QObject* parent = nullptr);

    RowView rowView(int row) const override;
};

static_assert(checkGridColumnsAgree<ResultModel>(),
              "the column enum must follow CheckGridModel's column arithmetic");
