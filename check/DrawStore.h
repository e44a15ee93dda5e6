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
#include "DrawNumber.h"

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

// What storing a checked draw over a stored row would change among the
// values the row already knows. A value the row does not know yet is
// filled without a word; a known one is only replaced when the player
// agrees. A date counts by its day: the check window's time of day is
// not news.
struct KnownValueChanges {
    struct Date {
        DateTime stored;
        DateTime checked;
        friend bool operator==(const Date&, const Date&) = default;
    };
    struct DividendChange {
        PrizeClass prizeClass;
        Dividend stored; // known
        Dividend checked; // another amount, or unknown
        friend bool operator==(const DividendChange&, const DividendChange&) = default;
    };
    std::optional<Date> date;
    std::vector<DividendChange> dividends; // in class order
    bool empty() const { return !date && dividends.empty(); }
    friend bool operator==(const KnownValueChanges&, const KnownValueChanges&) = default;
};

// The known date and dividends of `stored` that storing `checked`'s would
// replace (the numbers are not compared).
KnownValueChanges knownValueChanges(const Award& stored, const Award& checked);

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
    // What `record` would replace of what `existing` knows. When it is not
    // empty the player is asked first, whatever the action.
    KnownValueChanges changes;
    // For an update the player declines: the stored row with only its
    // unknown values filled in from the check.
    Award keepKnown;
    // The register's newest draw numbered by year, when the checked number
    // breaks that numbering (yearNumberingDoubt): the player is asked
    // before anything else, and a no stores nothing.
    std::optional<std::int32_t> notYearNumbered;
};

// The dividend of a check-window box as the register keeps it. The check
// window's boxes start at "0" and count an empty box as 0, so a 0 there
// says nothing more than "not typed": it is stored as unknown, like a class
// that nobody won in a results file. Only a dividend above 0 is known.
// The check window's dividends are whole units; the register's are cents.
Dividend registerDividend(std::int32_t typed);

std::variant<DrawStoreRefusal, DrawStorePlan> planDrawStore(const std::vector<StoredAward>& stored,
                                                            const DrawToStore& checked);

// What is left to write once the player has answered the question about
// `plan.changes` (or was not asked: replaceKnown true). Declined, an
// update fills in only what the row did not know, and a replacement of
// other numbers writes nothing. Nothing either when the row would stay as
// it is stored.
std::optional<DrawStorePlan> answeredPlan(const DrawStorePlan& plan, bool replaceKnown);

// Writes the plan (AddRow appends; the others rewrite `existing`) and
// commits; rolls back and rethrows on failure. Returns the row's id, or
// none when the row to rewrite is no longer stored.
std::optional<RecordId> carryOutDrawStore(orvelDatabase& db, const DrawStorePlan& plan);
