// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sequence of changes the crash test's driver makes, shared by the
// driver (which makes them through the program's own bet-list code) and the
// test (which replays them in memory to know what the database must hold).
// Each step depends only on the seed, its index and the list's length at
// that moment, so a run can continue on the database an earlier, killed run
// left behind.
#include "Records.h"

#include <cstdint>
#include <vector>

struct CrashStep {
    enum Kind { AddOne, AppendWheel, DeleteRange } kind = AddOne;
    std::vector<MarkRecord> bets; // AddOne, AppendWheel
    int top = 0; // DeleteRange
    int count = 0; // DeleteRange
};

CrashStep crashStep(std::uint64_t seed, std::uint64_t index, int listLength);

// Applies a step to an in-memory list, as the program applies it to its table.
void applyCrashStep(const CrashStep& step, std::vector<MarkRecord>& list);
