// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The colours a number is marked in, in every window: a main number (picked,
// or hit by a bet) red, the special number navy, both with white text, and
// a winning bet's hit count yellow. The picker, the check grids and the
// statistics chart read them here, so a player sees one meaning per colour.
// A printout, often in grey, marks a main-number hit silver and a
// special-number hit with grey hatching (GridPrinter).
#include <QColor>

inline const QColor kMainNumberColour { 255, 0, 0 };
inline const QColor kSpecialNumberColour { 0, 0, 128 };
inline const QColor kMarkedNumberTextColour { Qt::white };
inline const QColor kWinningColour { 255, 255, 0 };

inline const QColor kPrintedMainHitColour { 192, 192, 192 };
inline const QColor kPrintedSpecialHitColour { 150, 150, 150 }; // the hatching's lines
