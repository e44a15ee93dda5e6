// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A draw as the checks take it: six main numbers and the special number.
// The picker hands one over, the result windows read their boxes into one
// and the back-test turns each stored draw into one; the bet check and the
// history check run against it.
//
// It lives here, beside the game's rules in the store's folder, because the
// picker (bets) and the checks (check) both use it and neither links the
// other; the store is the lowest layer both build on. It is a value, not a
// record: the register keeps past draws as Award, and drawOf (Records.h)
// turns one into a Draw.
#include "GameRules.h"

#include <array>
#include <cstdint>

struct Draw {
    // Ascending when the picker made them; 0 is a number not picked, which
    // hits nothing.
    std::array<std::int8_t, kBetSize> main {};
    // 0 when none was picked; a value no stored (8-bit) number can equal
    // hits nothing.
    std::int16_t special = 0;

    friend bool operator==(const Draw&, const Draw&) = default;
};
