// SPDX-License-Identifier: GPL-3.0-or-later
#include "DrawStore.h"

#include "orvelCursor.h"
#include "orvelDatabase.h"

#include <QDateTime>

#include <algorithm>

namespace {

// The special number is narrowed to 8 bits unchecked, so planDrawStore calls this only after its
// range checks.
Award recordOf(const DrawToStore& checked)
{
    Award a;
    a.no = checked.no;
    a.setNumbers(checked.draw.main);
    a.special = static_cast<std::int8_t>(checked.draw.special);
    a.drawDate = checked.date;
    for (std::size_t i = 0; i < kPrizeClassCount; ++i)
        a.*kAwardDividendFields[i] = registerDividend(checked.dividends[i]);
    return a;
}

// The seven numbers as the window shows them: the main numbers, then the
// special one.
std::array<int, kDrawSize> positions(const Draw& d)
{
    return { d.main[0], d.main[1], d.main[2], d.main[3], d.main[4], d.main[5], d.special };
}

bool sameDay(DateTime a, DateTime b)
{
    // Both stamps are turned into local dates, so 09:00 and 21:00 of one local day count as the
    // same.
    return QDateTime::fromSecsSinceEpoch(a).date() == QDateTime::fromSecsSinceEpoch(b).date();
}

// The stored row with the checked draw's date and dividends where it knew
// none, its known values as they were.
Award fillUnknown(const Award& stored, const Award& checked)
{
    Award out = stored;
    // The result starts as the stored row, so its numbers keep their stored order and a known date
    // is left alone.
    if (stored.drawDate == kNoDateTime)
        out.drawDate = checked.drawDate;
    AwardDividends dividends = dividendsOf(stored);
    const AwardDividends fromCheck = dividendsOf(checked);
    for (std::size_t i = 0; i < kPrizeClassCount; ++i) {
        if (!dividends[i])
            dividends[i] = fromCheck[i];
    }
    setDividends(out, dividends);
    return out;
}

} // namespace

KnownValueChanges knownValueChanges(const Award& stored, const Award& checked)
{
    KnownValueChanges changes;
    // An unknown stored date is no change, since filling it in replaces nothing.
    if (stored.drawDate != kNoDateTime && !sameDay(stored.drawDate, checked.drawDate))
        changes.date = KnownValueChanges::Date { stored.drawDate, checked.drawDate };
    const AwardDividends before = dividendsOf(stored);
    const AwardDividends after = dividendsOf(checked);
    for (std::size_t i = 0; i < kPrizeClassCount; ++i) {
        // A known dividend against an unknown one differs too: a stored 500 with a box at 0 is
        // listed as a change to unknown.
        if (before[i] && before[i] != after[i])
            changes.dividends.push_back({ kPrizeClasses[i], before[i], after[i] });
    }
    return changes;
}

Dividend registerDividend(std::int32_t typed)
{
    return typed > 0 ? Dividend(Cents::fromUnits(typed)) : std::nullopt;
}

