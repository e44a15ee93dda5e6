// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Money amounts as the boxes show them: a comma every three digits.
#include "Cents.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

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
// An amount given in cents, exactly, with the decimals it has: "8,000,000",
// "319,882.5", "1,234.05", "-0.3". Takes every sum of cents the program
// makes (up to 128 bits), so no amount is ever too large to show.
QString FormatCents(CentsSum cents);

// An amount exact to the cent as a box or a results file writes it: blanks
// around it, an optional sign, digits with commas between them, and a point
// with one or two decimals ("319,882.5", "1,234.05", "8000000").
enum class CentsTextFault {
    NotAnAmount, // nothing, words, two points, a point with no digits around it
    FullWidth, // full-width digits or signs ("１２３"), which no box converts
    TooManyDecimals, // "1.234"
    Negative, // "-40": a well-formed amount below 0
    TooLarge, // above the largest amount the caller takes
};
enum class CommaRule {
    Anywhere, // commas are ignored wherever they stand, as ParseAmount does
    InThrees, // commas only between groups of three digits ("8,00,000" is no amount)
};
struct CentsText {
    std::int64_t cents = 0;
    std::optional<CentsTextFault> fault;
};
CentsText ParseCents(QStringView text, CommaRule commas, std::int64_t mostCents);
// Digits and commas only (or nothing): an amount written the way the boxes
// show a whole one, with no sign, point or other character.
bool isAmountInput(const QString& text);
// `text` with the full-width digits, comma, point, minus and plus that a
// Chinese input method types in its full-width mode ("１２，３４５") as the
// plain characters of the same meaning ("12,345"); every other character
// is kept as it is, so the length and every position stay the same.
QString halfWidthAmountInput(const QString& text);
// The box's text as the amount format shows it ("1234567" -> "1,234,567");
// empty when the text is not a 32-bit amount (it is then left as typed).
QString regroupAmount(const QString& text);
// A whole number typed in a box that takes `least` to `most`: blanks
// around it, an optional sign and digits, with commas ignored as ParseAmount
// ignores them. Digits and commas too many for 32 bits are out of range, not
// "no whole number": the user mends the size, not a sign.
enum class WholeNumberFault {
    Empty, // nothing but blanks
    NotWhole, // a point, letters, a sign inside: "1.5", "12a", "1-2"
    OutOfRange, // a whole number below `least` or above `most`
};
struct WholeNumberText {
    std::int32_t value = 0;
    std::optional<WholeNumberFault> fault;
};
WholeNumberText readWholeNumber(const QString& text, std::int32_t least, std::int32_t most);
// Commas are ignored anywhere; empty text is 0. Throws InvalidIntegerError
// (naming the text without its commas) when the rest is not a 32-bit whole
// number.
std::int32_t ParseAmount(const QString& text);
