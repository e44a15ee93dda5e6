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
// before a byte of it is made.
#include "GameRules.h"
#include "Records.h"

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

// One entry may add at most this many bets, and the list may hold at most
// kMaxListBets after it: beyond that an entry is almost surely a slip, and
// the list would outgrow what the program keeps fast.
inline constexpr std::uint64_t kMaxEntryBets = 1'000'000;
inline constexpr std::uint64_t kMaxListBets = 2'000'000;

// C(n, k); 0 when k < 0 or k > n.
std::uint64_t binomial(int n, int k);

// How many bets the entry gives; 0 when the numbers do not make an entry
// (too few numbers, or a banker count outside 1 to 5).
std::uint64_t multipleBetCount(int numbers);
std::uint64_t bankerBetCount(int bankers, int legs);

// Whether a banker entry of these sizes can be bought: 1 to 5 bankers, at
// least seven numbers in all and enough legs to fill a bet.
bool isBankerEntry(int bankers, int legs);

// Why an entry of `entryBets` bets may not go onto a list of `listedBets`.
enum class EntrySizeRefusal { None, EntryTooLarge, ListTooLong };
EntrySizeRefusal checkEntrySize(std::uint64_t entryBets, std::uint64_t listedBets);

// The bets of a multiple entry. `numbers` must be at least kMultipleMinimum
// different numbers of the game, ascending; otherwise EntryError.
std::vector<MarkRecord> expandMultiple(std::span<const int> numbers);

// The bets of a banker entry. Both lists ascending, different numbers of
// the game, no number in both, and isBankerEntry(sizes); otherwise
// EntryError.
std::vector<MarkRecord> expandBanker(std::span<const int> bankers, std::span<const int> legs);
