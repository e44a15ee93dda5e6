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
    if (n < 0) // the digits of the magnitude, kept unsigned so the least value has one
        return QLatin1Char('-') + CommaGroup(QString::number(0ULL - static_cast<unsigned long long>(n)));
    return CommaGroup(QString::number(n));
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
    return CommaGroup(QString::number(whole)) + QLatin1Char('.') + QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0'));
}

std::int32_t ParseAmount(const QString& text)
{
    if (text.isEmpty())
        return 0;
    QString rest = text;
    rest.remove(QLatin1Char(','));
    return toIntOrThrow(rest);
}
