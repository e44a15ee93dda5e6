// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchData.h"

#include "AwardTable.h"
#include "BetTable.h"
#include "orvelCursor.h"
#include "orvelDatabase.h"

#include <algorithm>
#include <array>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace {

// The first `count` numbers of a partial shuffle of 1..50 are a fair draw
// without repeats.
std::array<std::int8_t, 50> shuffledNumbers(std::mt19937_64& rng, int count)
{
    std::array<std::int8_t, 50> numbers {};
    std::iota(numbers.begin(), numbers.end(), std::int8_t { 1 });
    // Step i swaps slot i with a slot from i to 49, so settled slots are never touched again and
    // no number can repeat. With a count of 6, slots 0 to 5 hold the draw and the rest are
    // leftovers for callers to ignore.
    for (int i = 0; i < count; ++i) {
        std::uniform_int_distribution<int> pick(i, 49);
        std::swap(numbers[static_cast<std::size_t>(i)], numbers[static_cast<std::size_t>(pick(rng))]);
    }
    return numbers;
}

} // namespace

MarkRecord randomBet(std::mt19937_64& rng)
{
    auto n = shuffledNumbers(rng, 6);
    std::sort(n.begin(), n.begin() + 6);
    return { n[0], n[1], n[2], n[3], n[4], n[5] };
}

Award randomDraw(std::mt19937_64& rng, std::int32_t no)
{
    auto n = shuffledNumbers(rng, 7);
    // Only the first six are sorted. Including n[6] would always make the special number the
    // largest of the seven.
    std::sort(n.begin(), n.begin() + 6);
    Award a;
    a.no = no;
    a.setNumbers({ n[0], n[1], n[2], n[3], n[4], n[5] });
    a.special = n[6];
    return a;
}

void fillDatabase(orvelDatabase& db, std::size_t bets, std::size_t draws, std::uint64_t seed)
{
    // Checked before the database is touched, so this throw needs no rollback.
    if (draws > kMaxRegisterDraws)
        throw std::invalid_argument("the register takes up to 100000 draws");
    // One generator feeds the bets and then the draws, so changing the bet count also changes the
    // draws for the same seed.
    std::mt19937_64 rng(seed);
    std::vector<MarkRecord> records;
    records.reserve(bets);
    for (std::size_t i = 0; i < bets; ++i)
        records.push_back(randomBet(rng));
    try {
        BetTable(db).append(records);
        for (std::size_t i = 1; i <= draws; ++i)
            insert(db, randomDraw(rng, static_cast<std::int32_t>(i)));
        db.commit();
    } catch (...) {
        db.rollback();
        throw;
    }
}
