// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How each number of the game fared over the register's draws.
//
// The draws come in the register's order (ascending draw number), oldest
// first; the statistics cover all of them or only the last N. A number
// "comes up" in a draw when it is one of the draw's seven numbers, as a
// main number or as the special number; absences count draws in which it
// did not come up. Numbers a draw holds outside the game (only typed
// entries of earlier releases made them) are not counted, and a number a
// draw holds twice counts once.
//
// Hot and cold: hot are the kHeatRank numbers with the highest count (main
// and special together) and every number tied with the lowest of them, as
// long as their count is above expectation; cold likewise at the low end,
// below expectation. A group of equal counts that straddles the border is
// taken in whole rather than picked from at random or left out: over a few
// draws many numbers share the lowest count (often none), and all of them
// are equally cold. More than kHeatRank numbers are then marked
// (heatWidened). With every number equal none is hot or cold, since none is
// above or below expectation.
#include "GameRules.h"
#include "Records.h"

#include <array>
#include <span>

inline constexpr int kHeatRank = 6;

enum class NumberHeat { Normal, Hot, Cold };

struct NumberStats {
    int number = 0;
    int mainCount = 0; // draws in which it was a main number
    int specialCount = 0; // draws in which it was the special number
    // Draws after the last one it came up in (0: it came up in the latest);
    // the number of draws covered when it never came up.
    int sinceLast = 0;
    bool seen = false;
    // The longest run of draws without it, the runs before its first and
    // after its last appearance included.
    int longestAbsence = 0;
    NumberHeat heat = NumberHeat::Normal;

    int total() const { return mainCount + specialCount; }
};

struct DrawStatistics {
    int drawCount = 0; // draws covered
    std::array<NumberStats, kGameNumberCount> numbers {};

    const NumberStats& of(int number) const
    {
        return numbers[static_cast<std::size_t>(number - kFirstGameNumber)];
    }
    // The draws a number would come up in if every number were equally
    // likely: each draw holds kDrawSize of them.
    double expectedTotal() const { return static_cast<double>(kDrawSize) * drawCount / kGameNumberCount; }

    int heatCount(NumberHeat heat) const;
    // More numbers are marked `heat` than kHeatRank: a tie at the border
    // took them in together.
    bool heatWidened(NumberHeat heat) const
    {
        return heat != NumberHeat::Normal && heatCount(heat) > kHeatRank;
    }
};

// lastDraws 0 (or more than there are) covers every draw.
DrawStatistics computeDrawStatistics(std::span<const Award> draws, int lastDraws = 0);

// Sets every number's heat from its counts (computeDrawStatistics does).
void markNumberHeat(DrawStatistics& stats);
