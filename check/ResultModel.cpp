// SPDX-License-Identifier: GPL-3.0-or-later
#include "ResultModel.h"

// Feeds the check window's grid from compact records: rowView() unpacks a bet's numbers and joins
// them with its stored outcome only when a row is asked for. The size limit here guards the memory
// cost of long bet lists.
static_assert(sizeof(ResultModel::Row) <= 16, "result rows must stay compact");

ResultModel::ResultModel(QObject* parent)
    : CheckGridRows(kShownNumbers, QStringLiteral("注數"), QStringLiteral(" 注"), QString(), parent)
{
}

CheckGridModel::RowView ResultModel::rowView(int row) const
{
    const Row& r = rowAt(row);
    const MarkRecord& b = r.bet;
    RowView v;
    v.label = r.position;
    const SixNumbers numbers = b.numbers();
    std::copy(numbers.begin(), numbers.end(), v.numbers.begin()); // no special number: the last stays 0
    v.markers = r.outcome.markers;
    v.hits = r.outcome.hits;
    // A hit on the special number adds the half: with hits at 3 the row reads "3.5 個字".
    v.halfHit = r.outcome.specialHit;
    v.winning = r.outcome.winning();
    return v;
}
