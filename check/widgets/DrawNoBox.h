// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A box that takes a draw number (the main window's "第 … 期", the check
// window's): digits only as typed, and the words and question of the one
// reading of draw numbers (DrawNumber.h) when its number is checked against
// or stored.
#include "DrawNumber.h"

#include <QString>

#include <cstdint>
#include <optional>

class QLineEdit;
class QWidget;

// Letters, signs and blanks are refused as they are typed or pasted, so
// the box holds digits or nothing. A text set by the program is not
// filtered: readDrawNoBox judges whatever the box holds.
void keepToDigits(QLineEdit& box);

QString drawNoFaultText(DrawNoFault fault);

// What the number is about to be used for: the question ends in it.
enum class DrawNoUse { Check, Store };
QString notYearNumberedText(std::int32_t no, std::int32_t newest, DrawNoUse use);

// The box's draw number, or none after the fault has been named in a
// notice and the box has the focus with its text selected to mend it.
std::optional<std::int32_t> readDrawNoBox(QLineEdit& box, QWidget* owner);

// Asks first (No has the focus) when `no` breaks the numbering by year
// that the register's draws follow, naming its newest draw. True when
// nothing is asked or the answer is yes; on no the box gets the focus, its
// text as it was.
bool confirmYearNumbering(QLineEdit& box, QWidget* owner, std::int32_t no,
                          std::optional<std::int32_t> newestYearNo, DrawNoUse use);
