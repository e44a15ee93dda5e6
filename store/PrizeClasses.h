// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The prize classes of the game, in one table: which hits win each class,
// where its dividend is stored, what the windows call it, where the check
// window's prize panel shows it and which field of the old file format
// holds it. The check, the record layout, the result window's panel, the
// dividend window, the printed prize table, the draw-file import and the
// old-format reader all walk this table, so they cannot disagree.
//
// Adding a class:
//  1. Add its name to PrizeClass, before None, at its place in the order
//     (best class first: the check gives a bet the first row it meets).
//  2. Add its row to kPrizeClassTable at the same place.
//  3. Add its stored column: an `std::int32_t` member to Config and a
//     `Dividend` member to Award (Records.h) named as the row's column, and
//     a new schema version in SchemaHistory.cpp that adds the two columns to
//     existing files (the versions there are frozen history; never edit
//     them).
//  4. Mention the class where the help pages list the classes
//     (ui/help/topic1.html).
// Everything else (the panel's boxes "c<key>", "g<key>", "a<key>", the grids'
// class columns, the import's column names, the messages) follows from the
// row. The static_asserts below the table catch a row that contradicts
// another.
#include "GameRules.h"
#include "Records.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The underlying value is the row of the class in kPrizeClassTable, which
// is the order in which classes are always processed (counted, priced,
// stored, shown in lists).
enum class PrizeClass : std::uint8_t {
    Six,
    FiveSpecial,
    Five,
    FourSpecial,
    Four,
    ThreeSpecial,
    Three,
    None,
};

// Where a class sits in the check window's prize panel: the panel holds
// blocks side by side, each with the captions "中獎字數", "注數", "每注派彩",
// "金額" in row 0 and one row per class under them.
struct PrizePanelPlace {
    int block = 0; // 0 = leftmost
    int row = 0; // from 1
};

struct PrizeClassRow {
    PrizeClass prizeClass;
    // The main numbers a bet must hit, exactly (a count above six, which
    // only duplicate numbers can produce, wins nothing).
    int mainHits;
    // Whether the bet must also hit the special number. A row that does not
    // need it is also won with it, unless an earlier row takes that bet.
    bool needsSpecial;
    // 6, 55, 5, ...: the suffix of the class's boxes and stored column.
    int key;
    // "5.5個字" (UTF-8): the "中獎字數" cell, the lists' column captions,
    // the messages about its dividend.
    std::string_view label;
    // "二獎": the class's name in published results tables, which the
    // draw-file import accepts as a column heading ("二獎派彩", ...). The
    // import also takes "division<N>prize" with N the row's place from 1.
    std::string_view prizeName;
    // The stored dividend column of the Config and the Award table ("g55").
    std::string_view column;
    std::int32_t Config::*configDividend; // the check window's dividend
    Dividend Award::*awardDividend; // a past draw's dividend (may be unknown)
    PrizePanelPlace panel;
    // The Config field of the old file format that holds the dividend; empty
    // when the old files never had the class (the dividend then reads 0).
    std::string_view legacyField;
};

// Best class first. Columns: class, main hits, special needed, key, label,
// prize name, stored column, Config field, Award field, panel {block, row},
// old-format field.
inline constexpr std::array kPrizeClassTable {
    PrizeClassRow {
        PrizeClass::Six, 6, false, 6, "6個字", "頭獎", "g6", &Config::g6, &Award::g6, { 0, 1 }, "g6" },
    PrizeClassRow { PrizeClass::FiveSpecial,
                    5,
                    true,
                    55,
                    "5.5個字",
                    "二獎",
                    "g55",
                    &Config::g55,
                    &Award::g55,
                    { 1, 1 },
                    "g55" },
    PrizeClassRow {
        PrizeClass::Five, 5, false, 5, "5個字", "三獎", "g5", &Config::g5, &Award::g5, { 0, 2 }, "g5" },
    PrizeClassRow { PrizeClass::FourSpecial,
                    4,
                    true,
                    45,
                    "4.5個字",
                    "四獎",
                    "g45",
                    &Config::g45,
                    &Award::g45,
                    { 1, 2 },
                    "g45" },
    PrizeClassRow {
        PrizeClass::Four, 4, false, 4, "4個字", "五獎", "g4", &Config::g4, &Award::g4, { 0, 3 }, "g4" },
    PrizeClassRow { PrizeClass::ThreeSpecial,
                    3,
                    true,
                    35,
                    "3.5個字",
                    "六獎",
                    "g35",
                    &Config::g35,
                    &Award::g35,
                    { 1, 3 },
                    "g35" },
    PrizeClassRow {
        PrizeClass::Three, 3, false, 3, "3個字", "七獎", "g3", &Config::g3, &Award::g3, { 0, 4 }, "g3" },
};

inline constexpr std::size_t kPrizeClassCount = kPrizeClassTable.size();

inline constexpr std::array<PrizeClass, kPrizeClassCount> kPrizeClasses = [] {
    std::array<PrizeClass, kPrizeClassCount> out {};
    for (std::size_t i = 0; i < kPrizeClassCount; ++i)
        out[i] = kPrizeClassTable[i].prizeClass;
    return out;
}();

