// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QFont>

// The windows ask for the Ming faces by their Windows names; where those are
// missing (Linux), the free AR PL UMing TW face stands in for both.
void installFontSubstitutes();

// A font of the given family at a pixel size, as the window designs give it.
QFont designFont(int pixels, bool bold = false, const char* family = "新細明體");
