// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The seven read-only boxes in which both result windows keep the numbers
// they check (six main numbers red, the special number navy, each starting
// at "99"), and the reading of those boxes back into a draw.
#include "Draw.h"

#include <QStringList>

#include <array>

class QFrame;
class QLineEdit;
class QColor;
class QWidget;

QLineEdit* makeDrawBox(QWidget* parent, const QString& name, const QColor& background);
// The raised panel "resultPanel" that both windows show top right:
// "攪珠結果:", then the boxes m1 to m6 and, a little apart, s.
QFrame* makeDrawPanel(QWidget* parent, std::array<QLineEdit*, kBetSize>& mainBoxes, QLineEdit*& specialBox);
// The seven texts as they stand, for the titles of a saved or printed grid.
QStringList drawBoxTexts(const std::array<QLineEdit*, kBetSize>& mainBoxes, const QLineEdit* specialBox);

// A box holds a whole number (InvalidIntegerError otherwise); one that no
// stored number can equal (they are 8-bit) reads as 0, which hits nothing.
Draw readDrawBoxes(const std::array<QLineEdit*, kBetSize>& mainBoxes, const QLineEdit* specialBox);
// Writes the draw into the boxes in decimal.
void showDraw(const Draw& draw, const std::array<QLineEdit*, kBetSize>& mainBoxes, QLineEdit* specialBox);
