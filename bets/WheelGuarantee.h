// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a wheel guarantees, worked out from its table rather than typed in:
// when h of the six drawn main numbers are among the k chosen numbers, at
// least one bet of the wheel holds this many of them, whichever h they are
// ("中 5 保 3"). A multiple entry holds every combination, so its guarantee
// is h for every h and needs no working out.
#include "Wheels.h"

#include <QString>

#include <array>
#include <span>

// Guarantees for h = kFirstGuaranteedHits … kBetSize drawn numbers among the
// chosen: from the fewest hits that win (fewer win nothing, so a guarantee
// for them says nothing) up to all six main numbers.
inline constexpr int kFirstGuaranteedHits = kLeastWinningHits;
using WheelGuarantee = std::array<int, kBetSize - kFirstGuaranteedHits + 1>;

// For each h, the least over every h of the k chosen numbers of the most
// hits any row has. Exhaustive: C(20, 6) sets of 100 rows is a few million
// bit operations. Rows must index within 1..k (k ≤ 64).
WheelGuarantee guaranteeOf(std::span<const WheelRow> wheel, int k);

// The wheels' guarantees, worked out once per run.
const WheelGuarantee& guaranteeOfWheel(int k);

// "中 3 保 2, 中 4 保 2" on the first line, "中 5 保 3, 中 6 保 4" on the second.
QString guaranteeText(const WheelGuarantee& g);
