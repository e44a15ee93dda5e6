// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The three fixed wheels of "智慧組合": each turns k chosen numbers (12, 16
// or 20) into a fixed list of bets. A row holds six 1-based indexes into the
// chosen numbers sorted ascending; every row's indexes are different and
// ascending, so every bet it gives is a valid bet. Rows are used in order.
#include "BetSource.h"
#include "GameRules.h"
#include "Records.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

using WheelRow = std::array<std::int8_t, kBetSize>;

// The chosen numbers given to a wheel do not fit it.
class WheelError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The sizes for which a wheel exists.
inline constexpr std::array<int, 3> kWheelSizes { 12, 16, 20 };

// The wheel for k chosen numbers; throws WheelError for any other k.
std::span<const WheelRow> wheelFor(int k);

// The bets of the wheel for k, one a row, in row order.
class WheelBets final : public BetSource {
public:
    // sortedChosen must hold exactly k different numbers in ascending order
    // (the picker's scan order gives that); otherwise WheelError, since a
    // bet must hold six different numbers. The numbers are copied.
    WheelBets(int k, std::span<const int> sortedChosen);

    std::uint64_t remaining() const override { return m_rows.size() - m_made; }
    std::size_t next(std::span<MarkRecord> out) override;

private:
    std::span<const WheelRow> m_rows;
    std::array<int, *std::max_element(kWheelSizes.begin(), kWheelSizes.end())> m_chosen {};
    std::size_t m_made = 0;
};

// Every bet of the wheel for k at once, as WheelBets gives them.
std::vector<MarkRecord> expandWheel(int k, std::span<const int> sortedChosen);