std::variant<DrawStoreRefusal, DrawStorePlan> planDrawStore(const std::vector<StoredAward>& stored,
                                                            const DrawToStore& checked)
{
    using Kind = DrawStoreRefusal::Kind;
    if (!isDrawNo(checked.no))
        return DrawStoreRefusal { Kind::NotADrawNo };
    // 0 is the check window's "not picked"; any other number must be one
    // of the game's, as for a typed or an imported draw. The draw reaches
    // here from the picker's panels today, but the register must not
    // depend on that.
    const std::array<int, kDrawSize> numbers = positions(checked.draw);
    // This pass runs over all seven numbers before the search for unpicked ones, so a number out
    // of range at position 3 is reported even when position 0 is still 0.
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (numbers[i] != 0 && !isGameNumber(numbers[i]))
            return DrawStoreRefusal { Kind::NumberOutOfRange, PrizeClass::None, static_cast<int>(i) };
    }
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (numbers[i] == 0)
            return DrawStoreRefusal { Kind::DrawIncomplete, PrizeClass::None, static_cast<int>(i) };
    }
    for (std::size_t i = 0; i < kPrizeClassCount; ++i) {
        if (checked.dividends[i] < 0)
            return DrawStoreRefusal { Kind::NegativeDividend, kPrizeClasses[i] };
    }

    DrawStorePlan plan;
    plan.record = recordOf(checked);
    // Set before the rows are searched, so every plan returned below carries it, whatever its
    // action.
    plan.notYearNumbered = yearNumberingDoubt(checked.no, newestYearDrawNo(stored));
    const StoredAward* firstOfNo = nullptr;
    for (const StoredAward& s : stored) {
        if (s.award.no != checked.no)
            continue;
        // The first row with the same numbers ends the search, even if a row with other numbers
        // came before it; that earlier row is only remembered in firstOfNo.
        if (sameNumbers(s.award, plan.record)) {
            plan.action = DrawStorePlan::Action::UpdateDateAndDividends;
            plan.existing = s;
            // The changes and keepKnown are both worked out from the checked record, so they must
            // come before plan.record is overwritten with the updated row.
            plan.changes = knownValueChanges(s.award, plan.record);
            plan.keepKnown = fillUnknown(s.award, plan.record);
            Award updated = s.award;
            // The same day keeps the stored stamp: nothing to replace.
            if (plan.changes.date || s.award.drawDate == kNoDateTime)
                updated.drawDate = plan.record.drawDate;
            // All the dividends come from the check, unknown ones included, so a known amount can
            // be cleared here; plan.changes lists it for the question to the player.
            setDividends(updated, dividendsOf(plan.record));
            plan.record = updated;
            return plan;
        }
        if (!firstOfNo)
            firstOfNo = &s;
    }
    if (firstOfNo) {
        plan.action = DrawStorePlan::Action::AskToReplace;
        plan.existing = *firstOfNo;
        plan.changes = knownValueChanges(firstOfNo->award, plan.record);
        return plan;
    }
    // Room is needed only for a new row, so this comes after the search: a full register still
    // accepts updates and replacements.
    if (!registerHasRoomFor(stored.size(), 1))
        return DrawStoreRefusal { Kind::RegisterFull };
    plan.action = DrawStorePlan::Action::AddRow;
    return plan;
}

std::optional<DrawStorePlan> answeredPlan(const DrawStorePlan& plan, bool replaceKnown)
{
    // An added row has no `existing`, so it has to leave before the comparison below dereferences
    // it.
    if (plan.action == DrawStorePlan::Action::AddRow)
        return plan;
    DrawStorePlan answered = plan;
    if (!replaceKnown) {
        if (plan.action == DrawStorePlan::Action::AskToReplace)
            return std::nullopt;
        // keepKnown replaces nothing known, so the list of changes is emptied to match the record.
        answered.record = plan.keepKnown;
        answered.changes = {};
    }
    // An equal record means there is nothing to write, for example when the same draw is stored
    // twice with the same dividends.
    if (answered.record == plan.existing->award)
        return std::nullopt;
    return answered;
}

std::optional<RecordId> carryOutDrawStore(orvelDatabase& db, const DrawStorePlan& plan)
{
    try {
        RecordId id = 0;
        if (plan.action == DrawStorePlan::Action::AddRow) {
            id = insert(db, plan.record);
        } else {
            id = plan.existing->id;
            // A false result means the row was not there to rewrite; the transaction is rolled
            // back and the caller gets no id.
            if (!AwardTable(db).update(id, plan.record)) {
                db.rollback();
                return std::nullopt;
            }
        }
        db.commit();
        return id;
    } catch (...) {
        // Covers a throw from the commit as well as from the write; the caller still receives the
        // original exception.
        db.rollback();
        throw;
    }
}
