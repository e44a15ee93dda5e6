// SPDX-License-Identifier: GPL-3.0-or-later
#include "AwardDividends.h"

#include "AmountFormat.h"

Dividend Award::*awardDividendField(PrizeClass c)
{
    const PrizeClassRow* row = prizeClassRow(c);
    return row ? row->awardDividend : nullptr;
}

QString drawNumbersText(const Award& a)
{
    return QStringLiteral("%1, %2, %3, %4, %5, %6 -- %7")
        .arg(a.m1)
        .arg(a.m2)
        .arg(a.m3)
        .arg(a.m4)
        .arg(a.m5)
        .arg(a.m6)
        .arg(a.special);
}

AwardDividends dividendsOf(const Award& a)
{
    AwardDividends out;
    for (std::size_t i = 0; i < kPrizeClassCount; ++i)
        out[i] = a.*kAwardDividendFields[i];
    return out;
}

void setDividends(Award& a, const AwardDividends& dividends)
{
    for (std::size_t i = 0; i < kPrizeClassCount; ++i)
        a.*kAwardDividendFields[i] = dividends[i];
}

OptionalDividendReading readOptionalDividend(const QString& text)
{
    // Blanks alone count as empty: a box cleared with the space bar still
    // means "not known", never 0.
    if (text.trimmed().isEmpty())
        return {};
    const CentsText read = ParseCents(text, CommaRule::Anywhere, kMaxDividend.count());
    if (read.fault)
        return { std::nullopt, read.fault };
    return { Cents::fromCents(read.cents), std::nullopt };
}

QString dividendText(const Dividend& d)
{
    return d ? FormatCents(d->count()) : QString();
}
