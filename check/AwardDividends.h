// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The seven dividends a past draw may carry, reached by prize class so that
// every place that lists, edits or stores them walks the classes in the one
// order they are always shown in.
#include "AmountFormat.h"
#include "DrawCheck.h"

#include <QString>

#include <array>
#include <optional>

using AwardDividends = std::array<Dividend, kPrizeClassCount>;

// The Award field of the class (&Award::g6 for PrizeClass::Six, ...);
// nullptr for PrizeClass::None.
Dividend Award::*awardDividendField(PrizeClass c);
AwardDividends dividendsOf(const Award& a);
// A past draw's seven numbers as every message writes them: "1, 2, 3, 4, 5,
// 6 -- 7" (the six main numbers as stored, then the special number).
QString drawNumbersText(const Award& a);
void setDividends(Award& a, const AwardDividends& dividends);

// A dividend box where empty means unknown: an amount exact to the cent,
// commas ignored wherever they stand (as in every amount box), from 0 to
// kMaxDividend. A box that holds anything else keeps its text, and the
// problem says why it is refused.
using DividendProblem = CentsTextFault;
struct OptionalDividendReading {
    Dividend value;
    std::optional<DividendProblem> problem;
};
OptionalDividendReading readOptionalDividend(const QString& text);

// The box text of a dividend: its amount with the decimals it has
// ("319,882.5"), or empty when unknown.
QString dividendText(const Dividend& d);
