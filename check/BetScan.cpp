// SPDX-License-Identifier: GPL-3.0-or-later
#include "BetScan.h"

#include "BetTable.h"

BetScan::BetScan(const Draw& draw, int threshold)
    : m_checker(draw)
    , m_threshold(threshold)
{
}

BetScanResult scanStoredBets(orvelDatabase& db, const Draw& draw, int threshold)
{
    BetScan scan(draw, threshold);
    // The lambda holds `scan` by reference and adds each bet as it is read, so positions follow
    // the order of the table.
    BetTable(db).scan([&scan](const MarkRecord& bet) { scan.add(bet); });
    return scan.take();
}

std::optional<std::vector<MarkRecord>> readStoredBets(orvelDatabase& db, std::size_t expected,
                                                      const std::function<bool(std::size_t)>& keepGoing)
{
    std::vector<MarkRecord> bets;
    bets.reserve(expected);
    // A stopped read drops the bets gathered so far: the caller gets a whole list or nothing.
    if (!BetTable(db).scan([&bets](const MarkRecord& bet) { bets.push_back(bet); }, keepGoing))
        return std::nullopt;
    return bets;
}

std::size_t BetScan::rowsAmong(std::span<const MarkRecord> bets) const
{
    std::size_t rows = 0;
    for (const MarkRecord& bet : bets)
        rows += listed(m_checker.check(bet));
    return rows;
}

BetScanResult checkBets(std::span<const MarkRecord> bets, const Draw& draw, int threshold)
{
    BetScan scan(draw, threshold);
    // Each bet is checked twice, once to count and once to keep, in exchange for a single
    // allocation.
    scan.reserveRows(scan.rowsAmong(bets));
    for (const MarkRecord& bet : bets)
        scan.add(bet);
    return scan.take();
}
