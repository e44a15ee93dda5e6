// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One run of the bet check over every stored bet: each bet is checked
// against the draw, counted in its prize class whatever the threshold, and
// kept as a row when its hit count reaches the threshold. The result window,
// the tests and the benchmarks all scan this way. No widgets here.
#include "DrawCheck.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

class orvelDatabase;

using PrizeCounts = std::array<std::int64_t, kPrizeClassCount>;

// A bet as the result grid shows it: its place in the table (from 1, bets
// below the threshold counted too), its numbers and its outcome.
struct CheckedBet {
    std::uint32_t position = 0;
    MarkRecord bet;
    BetOutcome outcome;
};

struct BetScanResult {
    std::vector<CheckedBet> rows; // the bets at or above the threshold, in table order
    PrizeCounts counts {}; // every bet, in the order of kPrizeClasses
    std::uint32_t scanned = 0; // how many bets were read
};

class BetScan {
public:
    BetScan(const Draw& draw, int threshold);

    void add(const MarkRecord& bet)
    {
        const BetOutcome outcome = m_checker.check(bet);
        ++m_result.scanned;
        const PrizeClass c = outcome.prizeClass();
        if (c != PrizeClass::None)
            ++m_result.counts[static_cast<std::size_t>(c)];
        if (listed(outcome))
            m_result.rows.push_back({ m_result.scanned, bet, outcome });
    }

    // How many of `bets` reach the threshold: what add() would keep of them.
    std::size_t rowsAmong(std::span<const MarkRecord> bets) const;
    // Room for that many rows, so a list of millions is allocated once.
    void reserveRows(std::size_t rows) { m_result.rows.reserve(rows); }

    BetScanResult take() { return std::move(m_result); }

private:
    bool listed(const BetOutcome& outcome) const { return outcome.hits >= m_threshold; }

    DrawChecker m_checker;
    int m_threshold;
    BetScanResult m_result;
};

// Every bet of the MarkRecord table, in list order.
BetScanResult scanStoredBets(orvelDatabase& db, const Draw& draw, int threshold);

// The numbers of every stored bet in list order, read from the table once so
// that checking again (another draw, another threshold) needs no second read.
// `expected` (the list's count, when known) sizes the result up front, so a
// list of millions is not copied while it grows. `keepGoing(read)` is asked
// every BetTable::kProgressRows rows; when it answers false the read stops
// and nothing is returned.
std::optional<std::vector<MarkRecord>> readStoredBets(orvelDatabase& db, std::size_t expected,
                                                      const std::function<bool(std::size_t)>& keepGoing);

// The check of bets already read, as scanStoredBets checks the table: rows at
// or above the threshold in order (position = place in `bets`, from 1) and
// every bet counted in its class. The rows are counted before they are made,
// so their vector is allocated once at its size.
BetScanResult checkBets(std::span<const MarkRecord> bets, const Draw& draw, int threshold);
