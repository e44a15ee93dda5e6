// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every k-subset of {1, …, n} numbered from 0 to C(n, k) − 1, and back:
// the combinatorial number system. The numbering follows LEXICOGRAPHIC
// order of the ascending subsets ({1,2,3} is 0, {1,2,4} is 1, …, the k
// largest numbers last), the order in which SubsetCursor walks a pool and
// the entries make their bets, so that a rank is also a place in that walk
// and a range of ranks a block of it. (The natural combinadic counts in
// colex order; the lexicographic rank is it taken on the mirrored subset,
// n + 1 − x for each x, counted from the other end.)
//
// Indexes are 64-bit: C(50, 6) is 15,890,700 and C(63, 6) 67,945,521, and
// every C(n, k) up to n = 64 fits.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// The largest n ranked: a subset's numbers are then a NumberSet's.
inline constexpr int kMostRankedNumbers = 63;

// Pascal's triangle up to row 64 (C(64, 32), the largest, is below 2^61).
inline constexpr std::size_t kBinomialRows = 65;
inline constexpr auto kBinomials = [] {
    std::array<std::array<std::uint64_t, kBinomialRows>, kBinomialRows> t {};
    for (std::size_t n = 0; n < kBinomialRows; ++n) {
        t[n][0] = 1;
        for (std::size_t k = 1; k <= n; ++k)
            t[n][k] = t[n - 1][k - 1] + t[n - 1][k];
    }
    return t;
}();

// C(n, k) for n up to 64; 0 when k < 0 or k > n (no such subset), and for
// n outside 0..64.
constexpr std::uint64_t choose(int n, int k)
{
    if (n < 0 || k < 0 || k > n || n >= static_cast<int>(kBinomialRows))
        return 0;
    return kBinomials[static_cast<std::size_t>(n)][static_cast<std::size_t>(k)];
}

// The rank of `subset` (k = its size, ascending different numbers of 1..n,
// n up to kMostRankedNumbers) among the k-subsets of {1, …, n} in
// lexicographic order. std::invalid_argument for a subset that is not one.
std::uint64_t subsetRank(int n, std::span<const int> subset);

// The subset of that rank, written ascending into `subset` (k = its size):
// subsetRank's inverse. std::invalid_argument for n or k out of range,
// std::out_of_range for a rank of C(n, k) or more.
void subsetAt(int n, std::uint64_t rank, std::span<int> subset);
