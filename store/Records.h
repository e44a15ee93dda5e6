// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The four record types the program keeps. Field names and widths are the
// ones the rest of the program (and the file's column names) use; the
// database layer checks the widths on the way in and out, so a value that
// does not fit is an error rather than a silently truncated number.
#include "Cents.h"
#include "Draw.h"
#include "GameRules.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// A bet's or a draw's six main numbers in the order stored. The records
// keep them as six fields because the file's columns are m1 to m6; code that
// goes over them takes them as one array through numbers() and setNumbers().
using SixNumbers = std::array<std::int8_t, kBetSize>;

namespace records_detail {
// The one spelling of the six fields, for both records that have them.
template <class Record>
SixNumbers numbersOf(const Record& r)
{
    return { r.m1, r.m2, r.m3, r.m4, r.m5, r.m6 };
}
template <class Record>
void setNumbersOf(Record& r, const SixNumbers& n)
{
    r.m1 = n[0];
    r.m2 = n[1];
    r.m3 = n[2];
    r.m4 = n[3];
    r.m5 = n[4];
    r.m6 = n[5];
}
} // namespace records_detail

// Seconds since 1970-01-01 00:00 UTC; converted to and from local calendar
// time only at the windows.
using DateTime = std::int64_t;
inline constexpr DateTime kNoDateTime = -1;

// Exactly one record: the main window's draw number and date, and the
// dividend per bet of each prize class (suffix = prize class key; the
// classes and their fields are listed in PrizeClasses.h).
struct Config {
    std::int32_t no = 0;
    DateTime resultDate = kNoDateTime;
    std::int32_t g6 = 0;
    std::int32_t g55 = 0;
    std::int32_t g5 = 0;
    std::int32_t g45 = 0;
    std::int32_t g4 = 0;
    std::int32_t g35 = 0;
    std::int32_t g3 = 0;
    // The stake per bet in whole currency units (the back-test's cost of one
    // bet in one draw).
    std::int32_t unitPrice = kDefaultUnitPrice;

    static constexpr std::int32_t kDefaultUnitPrice = 10;
    static constexpr std::int32_t kMinUnitPrice = 1;
    static constexpr std::int32_t kMaxUnitPrice = 1'000'000;

    friend bool operator==(const Config&, const Config&) = default;
};

// One bet: six numbers. Bets made by the program are six different numbers
// in ascending order.
struct MarkRecord {
    std::int8_t m1 = 0;
    std::int8_t m2 = 0;
    std::int8_t m3 = 0;
    std::int8_t m4 = 0;
    std::int8_t m5 = 0;
    std::int8_t m6 = 0;

    SixNumbers numbers() const { return records_detail::numbersOf(*this); }
    void setNumbers(const SixNumbers& n) { records_detail::setNumbersOf(*this, n); }

    friend bool operator==(const MarkRecord&, const MarkRecord&) = default;
};

// A dividend the register may not know: nothing is "unknown", which is not
// the same as 0 (a class nobody won pays nothing to nobody, and tables of
// results then leave it empty or write 0). Exact to the cent, from 0 to
// kMaxDividend.
using Dividend = std::optional<Cents>;

// One past draw. The number carries the year ("24123": the 123rd draw of
// 2024); a register typed with plain numbers keeps them.
struct Award {
    std::int32_t no = 0;
    std::int8_t m1 = 0;
    std::int8_t m2 = 0;
    std::int8_t m3 = 0;
    std::int8_t m4 = 0;
    std::int8_t m5 = 0;
    std::int8_t m6 = 0;
    std::int8_t special = 0;
    // The draw's date (as Config::resultDate), kNoDateTime when unknown.
    DateTime drawDate = kNoDateTime;
    // The dividend per bet of each prize class (as Config's, but in cents).
    Dividend g6;
    Dividend g55;
    Dividend g5;
    Dividend g45;
    Dividend g4;
    Dividend g35;
    Dividend g3;

    SixNumbers numbers() const { return records_detail::numbersOf(*this); }
    void setNumbers(const SixNumbers& n) { records_detail::setNumbersOf(*this, n); }
    // The main numbers, then the special number: the order the register's
    // columns and the history check's markers follow.
    std::array<std::int8_t, kDrawSize> numbersWithSpecial() const
    {
        return { m1, m2, m3, m4, m5, m6, special };
    }

    friend bool operator==(const Award&, const Award&) = default;
};

// A stored draw as the checks take it.
inline Draw drawOf(const Award& a)
{
    return Draw { a.numbers(), a.special };
}

// The draw numbers a draw may be given, typed ("加期") or imported: draws
// are counted from 1, and the record keeps the number in 32 bits (the
// main window's draw number is as wide). Draws stored with other numbers
// (earlier releases took any 16-bit number) are still listed and checked.
inline constexpr int kFirstDrawNo = 1;
inline constexpr int kLastDrawNo = INT32_MAX;
constexpr bool isDrawNo(long long no)
{
    return no >= kFirstDrawNo && no <= kLastDrawNo;
}

// The game's numbers fit the records' 8-bit number fields.
static_assert(kLastGameNumber <= INT8_MAX);

// The backup settings, one record.
struct BackupRecord {
    DateTime lastBackupDate = kNoDateTime;
    bool everytime = false;
    bool everyday = false;
    std::int8_t lastBackup = 0;
    std::int8_t totalBackup = 0;
    std::string path;
    std::string path2;
    bool backupPath = false;
    bool backupPath2 = false;

    friend bool operator==(const BackupRecord&, const BackupRecord&) = default;
};
