// SPDX-License-Identifier: GPL-3.0-or-later
#include "HistoryCheck.h"

HistoryChecker::HistoryChecker(const Draw& query)
{
    for (std::int8_t n : query.main) {
        if (n == 0)
            continue;
        std::uint8_t& code = m_code[static_cast<std::uint8_t>(n)];
        code = static_cast<std::uint8_t>(((code & kCountMask) + 1)
                                         | (static_cast<unsigned>(HitMarker::Main) << kMarkerShift));
    }
    // Draw numbers are 8-bit, so a special number outside that range can
    // equal none of them.
    if (query.special != 0 && query.special >= -128 && query.special <= 127) {
        std::uint8_t& code = m_code[static_cast<std::uint8_t>(static_cast<std::int8_t>(query.special))];
        code = static_cast<std::uint8_t>(((code & kCountMask) + 1)
                                         | (static_cast<unsigned>(HitMarker::Special) << kMarkerShift));
    }
}
