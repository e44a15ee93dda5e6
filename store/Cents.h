// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Money exact to the cent. Published dividends carry halves and tenths
// ("319,882.5"), so the register keeps each one as a whole number of cents
// and every sum of them is an integer sum: no double ever holds an amount.
//
// Cents is its own type, not a bare integer, so that a count of cents can
// never be mistaken for whole currency units (the check window's dividends
// and the stake per bet are whole units). The only way from units to cents
// is fromUnits().
//
// A sum of many amounts (a back-test's stake and winnings over every draw,
// each the price of millions of bets) can pass 64 bits; CentsSum carries
// such sums in 128 bits, which no sum the program makes can fill: the
// largest is the stake of every draw of a back-test, below 2^100 even for
// 2^64 draws of the largest list at the largest stake.
#include <cstdint>
#include <limits>

__extension__ using CentsSum = __int128;

class Cents {
public:
    constexpr Cents() = default;

    static constexpr Cents fromCents(std::int64_t cents) { return Cents(cents); }
    // Whole currency units (a check-window dividend, a stake): times 100.
    static constexpr Cents fromUnits(std::int64_t units) { return Cents(units * kPerUnit); }

    constexpr std::int64_t count() const { return m_cents; }
    // Whether the amount has no cents part ("8,000,000", not "1,234.05").
    constexpr bool isWholeUnits() const { return m_cents % kPerUnit == 0; }

    // A sum the caller has bounded (see CentsSum for sums it cannot bound).
    constexpr Cents& operator+=(Cents other)
    {
        m_cents += other.m_cents;
        return *this;
    }

    // Spelled out rather than <=>: moc reads this header too and cannot
    // parse <compare>.
    friend constexpr bool operator==(Cents a, Cents b) { return a.m_cents == b.m_cents; }
    friend constexpr bool operator!=(Cents a, Cents b) { return a.m_cents != b.m_cents; }
    friend constexpr bool operator<(Cents a, Cents b) { return a.m_cents < b.m_cents; }
    friend constexpr bool operator>(Cents a, Cents b) { return a.m_cents > b.m_cents; }
    friend constexpr bool operator<=(Cents a, Cents b) { return a.m_cents <= b.m_cents; }
    friend constexpr bool operator>=(Cents a, Cents b) { return a.m_cents >= b.m_cents; }

    static constexpr std::int64_t kPerUnit = 100;

private:
    constexpr explicit Cents(std::int64_t cents)
        : m_cents(cents)
    {
    }

    std::int64_t m_cents = 0;
};

// The largest dividend per bet the register takes: the largest whole
// dividend earlier releases stored (2,147,483,647), so every one of them
// carries over unchanged.
inline constexpr Cents kMaxDividend = Cents::fromUnits(std::numeric_limits<std::int32_t>::max());
