// SPDX-License-Identifier: GPL-3.0-or-later
#include "AwardDividends.h"

#include "AmountFormat.h"

#include <QStringList>

// Carries a draw's dividends between the award's separate fields, an array in prize class order
// and the text of edit boxes; an unknown dividend stays an empty optional throughout, distinct
// from 0.
Dividend Award::*awardDividendField(PrizeClass c)
{
    const PrizeClassRow* row = prizeClassRow(c);
    return row ? row->awardDividend : nullptr;
}

QString drawNumbersText(const Award& a)
{
    QStringList main;
    for (const int n : a.numbers())
        main << QString::number(n);
    return main.join(QStringLiteral(", ")) + QStringLiteral(" -- ") + QString::number(a.special);
}

AwardDividends dividendsOf(const Award& a)
{
    AwardDividends out;
    for (std::size_t i = 0; i < kPrizeClassCount; ++i)
        out[i] = a.*kAwardDividendFields[i];
    return out;
}

// Overwrites the field of every class, so an empty entry erases a dividend known before; to change
// one, start from dividendsOf.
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
    // Blank and refused text both leave the value empty; only the problem tells them apart.
    if (read.fault)
        return { std::nullopt, read.fault };
    return { Cents::fromCents(read.cents), std::nullopt };
}

QString dividendText(const Dividend& d)
{
    // Tests presence, not amount: a known 0 is still formatted.
    return d ? FormatCents(d->count()) : QString();
}
