// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Checking seven numbers (six main numbers and a special number, as the
// picker yields them) against one past draw: hits, the marker of each of
// the draw's seven numbers and the winning flag. No Qt here.
//
// Seven against seven: each of the draw's numbers, its special number
// included, is compared with all seven query numbers and every equality
// counts, so h runs from 0 to 7 and there is no ".5" and no prize class.
// A number equal to the query's special number is marked 2, one equal to a
// main number 1 (the special comparison comes last, so 2 stands if both).
// A 0 in the query is a number the user did not pick; it hits nothing, as in
// the bet check, also against a typed draw that holds a 0.
#include "DrawCheck.h"

#include <array>
#include <cstdint>

// What the check yields for one past draw, in three bytes.
struct DrawOutcome {
    std::uint8_t hits = 0; // 0 to 7 for a draw of seven different numbers
    std::uint16_t markers = 0; // two bits per number, number p (0 to 6) at bit 2p

    HitMarker marker(int p) const { return static_cast<HitMarker>((markers >> (2 * p)) & 3u); }
    bool winning() const { return hits >= kLeastWinningHits; }

    friend bool operator==(const DrawOutcome&, const DrawOutcome&) = default;
};
static_assert(2 * kDrawSize <= 16, "two marker bits for each of a draw's numbers");

class HistoryChecker {
public:
    explicit HistoryChecker(const Draw& query);

    DrawOutcome check(const Award& draw) const
    {
        const auto numbers = draw.numbersWithSpecial();
        unsigned hits = 0;
        unsigned markers = 0;
        for (int p = 0; p < kDrawSize; ++p) {
            const std::uint8_t code = m_code[static_cast<std::uint8_t>(numbers[static_cast<std::size_t>(p)])];
            hits += code & kCountMask;
            markers |= static_cast<unsigned>(code >> kMarkerShift) << (2 * p);
        }
        DrawOutcome out;
        out.hits = static_cast<std::uint8_t>(hits);
        out.markers = static_cast<std::uint16_t>(markers);
        return out;
    }

private:
    // Per draw number: how many query numbers equal it (bits 0-3) and its
    // marker (bits 4-5).
    static constexpr std::uint8_t kCountMask = 0x0f;
    static constexpr int kMarkerShift = 4;

    std::array<std::uint8_t, 256> m_code {};
};
