// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A multiple or banker entry as the smart combination runs it once the
// entry was chosen: the picker in the entry's mode, the refusal of an entry
// that would overfill the list, the question that names the count, and the
// append of every bet in one commit behind a progress dialog that can
// cancel it.
#include "Combinations.h"

#include <cstddef>
#include <cstdint>

class BetListEditor;
class QWidget;

// Returns how many bets were appended after the `listedBets` already
// listed; 0 when the picker was cancelled, the entry refused, the question
// answered no or the writing cancelled or failed (then nothing was written
// and the user was told). kind must not be Wheel.
std::size_t runEntry(QWidget* owner, EntryKind kind, BetListEditor& editor, std::size_t listedBets);

// For every way of adding bets: when `bets` more would take a list of
// `listedBets` past its limit, tells the user so and answers true (then
// nothing may be written).
bool refuseOverListLimit(QWidget* owner, std::uint64_t bets, std::size_t listedBets);
