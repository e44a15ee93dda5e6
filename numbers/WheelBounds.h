// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Lower bounds on the size of a wheel: no list of bets can be smaller, so a
// search stops when it reaches one and a wheel below one is a fault in the
// program that built or checked it. Integers only: the products of the
// recursions pass 64 bits for large pools, so they are taken in 128 bits.
//
// A wheel here is a list of bets of `betSize` numbers from a pool of
// `pool` numbers such that every p-subset of the pool meets some bet in at
// least t numbers. With bankers the problem shrinks: every bet holds them
// and so does every draw the guarantee speaks of, which leaves a pool of
// n − b, bets of 6 − b, p − b and t − b. The bounds are written for any bet
// size for that reason.
#include <cstdint>

// Schönheim's bound on covering every t-subset (p = t): L = 1, then for
// i = t − 1 down to 0, L = ⌈(pool − i) · L / (betSize − i)⌉. 1 for t ≤ 0.
std::uint64_t schonheimBound(int pool, int betSize, int t);

// The counting bound for any p ≥ t: the p-subsets over the most any one bet
// reaches, ⌈C(pool, p) / Σ_{i=t}^{min(betSize,p)} C(betSize, i)·C(pool − betSize, p − i)⌉.
// 1 for t ≤ 0.
std::uint64_t countingBound(int pool, int betSize, int p, int t);

// The larger of the two that apply to 中 p 保 t on n numbers with six-number
// bets and `bankers` of them in every bet (0 to 5). std::invalid_argument
// for sizes that make no wheel: 3 ≤ t ≤ p ≤ 6, p ≤ n, bankers < 6 and
// below n − 5, n up to 63.
std::uint64_t wheelLowerBound(int n, int p, int t, int bankers = 0);
