// SPDX-License-Identifier: GPL-3.0-or-later
#include "AmountFormat.h"

#include "IntegerText.h"

#include <QList>

#include <algorithm>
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

QString FormatCents(CentsSum cents)
{
    // The magnitude of the lowest value does not fit, so work unsigned.
    __extension__ using Unsigned = unsigned __int128;
    const bool negative = cents < 0;
    const Unsigned magnitude =
        negative ? Unsigned(0) - static_cast<Unsigned>(cents) : static_cast<Unsigned>(cents);
    Unsigned whole = magnitude / 100;
    const auto fraction = static_cast<int>(magnitude % 100);
    QString digits;
    do {
        digits.prepend(QLatin1Char(static_cast<char>('0' + static_cast<int>(whole % 10))));
        whole /= 10;
    } while (whole != 0);
    QString text = CommaGroup(digits);
    if (fraction != 0) {
        text += QLatin1Char('.');
        text += QLatin1Char(static_cast<char>('0' + fraction / 10));
        if (fraction % 10 != 0)
            text += QLatin1Char(static_cast<char>('0' + fraction % 10));
    }
    return negative ? QLatin1Char('-') + text : text;
}

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The full-width forms of ASCII (U+FF01 to U+FF5E) and the ideographic
// space, as a Chinese input method types them.
bool isFullWidth(QChar c)
{
    return (c.unicode() >= 0xFF01 && c.unicode() <= 0xFF5E) || c.unicode() == 0x3000;
}

// The digits of the whole part, commas taken out by the rule; empty when
// the part is not digits and commas as the rule allows them.
QString wholeDigits(QStringView part, CommaRule commas)
{
    QString digits;
    if (commas == CommaRule::InThrees && part.contains(QLatin1Char(','))) {
        const QList<QStringView> groups = part.split(QLatin1Char(','));
        for (qsizetype i = 0; i < groups.size(); ++i) {
            const QStringView g = groups[i];
            if (g.isEmpty() || g.size() > 3 || (i > 0 && g.size() != 3)
                || !std::all_of(g.begin(), g.end(), isDigit))
                return {};
            digits += g;
        }
        return digits;
    }
    for (QChar c : part) {
        if (isDigit(c))
            digits += c;
        else if (c != QLatin1Char(','))
            return {};
    }
    return digits;
}

} // namespace

CentsText ParseCents(QStringView text, CommaRule commas, std::int64_t mostCents)
{
    text = text.trimmed();
    if (std::any_of(text.begin(), text.end(), isFullWidth))
        return { 0, CentsTextFault::FullWidth };
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative || text.startsWith(QLatin1Char('+')))
        text = text.mid(1);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const QStringView whole = point < 0 ? text : text.left(point);
    const QStringView decimals = point < 0 ? QStringView() : text.mid(point + 1);
    const QString digits = wholeDigits(whole, commas);
    if (digits.isEmpty() || (point >= 0 && decimals.isEmpty())
        || !std::all_of(decimals.begin(), decimals.end(), isDigit))
        return { 0, CentsTextFault::NotAnAmount };
    // Leading zeros count for nothing; more digits than the largest amount
    // has make it too large, however they read.
    const std::int64_t mostUnits = mostCents / 100;
    std::int64_t units = 0;
    for (QChar c : digits) {
        units = units * 10 + (c.unicode() - '0');
        if (units > mostUnits)
            break;
    }
    const bool any = units != 0
        || std::any_of(decimals.begin(), decimals.end(), [](QChar c) { return c != QLatin1Char('0'); });
    if (negative && any)
        return { 0, CentsTextFault::Negative };
    if (decimals.size() > 2)
        return { 0, CentsTextFault::TooManyDecimals };
    if (units > mostUnits)
        return { 0, CentsTextFault::TooLarge };
    std::int64_t cents = units * 100;
    if (!decimals.isEmpty())
        cents += (decimals[0].unicode() - '0') * 10 + (decimals.size() > 1 ? decimals[1].unicode() - '0' : 0);
    if (cents > mostCents)
        return { 0, CentsTextFault::TooLarge };
    return { cents, std::nullopt };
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

WholeNumberText readWholeNumber(const QString& text, std::int32_t least, std::int32_t most)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return { 0, WholeNumberFault::Empty };
    try {
        const std::int32_t value = ParseAmount(trimmed);
        if (value < least || value > most)
            return { value, WholeNumberFault::OutOfRange };
        return { value, std::nullopt };
    } catch (const InvalidIntegerError&) {
        const bool sign = trimmed.front() == QLatin1Char('-') || trimmed.front() == QLatin1Char('+');
        const QString digits = sign ? trimmed.mid(1) : trimmed;
        const bool tooLong = isAmountInput(digits)
            && std::any_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); });
        return { 0, tooLong ? WholeNumberFault::OutOfRange : WholeNumberFault::NotWhole };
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
