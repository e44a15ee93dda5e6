// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Random but valid data for the generator and the benchmarks. Seeds are
// fixed, so two runs generate and measure the same databases.
#include "Records.h"

#include <cstddef>
#include <cstdint>
#include <random>

class orvelDatabase;

// Six different numbers from 1 to 50, ascending: a bet as the program makes it.
MarkRecord randomBet(std::mt19937_64& rng);

// Six different winning numbers ascending and a special number apart from them.
Award randomDraw(std::mt19937_64& rng, std::int32_t no);

// Appends `bets` random bets and `draws` past draws (numbered 1, 2, …) to an
// open database and commits them together. Throws std::invalid_argument
// when the draws cannot be numbered in 16 bits.
void fillDatabase(orvelDatabase& db, std::size_t bets, std::size_t draws, std::uint64_t seed = 1);
