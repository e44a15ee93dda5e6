// SPDX-License-Identifier: GPL-3.0-or-later
#include "Combinations.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <string>

namespace {

// Counts the bets of multiple and banker entries and makes them one combination at a time. The two
// factories check the numbers, throw EntryError for a set that makes no entry, and store the legs,
// the bankers, the total and the first combination of leg indexes. next() turns those indexes into
// bets and steps them on, so a caller may stop after a chunk and continue later. The totals come
// from the same count functions a caller can ask beforehand, and the expand functions simply drain
// an entry through allBetsOf().
void requireAscendingNumbers(std::span<const int> numbers, const char* what)
{
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const int n = numbers[i];
        if (!isGameNumber(n) || (i > 0 && n <= numbers[i - 1]))
            throw EntryError(std::string(what) + " must be different, ascending numbers of the game");
    }
}

} // namespace

std::uint64_t multipleBetCount(int numbers)
{
    return numbers >= kMultipleMinimum ? binomial(numbers, kBetSize) : 0;
}

// Five bankers and one leg are just six numbers, a single bet, so the check on the sum turns them
// away; five bankers and two legs pass and give C(2, 1) = 2 bets.
bool isBankerEntry(int bankers, int legs)
{
    return bankers >= kBankersMinimum && bankers <= kBankersMaximum && legs >= kBetSize - bankers
        && bankers + legs >= kMultipleMinimum;
}

std::uint64_t bankerBetCount(int bankers, int legs)
{
    return isBankerEntry(bankers, legs) ? binomial(legs, kBetSize - bankers) : 0;
}

// A list that ends up holding exactly kMaxListBets is still accepted; one bet more is refused.
EntrySizeRefusal checkEntrySize(std::uint64_t entryBets, std::uint64_t listedBets)
{
    // Written so that no sum can wrap, whatever the counts.
    if (entryBets > kMaxListBets || listedBets > kMaxListBets - entryBets)
        return EntrySizeRefusal::ListTooLong;
    return EntrySizeRefusal::None;
}

EntryBets EntryBets::multiple(std::span<const int> numbers)
{
    // Besides the order, this bounds the size: different numbers of the game cannot outnumber the
    // slots of m_legs, so the copy below fits.
    requireAscendingNumbers(numbers, "the numbers of a multiple entry");
    const int n = static_cast<int>(numbers.size());
    if (n < kMultipleMinimum)
        throw EntryError("a multiple entry needs at least seven numbers");
    EntryBets entry;
    std::copy(numbers.begin(), numbers.end(), entry.m_legs.begin());
    entry.m_legCount = n;
    entry.m_count = multipleBetCount(n);
    std::iota(entry.m_index.begin(), entry.m_index.end(), 0);
    return entry;
}

EntryBets EntryBets::banker(std::span<const int> bankers, std::span<const int> legs)
{
    requireAscendingNumbers(bankers, "the bankers");
    requireAscendingNumbers(legs, "the legs");
    for (int b : bankers) {
        // The binary search relies on the ascending order checked just above.
        if (std::binary_search(legs.begin(), legs.end(), b))
            throw EntryError("a number cannot be both a banker and a leg");
    }
    const int b = static_cast<int>(bankers.size());
    const int l = static_cast<int>(legs.size());
    if (!isBankerEntry(b, l))
        throw EntryError("a banker entry needs 1 to 5 bankers and at least seven numbers in all");
    // Different numbers of the game, none in both: together they fit the arrays.
    EntryBets entry;
    std::copy(bankers.begin(), bankers.end(), entry.m_bankers.begin());
    entry.m_bankerCount = b;
    std::copy(legs.begin(), legs.end(), entry.m_legs.begin());
    entry.m_legCount = l;
    entry.m_count = bankerBetCount(b, l);
    // Only the first 6 − b indexes are used; they start on the lowest legs, which is the
    // lexicographically first bet.
    std::iota(entry.m_index.begin(), entry.m_index.end(), 0);
    return entry;
}

std::size_t EntryBets::next(std::span<MarkRecord> out)
{
    const int k = kBetSize - m_bankerCount; // legs in each bet
    const int n = m_legCount;
    std::size_t written = 0;
    while (written < out.size() && m_made < m_count) {
        // Merge the bankers and the chosen legs, both ascending, into one
        // ascending bet.
        std::int8_t bet[kBetSize];
        int bi = 0, li = 0;
        for (std::int8_t& slot : bet) {
            // Once k legs are placed, bankers fill the rest, and testing that first keeps the
            // comparison off an index that is not part of the bet. Bankers 3 and 20 with legs 1,
            // 5, 9 and 30 merge to 1, 3, 5, 9, 20, 30.
            const bool takeBanker = li == k
                || (bi < m_bankerCount
                    && m_bankers[static_cast<std::size_t>(bi)]
                        < m_legs[static_cast<std::size_t>(m_index[static_cast<std::size_t>(li)])]);
            slot = static_cast<std::int8_t>(
                takeBanker ? m_bankers[static_cast<std::size_t>(bi++)]
                           : m_legs[static_cast<std::size_t>(m_index[static_cast<std::size_t>(li++)])]);
        }
        out[written++] = { bet[0], bet[1], bet[2], bet[3], bet[4], bet[5] };
        ++m_made;
        // Advance the rightmost index that still has room, reset those after
        // it. After the last bet nothing has room, and m_made says it ended.
        int i = k - 1;
        // Index i can rise no higher than n − k + i, or the indexes after it would run out of
        // legs. With n = 7 and k = 6, 0 1 2 3 4 5 becomes 0 1 2 3 4 6; then the last is at its
        // limit, so the one before rises and gives 0 1 2 3 5 6.
        while (i >= 0 && m_index[static_cast<std::size_t>(i)] == n - k + i)
            --i;
        if (i < 0)
            continue;
        ++m_index[static_cast<std::size_t>(i)];
        for (int j = i + 1; j < k; ++j)
            m_index[static_cast<std::size_t>(j)] = m_index[static_cast<std::size_t>(j - 1)] + 1;
    }
    return written;
}

std::vector<MarkRecord> expandMultiple(std::span<const int> numbers)
{
    EntryBets entry = EntryBets::multiple(numbers);
    return allBetsOf(entry);
}

std::vector<MarkRecord> expandBanker(std::span<const int> bankers, std::span<const int> legs)
{
    EntryBets entry = EntryBets::banker(bankers, legs);
    return allBetsOf(entry);
}
