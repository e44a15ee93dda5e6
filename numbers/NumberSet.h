// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A set of numbers as one 64-bit word: bit n says whether n is in the set,
// for n from 1 to 63; bit 0 is never set, so 0 is the empty set and, where a
// set stands for a bet, "no ordinary bet". Whatever counts hits works on
// these words: the hits of a bet in a draw are popcount(bet & draw).
#include "GameRules.h"

#include <bit>
#include <cstdint>
#include <span>
#include <vector>

using NumberSet = std::uint64_t;

// The numbers a set can hold. The game's own (GameRules.h) are among them.
inline constexpr int kFirstSetNumber = 1;
inline constexpr int kLastSetNumber = 63;
static_assert(kFirstGameNumber >= kFirstSetNumber && kLastGameNumber <= kLastSetNumber,
              "every number of the game has a bit of its own");

// The set of n alone; empty for a number no set can hold.
constexpr NumberSet bitOf(int n)
{
    return n >= kFirstSetNumber && n <= kLastSetNumber ? NumberSet { 1 } << n : 0;
}

// The numbers 1 to n (at most kLastSetNumber) as a set: a pool of n numbers.
constexpr NumberSet poolOf(int n)
{
    return n >= kLastSetNumber ? ~NumberSet { 1 } : ((NumberSet { 1 } << (n + 1)) - 2);
}

// A set's numbers, ascending.
inline std::vector<int> numbersOf(NumberSet set)
{
    std::vector<int> out;
    for (; set != 0; set &= set - 1)
        out.push_back(std::countr_zero(set));
    return out;
}

// The set of six different numbers from 1 to 63, in any order; 0 for six
// numbers that are not that (one repeated, one out of range). Such a bet or
// draw cannot be counted with sets: a rule that counts every equality
// counts a repeated number twice, where a set holds it once.
template <class Number>
constexpr NumberSet maskOf(std::span<const Number, kBetSize> numbers)
{
    NumberSet mask = 0;
    for (const int n : numbers) {
        const NumberSet bit = bitOf(n);
        if (bit == 0 || (mask & bit))
            return 0;
        mask |= bit;
    }
    return mask;
}
// The forms the callers hold: six ints, or a record's six stored numbers.
constexpr NumberSet maskOf(std::span<const int, kBetSize> numbers)
{
    return maskOf<int>(numbers);
}
constexpr NumberSet maskOf(std::span<const std::int8_t, kBetSize> numbers)
{
    return maskOf<std::int8_t>(numbers);
}
