// SPDX-License-Identifier: GPL-3.0-or-later
#include "CrashScript.h"

#include "Wheels.h"

#include <algorithm>
#include <array>

namespace {

// Turns a seed, a step index and the current list length into one reproducible change, and applies
// such changes to a list of bets. crashStep hashes seed and index into a local state that each
// further draw, also in pickNumbers, advances through mix. Nothing is kept between calls, so equal
// arguments give equal steps.
std::uint64_t mix(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// k different numbers from 1 to 50, ascending.
std::vector<int> pickNumbers(std::uint64_t& state, int k)
{
    std::array<int, 50> all {};
    for (int i = 0; i < 50; ++i)
        all[static_cast<std::size_t>(i)] = i + 1;
    // Partial shuffle: round i swaps in an entry from positions i to 49, so the first k stay
    // distinct.
    for (int i = 0; i < k; ++i) {
        state = mix(state);
        const auto j =
            static_cast<std::size_t>(i + static_cast<int>(state % static_cast<std::uint64_t>(50 - i)));
        std::swap(all[static_cast<std::size_t>(i)], all[j]);
    }
    std::vector<int> out(all.begin(), all.begin() + k);
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

CrashStep crashStep(std::uint64_t seed, std::uint64_t index, int listLength)
{
    std::uint64_t state = mix(seed * 1'000'003ull + index);
    CrashStep step;
    const auto roll = state % 10;
    // On an empty list, rolls 8 and 9 append a wheel instead, which also avoids a modulo by zero.
    if (roll >= 8 && listLength > 0) {
        step.kind = CrashStep::DeleteRange;
        state = mix(state);
        step.top = static_cast<int>(state % static_cast<std::uint64_t>(listLength));
        state = mix(state);
        // With 100 bets and top 95, room is 5, so count is 1 to 5.
        const int room = std::min(listLength - step.top, 40);
        step.count = 1 + static_cast<int>(state % static_cast<std::uint64_t>(room));
    } else if (roll >= 6) {
        step.kind = CrashStep::AppendWheel;
        const auto chosen = pickNumbers(state, 12);
        step.bets = expandWheel(12, chosen);
    } else {
        step.kind = CrashStep::AddOne;
        const auto n = pickNumbers(state, 6);
        step.bets.push_back(MarkRecord { static_cast<std::int8_t>(n[0]), static_cast<std::int8_t>(n[1]),
                                         static_cast<std::int8_t>(n[2]), static_cast<std::int8_t>(n[3]),
                                         static_cast<std::int8_t>(n[4]), static_cast<std::int8_t>(n[5]) });
    }
    return step;
}

void applyCrashStep(const CrashStep& step, std::vector<MarkRecord>& list)
{
    // The range is unchecked: the step must have been made for this list's current size.
    if (step.kind == CrashStep::DeleteRange)
        list.erase(list.begin() + step.top, list.begin() + step.top + step.count);
    else
        list.insert(list.end(), step.bets.begin(), step.bets.end());
}
