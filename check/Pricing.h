// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Prices the prize class counts of a bet check with the check window's
// dividends per bet (whole units). Amounts and the total are 64-bit and
// cannot overflow: a check reads at most 2^32 - 1 bets (BetScanResult::
// scanned) and each bet is counted in one class, so even every bet at a
// 32-bit dividend stays below 2^63.
#include "BetScan.h"

#include <array>
#include <cstdint>

using Dividends = std::array<std::int32_t, kPrizeClassCount>; // in the order of kPrizeClasses

struct Pricing {
    std::array<std::int64_t, kPrizeClassCount> amounts {};
    std::int64_t total = 0;
};

Pricing priceCounts(const PrizeCounts& counts, const Dividends& dividends);
