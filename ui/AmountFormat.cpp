// SPDX-License-Identifier: GPL-3.0-or-later
#include "AmountFormat.h"

#include "IntegerText.h"

#include <cmath>

QString CommaGroup(const QString& digits)
{
    if (digits.size() < 4)
        return digits;
    return CommaGroup(digits.left(digits.size() - 3)) + QLatin1Char(',') + digits.right(3);
}

QString CountText(long long n)
{
    return FormatWholeAmount(n);
}

QString FormatAmount(double x)
{
    if (x > -0.0001 && x < 0.0001)
        return QStringLiteral("0");
    if (x > 1e14 || x < -1e14)
        return QStringLiteral("NAN");
    if (x < 0)
        return QLatin1Char('-') + FormatAmount(-x);
    const double i = std::floor(x);
    // The 0.0001 keeps a fraction stored a little below its written value
    // (3.05 held as 3.04999...) at the thousandths that were written.
    const auto t = static_cast<long long>((x - i + 0.0001) * 1000);
    const long long h = (t + 5) / 10;
    const auto whole = static_cast<long long>(i);
    if (h == 0)
        return CommaGroup(QString::number(whole));
    if (h == 100)
        return CommaGroup(QString::number(whole + 1));
    return CommaGroup(QString::number(whole)) + QLatin1Char('.')
        + QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0'));
}

QString FormatWholeAmount(std::int64_t x)
{
    if (x >= 0)
        return CommaGroup(QString::number(x));
    // The magnitude of the lowest value does not fit a signed 64-bit number.
    return QLatin1Char('-') + CommaGroup(QString::number(0 - static_cast<std::uint64_t>(x)));
}

bool isAmountInput(const QString& text)
{
    for (const QChar c : text) {
        if (c != QLatin1Char(',') && (c < QLatin1Char('0') || c > QLatin1Char('9')))
            return false;
    }
    return true;
}

QString halfWidthAmountInput(const QString& text)
{
    // The full-width forms sit at their ASCII code plus 0xFEE0. Letters are
    // left full-width on purpose: they are no amount either way, and the
    // refusal then names them as the user typed them.
    constexpr char16_t kFullWidthOffset = 0xFEE0;
    QString out = text;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (u < kFullWidthOffset + u'+' || u > kFullWidthOffset + u'9')
            continue;
        const auto ascii = static_cast<char16_t>(u - kFullWidthOffset);
        if ((ascii >= u'0' && ascii <= u'9') || ascii == u',' || ascii == u'.' || ascii == u'-'
            || ascii == u'+')
            c = QChar(ascii);
    }
    return out;
}

QString regroupAmount(const QString& text)
{
    if (text.isEmpty())
        return {};
    try {
        return FormatWholeAmount(ParseAmount(text));
    } catch (const InvalidIntegerError&) {
        return {};
    }
}

std::int32_t ParseAmount(const QString& text)
{
    if (text.isEmpty())
        return 0;
    QString rest = text;
    rest.remove(QLatin1Char(','));
    return toIntOrThrow(rest);
}
