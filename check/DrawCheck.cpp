// SPDX-License-Identifier: GPL-3.0-or-later
#include "DrawCheck.h"

#include <algorithm>

DrawChecker::DrawChecker(const Draw& draw)
{
    // Bet numbers are 8-bit, so a special number outside that range can
    // equal none of them; 0 in either place means "not picked".
    for (std::int8_t n : draw.main) {
        if (n != 0)
            ++m_code[static_cast<std::uint8_t>(n)];
    }
    for (int v = 0; v < 256; ++v) {
        std::uint8_t& code = m_code[static_cast<std::size_t>(v)];
        if (code & kCountMask)
            code |= static_cast<std::uint8_t>(static_cast<unsigned>(HitMarker::Main) << kMarkerShift);
    }
    if (draw.special != 0 && draw.special >= -128 && draw.special <= 127) {
        // The special test comes after the main ones, so its marker wins.
        std::uint8_t& code = m_code[static_cast<std::uint8_t>(static_cast<std::int8_t>(draw.special))];
        code = static_cast<std::uint8_t>((code & kCountMask) | kSpecialBit
                                         | (static_cast<unsigned>(HitMarker::Special) << kMarkerShift));
    }
}

bool sameNumbers(const Award& a, const Award& b)
{
    const auto sorted = [](const Award& d) {
        SixNumbers n = d.numbers();
        std::sort(n.begin(), n.end());
        return n;
    };
    return a.special == b.special && sorted(a) == sorted(b);
}
