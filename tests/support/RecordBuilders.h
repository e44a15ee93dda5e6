// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One builder for each record the tests write by hand: a bet, a past draw
// (with its date and dividends when a test needs them) and the numbers a
// check compares bets with. Numbers are taken as int and narrowed here, so
// the tests read as plain lists of numbers. Header-only: the logic tests and
// the window tests use the same builders.
#include "DrawCheck.h"
#include "DrawFileParser.h"
#include "Records.h"

#include <QDate>

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>

namespace recordbuilders {
inline std::int8_t number(int v)
{
    return static_cast<std::int8_t>(v);
}
} // namespace recordbuilders

// The bet of the six numbers a-f, in the order given.
inline MarkRecord bet(int a, int b, int c, int d, int e, int f)
{
    using recordbuilders::number;
    return { number(a), number(b), number(c), number(d), number(e), number(f) };
}

// A bet's six numbers in their order, to compare with a list.
inline std::array<int, 6> numbersOf(const MarkRecord& r)
{
    return { r.m1, r.m2, r.m3, r.m4, r.m5, r.m6 };
}

// Lets gtest print bets in failure messages.
inline void PrintTo(const MarkRecord& r, std::ostream* os)
{
    *os << int(r.m1) << ' ' << int(r.m2) << ' ' << int(r.m3) << ' ' << int(r.m4) << ' ' << int(r.m5) << ' '
        << int(r.m6);
}

// The bet of the six numbers from `first` up: first, first + 1, ... first + 5.
inline MarkRecord betFrom(int first)
{
    return bet(first, first + 1, first + 2, first + 3, first + 4, first + 5);
}

// Amounts as the tests write them: 8'000'000_units (whole currency units,
// as the check window's dividends are) or 31'988'250_cents.
constexpr Cents operator""_units(unsigned long long n)
{
    return Cents::fromUnits(static_cast<std::int64_t>(n));
}
constexpr Cents operator""_cents(unsigned long long n)
{
    return Cents::fromCents(static_cast<std::int64_t>(n));
}

// The past draw numbered no with main numbers a-f and the special number;
// no date and no dividends known.
inline Award draw(int no, int a, int b, int c, int d, int e, int f, int special)
{
    using recordbuilders::number;
    Award out;
    out.no = static_cast<std::int32_t>(no);
    out.m1 = number(a);
    out.m2 = number(b);
    out.m3 = number(c);
    out.m4 = number(d);
    out.m5 = number(e);
    out.m6 = number(f);
    out.special = number(special);
    return out;
}

// The past draw numbered no with the numbers from `first` up: main numbers
// first to first + 5, special number first + 6.
inline Award drawFrom(int no, int first)
{
    return draw(no, first, first + 1, first + 2, first + 3, first + 4, first + 5, first + 6);
}

// The draw with that date (kNoDateTime leaves it unknown).
inline Award dated(Award a, DateTime date)
{
    a.drawDate = date;
    return a;
}

// The draw with that day's date, stamped as a results file's date is read
// (an invalid QDate leaves it unknown).
inline Award dated(Award a, QDate date)
{
    return dated(a, drawDateStamp(date));
}

// The draw with the dividends of the seven classes, in the order shown
// (6, 5+, 5, 4+, 4, 3+, 3); an empty one is unknown. Written field by field
// rather than through the program's own class-to-field mapping, so a test
// of that mapping is not built with it.
inline Award withDividends(Award a, const std::array<Dividend, kPrizeClassCount>& dividends)
{
    Dividend* fields[] = { &a.g6, &a.g55, &a.g5, &a.g45, &a.g4, &a.g35, &a.g3 };
    // A new prize class needs its field here too.
    static_assert(sizeof(fields) / sizeof(fields[0]) == kPrizeClassCount);
    for (std::size_t i = 0; i < dividends.size(); ++i)
        *fields[i] = dividends[i];
    return a;
}

// The same with the dividends in whole units, as most tests write them.
using DividendUnits = std::array<std::optional<long long>, kPrizeClassCount>;
inline Award withDividendUnits(Award a, const DividendUnits& units)
{
    std::array<Dividend, kPrizeClassCount> dividends {};
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (units[i])
            dividends[i] = Cents::fromUnits(*units[i]);
    }
    return withDividends(a, dividends);
}

// The numbers a check compares bets with: main numbers a-f and the special
// number (0 where none was picked).
inline Draw drawnNumbers(int a, int b, int c, int d, int e, int f, int special)
{
    using recordbuilders::number;
    Draw out;
    out.main = { number(a), number(b), number(c), number(d), number(e), number(f) };
    out.special = static_cast<std::int16_t>(special);
    return out;
}
