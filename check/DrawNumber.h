// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Draw numbers as the player types them: the one reading every draw number
// box applies before its number is checked against or stored, and the test
// of a number that breaks the register's numbering by year. No widgets here;
// the windows choose the words.
//
// Draws are numbered by year: the year's last two digits, then three for
// the draw within the year (24123 is the 123rd draw of 2024), the form the
// results files give them (DrawFileParser). Numbers then grow with time,
// so the register's largest such number is its newest draw. A plain number
// below 1000 beside them (the "999" a new database starts with, or a draw
// typed without its year) would be listed before every draw of the
// register and matched with none of them: most likely a slip, so it is
// asked about. It is not refused, since a register may be typed with plain
// numbers throughout.
#include "AwardTable.h"
#include "Records.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <span>

class orvelDatabase;

// Draws numbered by year: yy * kDrawsPerYear + the draw within the year.
inline constexpr int kDrawsPerYear = 1000;
inline constexpr int kLastDrawInYear = kDrawsPerYear - 1;
// The 999th draw of a year ending in 99.
inline constexpr int kLastYearDrawNo = 99 * kDrawsPerYear + kLastDrawInYear;

// A number of the year form with a year from 01 to 99 and a draw from 1 to
// 999 within it. (Draws of a year ending in 00 read as plain numbers.)
constexpr bool isYearDrawNo(long long no)
{
    return no > kDrawsPerYear && no <= kLastYearDrawNo && no % kDrawsPerYear != 0;
}

// A draw number too small to carry a year.
constexpr bool isPlainDrawNo(long long no)
{
    return no >= kFirstDrawNo && no < kDrawsPerYear;
}

enum class DrawNoFault {
    Missing, // nothing but blanks
    NotWhole, // not a 32-bit whole number (IntegerText's rule)
    OutOfRange, // a whole number that is no draw number (isDrawNo)
};

struct DrawNoReading {
    std::int32_t no = 0;
    std::optional<DrawNoFault> fault;
};

DrawNoReading readDrawNo(const QString& text);

// The register's newest draw numbered by year (its largest such number),
// none when it holds none.
std::optional<std::int32_t> newestYearDrawNo(std::span<const StoredAward> draws);
std::optional<std::int32_t> newestYearDrawNo(orvelDatabase& db);

// The newest draw to name when `no` breaks the numbering by year: `no` is
// a plain number and the register holds draws numbered by year. None when
// `no` goes with the register.
std::optional<std::int32_t> yearNumberingDoubt(std::int32_t no, std::optional<std::int32_t> newestYearNo);
