// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The proof of a wheel: every p-subset of the pool that holds every banker,
// for p = 3 to 6, against every bet, with no shortcut taken. What a wheel
// guarantees for a p is the least, over those p-subsets (the draws' p
// numbers that fall in the pool), of the most hits any bet has with it; a
// p-subset whose best is below a wheel's claimed t is a hole in it.
//
// The pool is the numbers 1..n: a caller maps a player's own pool onto
// those positions and back. The bets are bit-sliced, 64 to a run, so one
// p-subset is counted against 64 bets in a dozen word operations, and the
// ranks of the p-subsets are split in blocks over threads (BlockRunner: the
// progress on the calling thread, a cancel flag).
#include "BlockRunner.h"
#include "NumberSet.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

inline constexpr int kLeastWheelP = 3;

// A p-subset whose best hit count with any bet is below the t asked for.
struct WheelHole {
    NumberSet numbers = 0; // every banker among them
    int best = 0;
    friend bool operator==(const WheelHole&, const WheelHole&) = default;
};

// What a wheel guarantees when p of the drawn numbers are in the pool.
struct WheelLevel {
    int p = 0;
    // False when p is more than n or fewer than the bankers: then no draw
    // of p numbers in the pool holds every banker and nothing is claimed.
    bool applies = false;
    // The least best hit count over the p-subsets (p when there are none).
    int t = 0;
    // p-subsets whose best hit count is exactly h, for h = 0..6.
    std::array<std::uint64_t, kBetSize + 1> reaching {};
};

struct WheelReport {
    // p = 3, 4, 5, 6 in that order.
    std::array<WheelLevel, kBetSize - kLeastWheelP + 1> levels {};
    // The first holes (in lexicographic order of the p-subsets) for the
    // (p, t) asked for, up to the limit asked for.
    std::vector<WheelHole> holes;
    bool cancelled = false;

    const WheelLevel& level(int p) const { return levels.at(static_cast<std::size_t>(p - kLeastWheelP)); }
};

struct WheelVerifyOptions {
    // The holes to list: p-subsets of size holeP whose best is below holeT.
    int holeP = 0;
    int holeT = 0;
    std::size_t holeLimit = 0;
    unsigned threads = 0; // 0: every core
    // Called on the calling thread with p-subsets done of all of them.
    BlockProgress progress;
    const std::atomic<bool>* cancel = nullptr;
};

// The full report. std::invalid_argument for n outside 1..63 or bankers or
// a bet with a number outside 1..n. A bet need not hold the bankers: it is
// counted as it is.
WheelReport verifyWheel(int n, NumberSet bankers, std::span<const NumberSet> bets,
                        const WheelVerifyOptions& options = {});

// Whether every p-subset of 1..n holding every banker meets some bet in at
// least t numbers: a walk that stops at the first hole, on one thread.
bool coversAll(int n, int p, int t, NumberSet bankers, std::span<const NumberSet> bets);
