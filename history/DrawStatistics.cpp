// SPDX-License-Identifier: GPL-3.0-or-later
#include "DrawStatistics.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

// A draw's numbers as bits of one word, bit n for number n.
static_assert(kLastGameNumber < 64);

// Numbers outside the game give 0, so the shift stays below 64 and such a number leaves no trace
// when ORed into a draw's word.
std::uint64_t bit(int n)
{
    return isGameNumber(n) ? std::uint64_t { 1 } << n : 0;
}

} // namespace

void markNumberHeat(DrawStatistics& stats)
{
    std::array<int, kGameNumberCount> totals {};
    for (std::size_t k = 0; k < totals.size(); ++k) {
        totals[k] = stats.numbers[k].total();
        stats.numbers[k].heat = NumberHeat::Normal;
    }
    // Only this copy is sorted, highest first; stats.numbers must stay in number order, since of()
    // indexes it by number.
    std::sort(totals.begin(), totals.end(), std::greater<>());
    // At least the k-th highest total: the k highest and every number tied
    // with the last of them.
    const int hotEdge = totals[kHeatRank - 1];
    // The kHeatRank-th lowest total: with 50 numbers and a rank of 6 this is index 44, the first
    // of the last six.
    const int coldEdge = totals[kGameNumberCount - kHeatRank];
    const double expected = stats.expectedTotal();
    // After 10 draws of 7 from 50 the expectation is 1.4, so a total of 1 can be cold and 2 can be
    // hot. With no draws every total equals the expectation and all stay Normal.
    for (NumberStats& s : stats.numbers) {
        if (s.total() >= hotEdge && s.total() > expected)
            s.heat = NumberHeat::Hot;
        else if (s.total() <= coldEdge && s.total() < expected)
            s.heat = NumberHeat::Cold;
    }
}

int DrawStatistics::heatCount(NumberHeat heat) const
{
    return static_cast<int>(std::count_if(numbers.begin(), numbers.end(),
                                          [heat](const NumberStats& s) { return s.heat == heat; }));
}

DrawStatistics computeDrawStatistics(std::span<const Award> draws, int lastDraws)
{
    // Keeps the newest draws: the last 30 of 100 start at index 70.
    if (lastDraws > 0 && static_cast<std::size_t>(lastDraws) < draws.size())
        draws = draws.subspan(draws.size() - static_cast<std::size_t>(lastDraws));

    DrawStatistics stats;
    stats.drawCount = static_cast<int>(draws.size());
    std::array<int, kGameNumberCount> lastSeen; // index of the draw it last came up in, -1 none yet
    // -1 acts as a draw just before the first, so the gap needs no special case: a first
    // appearance at index 4 gives 4 + 1 - 1 = 4 draws without it.
    lastSeen.fill(-1);
    for (int n = kFirstGameNumber; n <= kLastGameNumber; ++n)
        stats.numbers[static_cast<std::size_t>(n - kFirstGameNumber)].number = n;

    for (std::size_t i = 0; i < draws.size(); ++i) {
        const Award& a = draws[i];
        std::uint64_t main = 0;
        for (const int n : a.numbers())
            main |= bit(n);
        const std::uint64_t special = bit(a.special);
        std::uint64_t any = main | special;
        while (any) {
            const int n = std::countr_zero(any);
            // Clears the lowest set bit, the one just read, so the loop makes one pass per
            // distinct number.
            any &= any - 1;
            const auto k = static_cast<std::size_t>(n - kFirstGameNumber);
            NumberStats& s = stats.numbers[k];
            if (main & bit(n))
                ++s.mainCount;
            if (special & bit(n))
                ++s.specialCount;
            const int gap = static_cast<int>(i) - lastSeen[k] - 1;
            s.longestAbsence = std::max(s.longestAbsence, gap);
            lastSeen[k] = static_cast<int>(i);
        }
    }
    for (std::size_t k = 0; k < stats.numbers.size(); ++k) {
        NumberStats& s = stats.numbers[k];
        s.seen = lastSeen[k] >= 0;
        // Never seen in 10 draws gives 10 + 1 - 1 = 10; last seen at index 7 gives 2.
        s.sinceLast = stats.drawCount - lastSeen[k] - 1;
        s.longestAbsence = std::max(s.longestAbsence, s.sinceLast);
    }
    markNumberHeat(stats);
    return stats;
}
