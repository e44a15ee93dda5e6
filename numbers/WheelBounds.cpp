// SPDX-License-Identifier: GPL-3.0-or-later
#include "WheelBounds.h"

#include "Combinadic.h"
#include "NumberSet.h"

#include <algorithm>
#include <stdexcept>

namespace {

using Wide = unsigned __int128;

// Works out how few bets a wheel can have. wheelLowerBound takes the bankers out of every size,
// then asks countingBound and, where p equals t, schonheimBound too, and keeps the larger answer.
// Both divide through ceilDiv, which rounds up because part of a bet still costs a whole one.
std::uint64_t ceilDiv(Wide a, Wide b)
{
    return static_cast<std::uint64_t>((a + b - 1) / b);
}

void requireBetFits(int pool, int betSize)
{
    if (betSize < 1 || pool < betSize || pool > kMostRankedNumbers)
        throw std::invalid_argument("a bet is 1 or more numbers of the pool, a pool up to 63 numbers");
}

} // namespace

std::uint64_t schonheimBound(int pool, int betSize, int t)
{
    requireBetFits(pool, betSize);
    if (t > betSize)
        throw std::invalid_argument("a bet holds at most its own size of a t-subset");
    // Each step is at most C(63, 6) times a bet's size, far inside 128 bits.
    Wide bound = 1;
    // Rounding at each step makes the order matter, innermost first. Pool 7, bets of 3, t 2: 6 / 2
    // gives 3, then 7 * 3 / 3 gives 7.
    for (int i = t - 1; i >= 0; --i)
        bound = ceilDiv(static_cast<Wide>(pool - i) * bound, static_cast<Wide>(betSize - i));
    return static_cast<std::uint64_t>(bound);
}

std::uint64_t countingBound(int pool, int betSize, int p, int t)
{
    requireBetFits(pool, betSize);
    if (p < t || p > pool)
        throw std::invalid_argument("p-subsets of the pool, p at least t");
    if (t <= 0)
        return 1;
    Wide reached = 0;
    // Sums the p-subsets sharing exactly i numbers with one bet. Pool 7, bets of 3, p 3, t 2: 3 *
    // 4 + 1 * 1 = 13 reached of 35, so at least 3 bets.
    for (int i = t; i <= std::min(betSize, p); ++i)
        reached += static_cast<Wide>(choose(betSize, i)) * choose(pool - betSize, p - i);
    return ceilDiv(choose(pool, p), reached);
}

std::uint64_t wheelLowerBound(int n, int p, int t, int bankers)
{
    if (t < 3 || p < t || p > kBetSize || p > n || n > kMostRankedNumbers || bankers < 0
        || bankers >= kBetSize || n - bankers < kBetSize - bankers + 1)
        throw std::invalid_argument("a wheel is 中 p 保 t, 3 <= t <= p <= 6, on more numbers than a bet");
    const int pool = n - bankers;
    const int betSize = kBetSize - bankers;
    const int reducedP = p - bankers;
    const int reducedT = t - bankers;
    // Every bet holds every banker, so t of them or fewer are always hit.
    if (reducedT <= 0)
        return 1;
    std::uint64_t bound = countingBound(pool, betSize, reducedP, reducedT);
    // Schönheim's bound is about covering whole t-subsets, so it holds only where p equals t.
    if (reducedP == reducedT)
        bound = std::max(bound, schonheimBound(pool, betSize, reducedT));
    return bound;
}
