// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

// Length of a text in code page 950 (Big5) bytes: one per ASCII character,
// two per other character (Big5 has no other widths; a character Big5
// cannot hold becomes a one-byte "?" when written, so it counts one).
qsizetype cp950ByteLength(const QString& text);

// A text as code page 950 (Big5) bytes, "?" for what Big5 cannot hold: for
// fixed words that are encoded once and written many times.
QByteArray cp950Bytes(const QString& text);
