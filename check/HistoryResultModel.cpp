// SPDX-License-Identifier: GPL-3.0-or-later
#include "HistoryResultModel.h"

// Supplies the history grid with its captions and turns one kept draw at a time into a row view.
// The numbers come from the stored award, the markers and hits from the outcome kept beside it, so
// nothing is checked again.
HistoryResultModel::HistoryResultModel(QObject* parent)
    : CheckGridRows(kShownNumbers, QStringLiteral("期數"), QStringLiteral(" 期"), QStringLiteral("特別號碼"),
                    parent)
{
}

CheckGridModel::RowView HistoryResultModel::rowView(int row) const
{
    const Row& r = rowAt(row);
    const Award& a = r.draw;
    RowView v;
    v.label = a.no;
    v.numbers = a.numbersWithSpecial();
    v.markers = r.outcome.markers;
    v.hits = r.outcome.hits;
    v.winning = r.outcome.winning();
    return v;
}
