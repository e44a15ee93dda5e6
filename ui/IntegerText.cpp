// SPDX-License-Identifier: GPL-3.0-or-later
#include "IntegerText.h"

// what() carries the message as UTF-8, while m_text keeps the text exactly as given.
InvalidIntegerError::InvalidIntegerError(const QString& text)
    : std::runtime_error(QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString())
    , m_text(text)
{
}

std::optional<std::int32_t> tryToInt(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    // Refuses "", blanks alone and a lone sign.
    if (i == text.size())
        return std::nullopt;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
        // The limit is one above INT32_MAX so that "-2147483648" can pass. Checking after each
        // digit also keeps a very long number from overflowing the 64-bit value.
        if (value > std::int64_t { 2147483648 })
            return std::nullopt;
    }
    if (negative)
        value = -value;
    // Here 2147483648 without a minus is refused; the negative side cannot go below INT32_MIN.
    if (value > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::int32_t toIntOrThrow(const QString& text)
{
    if (auto v = tryToInt(text))
        return *v;
    throw InvalidIntegerError(text);
}
