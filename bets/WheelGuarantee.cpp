// SPDX-License-Identifier: GPL-3.0-or-later
#include "WheelGuarantee.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include <QStringList>

namespace {

// Calls f(mask) for every set of h of the indexes 1..k, as a bit mask.
template <class F>
void forEachSubset(int k, int h, std::uint64_t chosen, int from, F& f)
{
    // All h indexes are in the mask. Since the loop below passes i + 1 on, indexes are added in
    // ascending order and each set is visited exactly once.
    if (h == 0) {
        f(chosen);
        return;
    }
    // The bound leaves room for the h - 1 larger indexes still to come: with k = 12 and h = 6 the
    // first index stops at 7, leaving 8 to 12.
    for (int i = from; i <= k - h + 1; ++i)
        forEachSubset(k, h - 1, chosen | (std::uint64_t { 1 } << i), i + 1, f);
}

} // namespace

WheelGuarantee guaranteeOf(std::span<const WheelRow> wheel, int k)
{
    // Index i is stored as bit i, so 63 is the last that fits the mask. With k below h no set
    // would be visited, and `least` would keep its starting value h.
    if (k < kBetSize || k > 63)
        throw WheelError("a wheel's guarantee is worked out for " + std::to_string(kBetSize)
                         + " to 63 chosen numbers");
    std::vector<std::uint64_t> rows;
    rows.reserve(wheel.size());
    for (const WheelRow& row : wheel) {
        std::uint64_t mask = 0;
        for (std::int8_t index : row) {
            // Checked before the shift, because shifting by a negative count is undefined.
            if (index < 1 || index > k)
                throw WheelError("a wheel row indexes outside the chosen numbers");
            mask |= std::uint64_t { 1 } << index;
        }
        rows.push_back(mask);
    }

    WheelGuarantee g {};
    for (int h = kFirstGuaranteedHits; h <= kBetSize; ++h) {
        // No row can share more than h numbers with a set of h, so h is a true upper bound to
        // lower from. An empty wheel ends at 0.
        int least = h;
        auto visit = [&](std::uint64_t drawn) {
            int most = 0;
            for (std::uint64_t row : rows)
                most = std::max(most, std::popcount(row & drawn));
            least = std::min(least, most);
        };
        forEachSubset(k, h, 0, 1, visit);
        g[static_cast<std::size_t>(h - kFirstGuaranteedHits)] = least;
    }
    return g;
}

const WheelGuarantee& guaranteeOfWheel(int k)
{
    // Worked out once, the first time the dialog asks (a few milliseconds).
    static const std::array<WheelGuarantee, kWheelSizes.size()> known = [] {
        // If this throws, the static stays uninitialised and the next call tries again.
        std::array<WheelGuarantee, kWheelSizes.size()> g {};
        for (std::size_t i = 0; i < kWheelSizes.size(); ++i)
            g[i] = guaranteeOf(wheelFor(kWheelSizes[i]), kWheelSizes[i]);
        return g;
    }();
    const auto it = std::find(kWheelSizes.begin(), kWheelSizes.end(), k);
    if (it == kWheelSizes.end())
        throw WheelError("no wheel for " + std::to_string(k) + " numbers");
    // `known` was filled in the order of kWheelSizes, so a position in one is valid in the other.
    return known[static_cast<std::size_t>(it - kWheelSizes.begin())];
}

QString guaranteeText(const WheelGuarantee& g)
{
    QStringList parts;
    for (std::size_t i = 0; i < g.size(); ++i)
        parts << QStringLiteral("中 %1 保 %2").arg(kFirstGuaranteedHits + static_cast<int>(i)).arg(g[i]);
    return parts.mid(0, 2).join(QStringLiteral(", ")) + QLatin1Char('\n')
        + parts.mid(2).join(QStringLiteral(", "));
}
