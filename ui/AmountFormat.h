// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Money amounts as the boxes show them: a comma every three digits.
#include <QString>

#include <cstdint>

// Inserts "," every three characters from the right; digits only, no sign.
QString CommaGroup(const QString& digits);
// A count as the program's messages write it: "593,775"; a minus sign
// before the grouped digits when negative.
QString CountText(long long n);
// "0" for |x| < 0.0001, "NAN" beyond ±10^14, otherwise the whole part with
// commas and two decimals only when the rounded hundredths are not zero.
QString FormatAmount(double x);
// A whole amount exactly, with commas and a leading "-" when negative: the
// 64-bit amounts and totals of a check, whose size doubles cannot carry.
QString FormatWholeAmount(std::int64_t x);
// What an amount box takes as typed: digits and commas only (or nothing).
bool isAmountInput(const QString& text);
// The box's text as the amount format shows it ("1234567" -> "1,234,567");
// empty when the text is not a 32-bit amount (it is then left as typed).
QString regroupAmount(const QString& text);
// Commas are ignored anywhere; empty text is 0. Throws InvalidIntegerError
// (naming the text without its commas) when the rest is not a 32-bit whole
// number.
std::int32_t ParseAmount(const QString& text);
