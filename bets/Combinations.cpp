// SPDX-License-Identifier: GPL-3.0-or-later
#include "Combinations.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

void requireAscendingNumbers(std::span<const int> numbers, const char* what)
{
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const int n = numbers[i];
        if (!isGameNumber(n) || (i > 0 && n <= numbers[i - 1]))
            throw EntryError(std::string(what) + " must be different, ascending numbers of the game");
    }
}

// Calls f(indexes) for every choice of `k` indexes out of [0, n), in
// lexicographic order. The indexes are handed over ascending.
template <class F>
void forEachCombination(int n, int k, F&& f)
{
    std::array<int, kBetSize> index {};
    if (k < 0 || k > kBetSize || k > n)
        return;
    for (int i = 0; i < k; ++i)
        index[static_cast<std::size_t>(i)] = i;
    for (;;) {
        f(std::span<const int>(index.data(), static_cast<std::size_t>(k)));
        // Advance the rightmost index that still has room, reset those after it.
        int i = k - 1;
        while (i >= 0 && index[static_cast<std::size_t>(i)] == n - k + i)
            --i;
        if (i < 0)
            return;
        ++index[static_cast<std::size_t>(i)];
        for (int j = i + 1; j < k; ++j)
            index[static_cast<std::size_t>(j)] = index[static_cast<std::size_t>(j - 1)] + 1;
    }
}

MarkRecord betOf(const std::array<int, kBetSize>& n)
{
    auto v = [&](std::size_t i) { return static_cast<std::int8_t>(n[i]); };
    return { v(0), v(1), v(2), v(3), v(4), v(5) };
}

} // namespace

std::uint64_t binomial(int n, int k)
{
    if (k < 0 || n < 0 || k > n)
        return 0;
    k = std::min(k, n - k);
    std::uint64_t result = 1;
    // Each partial product is itself a binomial coefficient, so the division
    // is exact.
    for (int i = 1; i <= k; ++i)
        result = result * static_cast<std::uint64_t>(n - k + i) / static_cast<std::uint64_t>(i);
    return result;
}

std::uint64_t multipleBetCount(int numbers)
{
    return numbers >= kMultipleMinimum ? binomial(numbers, kBetSize) : 0;
}

bool isBankerEntry(int bankers, int legs)
{
    return bankers >= kBankersMinimum && bankers <= kBankersMaximum && legs >= kBetSize - bankers
        && bankers + legs >= kMultipleMinimum;
}

std::uint64_t bankerBetCount(int bankers, int legs)
{
    return isBankerEntry(bankers, legs) ? binomial(legs, kBetSize - bankers) : 0;
}

EntrySizeRefusal checkEntrySize(std::uint64_t entryBets, std::uint64_t listedBets)
{
    if (entryBets > kMaxEntryBets)
        return EntrySizeRefusal::EntryTooLarge;
    if (listedBets + entryBets > kMaxListBets)
        return EntrySizeRefusal::ListTooLong;
    return EntrySizeRefusal::None;
}

std::vector<MarkRecord> expandMultiple(std::span<const int> numbers)
{
    requireAscendingNumbers(numbers, "the numbers of a multiple entry");
    const int n = static_cast<int>(numbers.size());
    if (n < kMultipleMinimum)
        throw EntryError("a multiple entry needs at least seven numbers");

    std::vector<MarkRecord> bets;
    bets.reserve(multipleBetCount(n));
    std::array<int, kBetSize> bet {};
    forEachCombination(n, kBetSize, [&](std::span<const int> index) {
        for (std::size_t i = 0; i < bet.size(); ++i)
            bet[i] = numbers[static_cast<std::size_t>(index[i])];
        bets.push_back(betOf(bet));
    });
    return bets;
}

std::vector<MarkRecord> expandBanker(std::span<const int> bankers, std::span<const int> legs)
{
    requireAscendingNumbers(bankers, "the bankers");
    requireAscendingNumbers(legs, "the legs");
    for (int b : bankers) {
        if (std::binary_search(legs.begin(), legs.end(), b))
            throw EntryError("a number cannot be both a banker and a leg");
    }
    const int b = static_cast<int>(bankers.size());
    const int l = static_cast<int>(legs.size());
    if (!isBankerEntry(b, l))
        throw EntryError("a banker entry needs 1 to 5 bankers and at least seven numbers in all");

    std::vector<MarkRecord> bets;
    bets.reserve(bankerBetCount(b, l));
    std::array<int, kBetSize> bet {};
    forEachCombination(l, kBetSize - b, [&](std::span<const int> index) {
        // Merge the bankers and the chosen legs, both ascending, into one
        // ascending bet.
        std::size_t bi = 0, li = 0;
        for (int& slot : bet) {
            const bool takeBanker = li == index.size()
                || (bi < bankers.size() && bankers[bi] < legs[static_cast<std::size_t>(index[li])]);
            slot = takeBanker ? bankers[bi++] : legs[static_cast<std::size_t>(index[li++])];
        }
        bets.push_back(betOf(bet));
    });
    return bets;
}
