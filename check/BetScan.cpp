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
    BetTable(db).scan([&scan](const MarkRecord& bet) { scan.add(bet); });
    return scan.take();
}

std::optional<std::vector<MarkRecord>> readStoredBets(orvelDatabase& db, std::size_t expected,
                                                      const std::function<bool(std::size_t)>& keepGoing)
{
    std::vector<MarkRecord> bets;
    bets.reserve(expected);
    if (!BetTable(db).scan([&bets](const MarkRecord& bet) { bets.push_back(bet); }, keepGoing))
        return std::nullopt;
    return bets;
}

BetScanResult checkBets(std::span<const MarkRecord> bets, const Draw& draw, int threshold)
{
    const DrawChecker checker(draw);
    BetScanResult result;
    std::size_t listed = 0;
    for (const MarkRecord& bet : bets) {
        const BetOutcome outcome = checker.check(bet);
        const PrizeClass c = outcome.prizeClass();
        if (c != PrizeClass::None)
            ++result.counts[static_cast<std::size_t>(c)];
        listed += outcome.hits >= threshold;
    }
    result.scanned = static_cast<std::uint32_t>(bets.size());
    result.rows.reserve(listed);
    std::uint32_t position = 0;
    for (const MarkRecord& bet : bets) {
        ++position;
        const BetOutcome outcome = checker.check(bet);
        if (outcome.hits >= threshold)
            result.rows.push_back({ position, bet, outcome });
    }
    return result;
}
