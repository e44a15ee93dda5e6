// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the bets a list appends come from: a multiple or banker entry, a
// fixed wheel, bets already made. The list editor writes every source the
// same way, a chunk at a time in one transaction with progress and a
// cancel, so a new way of making bets is a new source and nothing more.
//
// A source says how many bets it still gives before it makes any: the
// list's limit and the question that names the count are decided on that
// number, so it must be exact.
#include "Records.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class BetSource {
public:
    virtual ~BetSource() = default;

    // How many bets next() still hands out, exactly.
    virtual std::uint64_t remaining() const = 0;
    // Writes the next bets into `out`; returns how many. Fewer than
    // out.size() only when the source ends; 0 once it has ended.
    virtual std::size_t next(std::span<MarkRecord> out) = 0;

protected:
    // Copied only as the source it is, never through the base.
    BetSource() = default;
    BetSource(const BetSource&) = default;
    BetSource& operator=(const BetSource&) = default;
    BetSource(BetSource&&) = default;
    BetSource& operator=(BetSource&&) = default;
};

// Bets already made (one bet picked by hand, bets read back), handed out
// in their order. The bets must outlive the source.
class BetSpan final : public BetSource {
public:
    explicit BetSpan(std::span<const MarkRecord> bets)
        : m_bets(bets)
    {
    }

    std::uint64_t remaining() const override { return m_bets.size() - m_made; }
    std::size_t next(std::span<MarkRecord> out) override;

private:
    std::span<const MarkRecord> m_bets;
    std::size_t m_made = 0;
};

// Every bet the source still gives, at once: for the small sources and the
// tests.
std::vector<MarkRecord> allBetsOf(BetSource& source);
