// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "存入記錄" of the result window: the checked draw (number, date, seven
// numbers, seven dividends) written into the register of past draws. The
// plan is made here without widgets; the window asks the question the plan
// calls for, then carries it out.
//
// A draw number may be stored more than once (the register never forbade
// it). Among the rows of that number, one holding the same seven numbers
// is updated; otherwise the first of them is the one offered for
// replacement, and the others stay as they are.
#include "AwardDividends.h"
#include "AwardTable.h"
#include "DrawCheck.h"

#include <array>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

class orvelDatabase;

struct DrawToStore {
    std::int32_t no = 0;
    DateTime date = kNoDateTime;
    // The draw as the check window holds it: 0 where nothing was picked.
    Draw draw;
    // The dividend boxes as read, in class order.
    std::array<std::int32_t, kPrizeClassCount> dividends {};
};

struct DrawStoreRefusal {
    // NumberOutOfRange: a number that is not one of the game's (isGameNumber),
    // the rule every stored draw answers to; DrawIncomplete: a number not
    // picked (0).
    enum class Kind { NotADrawNo, DrawIncomplete, NumberOutOfRange, NegativeDividend, RegisterFull };
    Kind kind;
    PrizeClass prizeClass = PrizeClass::None; // NegativeDividend: which box
    // DrawIncomplete, NumberOutOfRange: which of the seven numbers, 0 to 5
    // for the main numbers and kSpecialPosition for the special one.
    int position = -1;
    static constexpr int kSpecialPosition = kBetSize;
    friend bool operator==(const DrawStoreRefusal&, const DrawStoreRefusal&) = default;
};

struct DrawStorePlan {
    enum class Action {
        AddRow, // the number is not stored yet
        UpdateDateAndDividends, // a row of that number holds the same numbers
        AskToReplace, // the rows of that number hold other numbers
    };
    Action action = Action::AddRow;
    // The row that is updated or offered for replacement.
    std::optional<StoredAward> existing;
    // The record as it will be stored (for an update: the stored numbers,
    // in their stored order, with the new date and dividends).
    Award record;
};

// The dividend of a check-window box as the register keeps it. The check
// window's boxes start at "0" and count an empty box as 0, so a 0 there
// says nothing more than "not typed": it is stored as unknown, like a class
// that nobody won in a results file. Only a dividend above 0 is known.
// The check window's dividends are whole units; the register's are cents.
Dividend registerDividend(std::int32_t typed);

std::variant<DrawStoreRefusal, DrawStorePlan> planDrawStore(const std::vector<StoredAward>& stored,
                                                            const DrawToStore& checked);

// Writes the plan (AddRow appends; the others rewrite `existing`) and
// commits; rolls back and rethrows on failure. Returns the row's id, or
// none when the row to rewrite is no longer stored.
std::optional<RecordId> carryOutDrawStore(orvelDatabase& db, const DrawStorePlan& plan);
