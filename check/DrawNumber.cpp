// SPDX-License-Identifier: GPL-3.0-or-later
#include "DrawNumber.h"

#include "IntegerText.h"

#include <algorithm>

DrawNoReading readDrawNo(const QString& text)
{
    // Blanks are tested before parsing so that an empty box gets its own fault instead of
    // NotWhole.
    if (text.trimmed().isEmpty())
        return { 0, DrawNoFault::Missing };
    const std::optional<std::int32_t> no = tryToInt(text);
    if (!no)
        return { 0, DrawNoFault::NotWhole };
    // The number is handed back with the fault, so the caller can still name what was typed.
    if (!isDrawNo(*no))
        return { *no, DrawNoFault::OutOfRange };
    return { *no, std::nullopt };
}

std::optional<std::int32_t> newestYearDrawNo(std::span<const StoredAward> draws)
{
    std::optional<std::int32_t> newest;
    for (const StoredAward& d : draws) {
        // Plain numbers are passed over: 999 beside 24123 gives 24123, and 999 alone gives none.
        if (isYearDrawNo(d.award.no))
            newest = std::max(newest.value_or(d.award.no), d.award.no);
    }
    return newest;
}

std::optional<std::int32_t> newestYearDrawNo(orvelDatabase& db)
{
    std::optional<std::int32_t> newest;
    AwardTable(db).scanByNo([&newest](const StoredAward& d) {
        if (isYearDrawNo(d.award.no))
            newest = std::max(newest.value_or(d.award.no), d.award.no);
    });
    return newest;
}

std::optional<std::int32_t> yearNumberingDoubt(std::int32_t no, std::optional<std::int32_t> newestYearNo)
{
    // With 24123 as the newest, 999 returns 24123, while 24124 returns none.
    if (!newestYearNo || !isPlainDrawNo(no))
        return std::nullopt;
    return newestYearNo;
}
