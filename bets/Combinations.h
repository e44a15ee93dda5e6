// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Multiple entries (複式) and banker entries (膽拖): the two standard ways
// of buying every six-number combination of a set of numbers, beside the
// fixed wheels. A multiple entry of n numbers is all C(n, 6) combinations;
// a banker entry holds its b bankers (1 to 5) in every bet and fills each
// bet with one combination of 6 − b of the legs.
//
// Combinations come in lexicographic order of the ascending inputs, and the
// numbers inside a bet are ascending, so a bet is always a valid bet.
// Counting never builds the bets: an entry too large to keep is refused
// before a byte of it is made, and the bets of an accepted one are made a
// chunk at a time as they are written.
#include "BetSource.h"
#include "GameRules.h"
#include "Records.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

// What the smart-combination dialog offers: a fixed wheel, or one of the
// two entries.
enum class EntryKind { Wheel, Multiple, Banker };

// The numbers handed to an entry do not make one.
class EntryError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Six numbers are a single bet, so an entry holds at least one more; six
// bankers would leave nothing for the legs to vary, so at most one fewer.
inline constexpr int kMultipleMinimum = kBetSize + 1;
inline constexpr int kBankersMinimum = 1;
inline constexpr int kBankersMaximum = kBetSize - 1;

// C(n, k); 0 when k < 0 or k > n. Each partial product is itself a
// binomial coefficient, so every division is exact.
constexpr std::uint64_t binomial(int n, int k)
{
    if (k < 0 || n < 0 || k > n)
        return 0;
    k = k < n - k ? k : n - k;
    std::uint64_t result = 1;
    for (int i = 1; i <= k; ++i)
        result = result * static_cast<std::uint64_t>(n - k + i) / static_cast<std::uint64_t>(i);
    return result;
}

// The list may hold every possible bet once: a syndicate may play the whole
// number space, so one entry (a multiple of every number) may be the whole
// list. More than that would repeat a bet.
inline constexpr std::uint64_t kMaxListBets = binomial(kGameNumberCount, kBetSize);

// How many bets the entry gives; 0 when the numbers do not make an entry
// (too few numbers, or a banker count outside 1 to 5).
std::uint64_t multipleBetCount(int numbers);
std::uint64_t bankerBetCount(int bankers, int legs);

// Whether a banker entry of these sizes can be bought: 1 to 5 bankers, at
// least seven numbers in all and enough legs to fill a bet.
bool isBankerEntry(int bankers, int legs);

// Why `entryBets` more bets may not go onto a list of `listedBets`. Every
// way of adding bets (one bet, a wheel, an entry) asks this first.
enum class EntrySizeRefusal { None, ListTooLong };
EntrySizeRefusal checkEntrySize(std::uint64_t entryBets, std::uint64_t listedBets);

// The bets of a multiple or banker entry, made a chunk at a time in
// lexicographic order, so an entry as large as the whole number space is
// written without ever holding all of its bets at once.
class EntryBets final : public BetSource {
public:
    // `numbers` must be at least kMultipleMinimum different numbers of the
    // game, ascending; otherwise EntryError.
    static EntryBets multiple(std::span<const int> numbers);
    // Both lists ascending, different numbers of the game, no number in
    // both, and isBankerEntry(sizes); otherwise EntryError.
    static EntryBets banker(std::span<const int> bankers, std::span<const int> legs);

    // How many bets the entry gives in all, and how many were handed out.
    std::uint64_t count() const { return m_count; }
    std::uint64_t made() const { return m_made; }

    std::uint64_t remaining() const override { return m_count - m_made; }
    std::size_t next(std::span<MarkRecord> out) override;

private:
    EntryBets() = default;

    // Bankers stand in every bet; the legs are the numbers combined (every
    // number of a multiple entry is a leg).
    std::array<int, kBetSize> m_bankers {};
    int m_bankerCount = 0;
    std::array<int, kGameNumberCount> m_legs {};
    int m_legCount = 0;
    // Indexes into the legs of the next bet's legs, ascending.
    std::array<int, kBetSize> m_index {};
    std::uint64_t m_count = 0;
    std::uint64_t m_made = 0;
};

// Every bet of an entry at once: for the small entries and the tests.
std::vector<MarkRecord> expandMultiple(std::span<const int> numbers);
std::vector<MarkRecord> expandBanker(std::span<const int> bankers, std::span<const int> legs);
