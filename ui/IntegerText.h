// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text to whole number, as every box of the program converts it. One rule
// everywhere: optional leading blanks, an optional sign, decimal digits,
// nothing after them, and the value must fit in 32 bits.
#include <QString>

#include <cstdint>
#include <optional>
#include <stdexcept>

class InvalidIntegerError : public std::runtime_error {
public:
    explicit InvalidIntegerError(const QString& text);
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

std::optional<std::int32_t> tryToInt(const QString& text);
// Throws InvalidIntegerError with "'<text>' is not a valid integer value".
std::int32_t toIntOrThrow(const QString& text);
