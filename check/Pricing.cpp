// SPDX-License-Identifier: GPL-3.0-or-later
#include "Pricing.h"

// Multiplies each class's count by its dividend and sums the amounts into the total.
Pricing priceCounts(const PrizeCounts& counts, const Dividends& dividends)
{
    Pricing out;
    for (std::size_t i = 0; i < kPrizeClassCount; ++i) {
        // Widened before the multiplication: 5 bets at 1,000,000,000 make 5,000,000,000, more than
        // 32 bits hold.
        out.amounts[i] = static_cast<std::int64_t>(dividends[i]) * counts[i];
        out.total += out.amounts[i];
    }
    return out;
}
