#pragma once
// The seven read-only boxes in which both result windows keep the numbers
// they check (six main numbers red, the special number navy, each starting
// at "99"), and the reading of those boxes back into a draw.
#include "DrawCheck.h"

#include <array>

class QLineEdit;
class QColor;
class QString;
class QWidget;

QLineEdit* makeDrawBox(QWidget* parent, const QString& name, const QColor& background);

// A box holds a whole number (InvalidIntegerError otherwise); one that no
// stored number can equal (they are 8-bit) reads as 0, which hits nothing.
Draw readDrawBoxes(const std::array<QLineEdit*, 6>& mainBoxes, const QLineEdit* specialBox);
// Writes the draw into the boxes in decimal.
void showDraw(const Draw& draw, const std::array<QLineEdit*, 6>& mainBoxes, QLineEdit* specialBox);
