// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Prices the prize class counts of a bet check with the dividends per bet.
// Amounts and the total are 64-bit: a dividend near the 32-bit limit times a
// count of thousands must not wrap into a wrong figure.
#include "BetScan.h"

#include <array>
#include <cstdint>

using Dividends = std::array<std::int32_t, kPrizeClassCount>; // in the order of kPrizeClasses

struct Pricing {
    std::array<std::int64_t, kPrizeClassCount> amounts {};
    std::int64_t total = 0;
};

Pricing priceCounts(const PrizeCounts& counts, const Dividends& dividends);
