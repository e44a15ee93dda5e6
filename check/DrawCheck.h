// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Checking one bet against one draw: hits, special hit, the marker of each
// bet number, the winning flag and the prize class (which hits win which
// class is the class table's, PrizeClasses.h). No Qt here; the result
// window, its model and the benchmarks all build on this.
//
// The rule is the plain comparison the players know from the paper slips:
// every bet number is compared with all six main numbers and every equality
// counts, so odd data (a number twice in the draw or in the bet) counts more
// than once rather than being tidied away. A 0 in the draw stands for a
// number that was not picked and hits nothing.
#include "Draw.h"
#include "PrizeClasses.h"
#include "Records.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// Whether two past draws hold the same seven numbers: the six main numbers
// as a set (in any order) and the same special number, whatever their
// draw numbers.
bool sameNumbers(const Award& a, const Award& b);

enum class HitMarker : std::uint8_t { None = 0, Main = 1, Special = 2 };

// What the check yields for one bet, packed into four bytes so that a
// result list of a million bets stays small.
struct BetOutcome {
    std::uint8_t hits = 0; // up to 36 with duplicate numbers
    bool specialHit = false;
    std::uint16_t markers = 0; // two bits per bet number, number j at bit 2j

    HitMarker marker(int j) const { return static_cast<HitMarker>((markers >> (2 * j)) & 3u); }
    bool winning() const { return hits >= kLeastWinningHits; }
    PrizeClass prizeClass() const { return prizeClassOf(hits, specialHit); }

    friend bool operator==(const BetOutcome&, const BetOutcome&) = default;
};
static_assert(2 * kBetSize <= 16, "two marker bits for each of a bet's numbers");

// Checks bets against one draw. The draw is turned once into a table of 256
// entries (one per possible bet number), so a check is six lookups and some
// adds: as cheap as a popcount of two masks, and unlike the masks it keeps
// the count-every-equality rule for duplicate numbers.
class DrawChecker {
public:
    explicit DrawChecker(const Draw& draw);

    BetOutcome check(const MarkRecord& bet) const
    {
        const SixNumbers numbers = bet.numbers();
        unsigned hits = 0;
        unsigned special = 0;
        unsigned markers = 0;
        for (int j = 0; j < kBetSize; ++j) {
            const std::uint8_t code = m_code[static_cast<std::uint8_t>(numbers[static_cast<std::size_t>(j)])];
            hits += code & kCountMask;
            special |= code & kSpecialBit;
            markers |= static_cast<unsigned>(code >> kMarkerShift) << (2 * j);
        }
        BetOutcome out;
        out.hits = static_cast<std::uint8_t>(hits);
        out.specialHit = special != 0;
        out.markers = static_cast<std::uint16_t>(markers);
        return out;
    }

private:
    // Per bet number: how many main numbers equal it (bits 0-2), its marker
    // (bits 4-5), and bit 3 set when it equals the special number.
    static constexpr std::uint8_t kCountMask = 0x07;
    static constexpr std::uint8_t kSpecialBit = 0x08;
    static constexpr int kMarkerShift = 4;

    std::array<std::uint8_t, 256> m_code {};
};
