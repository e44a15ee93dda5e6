// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A multiple or banker entry as the smart combination runs it once the
// entry was chosen: the picker in the entry's mode, the refusal of an entry
// too large to keep, the question that names the count, and the append of
// every bet in one commit.
#include "Combinations.h"

#include <cstddef>

class BetListEditor;
class QWidget;

// Returns how many bets were appended after the `listedBets` already
// listed; 0 when the picker was cancelled, the entry refused or the
// question answered no (then nothing was written). kind must not be Wheel.
std::size_t runEntry(QWidget* owner, EntryKind kind, BetListEditor& editor, std::size_t listedBets);