// The dividend fields of a past draw in the order of the classes: the one
// list every place that reads, writes or lists them walks.
inline constexpr std::array<Dividend Award::*, kPrizeClassCount> kAwardDividendFields = [] {
    std::array<Dividend Award::*, kPrizeClassCount> out {};
    for (std::size_t i = 0; i < kPrizeClassCount; ++i)
        out[i] = kPrizeClassTable[i].awardDividend;
    return out;
}();

// The row of a class; nullptr for PrizeClass::None.
constexpr const PrizeClassRow* prizeClassRow(PrizeClass c)
{
    const auto at = static_cast<std::size_t>(c);
    return at < kPrizeClassCount ? &kPrizeClassTable[at] : nullptr;
}

// The row's key (6, 55, ...); 0 for PrizeClass::None.
constexpr int prizeClassKey(PrizeClass c)
{
    const PrizeClassRow* row = prizeClassRow(c);
    return row ? row->key : 0;
}

// The row's label ("6個字", "5.5個字", ...); empty for PrizeClass::None.
constexpr std::string_view prizeClassLabel(PrizeClass c)
{
    const PrizeClassRow* row = prizeClassRow(c);
    return row ? row->label : std::string_view();
}

namespace prize_detail {

inline constexpr int kMostMainHits = [] {
    int most = 0;
    for (const PrizeClassRow& r : kPrizeClassTable)
        most = r.mainHits > most ? r.mainHits : most;
    return most;
}();

// The class of every (hits, special hit) up to the most hits a class asks
// for, at [hits * 2 + special], read off the table once: the check asks it
// for every bet.
inline constexpr std::array<PrizeClass, (kMostMainHits + 1)* 2> kClassOfHits = [] {
    std::array<PrizeClass, (kMostMainHits + 1) * 2> out {};
    for (int h = 0; h <= kMostMainHits; ++h) {
        for (int s = 0; s < 2; ++s) {
            PrizeClass c = PrizeClass::None;
            for (const PrizeClassRow& r : kPrizeClassTable) {
                if (r.mainHits == h && (s == 1 || !r.needsSpecial)) {
                    c = r.prizeClass;
                    break;
                }
            }
            out[static_cast<std::size_t>(h * 2 + s)] = c;
        }
    }
    return out;
}();

// "g" followed by the key's digits.
constexpr bool columnMatchesKey(const PrizeClassRow& r)
{
    if (r.column.size() < 2 || r.column[0] != 'g')
        return false;
    int key = 0;
    for (std::size_t i = 1; i < r.column.size(); ++i) {
        if (r.column[i] < '0' || r.column[i] > '9')
            return false;
        key = key * 10 + (r.column[i] - '0');
    }
    return key == r.key;
}

constexpr bool rowsAgree()
{
    for (std::size_t i = 0; i < kPrizeClassCount; ++i) {
        const PrizeClassRow& r = kPrizeClassTable[i];
        if (static_cast<std::size_t>(r.prizeClass) != i || !columnMatchesKey(r) || r.panel.block < 0
            || r.panel.row < 1 || r.mainHits < 0 || r.label.empty())
            return false;
        for (std::size_t j = 0; j < i; ++j) {
            const PrizeClassRow& o = kPrizeClassTable[j];
            if (o.key == r.key || o.configDividend == r.configDividend || o.awardDividend == r.awardDividend
                || o.label == r.label || o.prizeName == r.prizeName
                || (o.panel.block == r.panel.block && o.panel.row == r.panel.row))
                return false;
        }
    }
    return true;
}

} // namespace prize_detail

// The game's rule that fewer hits than kLeastWinningHits win nothing is the
// table's lowest class: a row for fewer hits, or no row for that many,
// must change the rule with it.
static_assert(
    [] {
        int fewest = kPrizeClassTable[0].mainHits;
        for (const PrizeClassRow& r : kPrizeClassTable)
            fewest = r.mainHits < fewest ? r.mainHits : fewest;
        return fewest;
    }() == kLeastWinningHits,
    "the lowest prize class and kLeastWinningHits (GameRules.h) disagree");

// The class a bet wins with `hits` main numbers and the special number hit
// or not: the first row of the table, best first, whose hits it has. Fewer
// hits than the lowest class's, or more than six (only duplicate numbers
// give those), win nothing.
constexpr PrizeClass prizeClassOf(int hits, bool specialHit)
{
    if (hits < 0 || hits > prize_detail::kMostMainHits)
        return PrizeClass::None;
    return prize_detail::kClassOfHits[static_cast<std::size_t>(hits * 2 + (specialHit ? 1 : 0))];
}

static_assert(static_cast<std::size_t>(PrizeClass::None) == kPrizeClassCount,
              "one row per named class, in the enum's order");
static_assert(
    prize_detail::rowsAgree(),
    "each row names its own class, key, column (\"g\" + key), fields, label, prize name and panel place");
// Every row can be won: no earlier row takes the bets it describes.
static_assert(
    [] {
        for (const PrizeClassRow& r : kPrizeClassTable) {
            if (prizeClassOf(r.mainHits, r.needsSpecial) != r.prizeClass)
                return false;
        }
        return true;
    }(),
    "a row is shadowed by an earlier one: put the class that needs the special number first");
