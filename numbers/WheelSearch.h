// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The search for a small wheel: 中 p 保 t on a pool of n numbers, with up
// to five bankers in every bet. The bankers are taken away first (a pool of
// n − b, bets of 6 − b, p − b, t − b), the smaller problem is searched, and
// the bankers go back into every bet.
//
// Each run starts from a greedy cover and then shrinks it: it drops the bet
// that alone covers the fewest p-subsets and repairs the holes, one number
// of one bet swapped at a time (the best of a few moves toward a hole, taken
// by simulated annealing, with a short tabu), until none is left; then it
// drops another. A size that resists long is begun again from the best
// wheel less another weak bet. Runs go on every thread with seeds of their
// own, every other one annealing hotter, and the smallest wheel wins. Whatever the search believes, the wheel
// it returns is proved again by verifyWheel before it leaves.
#include "NumberSet.h"
#include "WheelVerify.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

struct WheelEffort {
    // Either may be 0 for "no limit", not both. The iteration budget is per
    // run; with it alone a search is the same for the same seed and threads.
    std::uint64_t milliseconds = 0;
    std::uint64_t iterations = 0;
};

struct WheelSearchOptions {
    int n = 0;
    int p = 0;
    int t = 0;
    NumberSet bankers = 0; // up to five numbers of 1..n
    WheelEffort effort;
    std::uint64_t seed = 1;
    unsigned threads = 0; // 0: every core (fewer when the targets' tallies would not fit in memory)
    // Called on the calling thread now and then with the size of the best
    // wheel found so far (0 until the first cover).
    std::function<void(std::size_t best)> progress;
    // Stops the search; the best wheel found by then is returned.
    const std::atomic<bool>* cancel = nullptr;
};

struct WheelSearchResult {
    std::vector<NumberSet> bets; // ascending, numbers of 1..n, every banker in each
    std::uint64_t lowerBound = 0;
    WheelReport report; // the proof of `bets`
    double secondsToBest = 0; // from the start until a run first reached this size
    unsigned runs = 0;
    std::uint64_t iterations = 0; // over all runs
    bool cancelled = false;
};

// std::invalid_argument for sizes that make no wheel (see wheelLowerBound),
// bankers outside 1..n or more than five, or no effort limit.
// std::logic_error when the proof finds a hole: a fault of the search.
WheelSearchResult searchWheel(const WheelSearchOptions& options);
