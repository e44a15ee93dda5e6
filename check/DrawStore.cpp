// SPDX-License-Identifier: GPL-3.0-or-later
#include "DrawStore.h"

#include "orvelCursor.h"
#include "orvelDatabase.h"

#include <algorithm>

namespace {

Award recordOf(const DrawToStore& checked)
{
    Award a;
    a.no = checked.no;
    a.m1 = checked.draw.main[0];
    a.m2 = checked.draw.main[1];
    a.m3 = checked.draw.main[2];
    a.m4 = checked.draw.main[3];
    a.m5 = checked.draw.main[4];
    a.m6 = checked.draw.main[5];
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

} // namespace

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
    const StoredAward* firstOfNo = nullptr;
    for (const StoredAward& s : stored) {
        if (s.award.no != checked.no)
            continue;
        if (sameNumbers(s.award, plan.record)) {
            plan.action = DrawStorePlan::Action::UpdateDateAndDividends;
            plan.existing = s;
            Award updated = s.award;
            updated.drawDate = plan.record.drawDate;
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
        return plan;
    }
    if (!registerHasRoomFor(stored.size(), 1))
        return DrawStoreRefusal { Kind::RegisterFull };
    plan.action = DrawStorePlan::Action::AddRow;
    return plan;
}

std::optional<RecordId> carryOutDrawStore(orvelDatabase& db, const DrawStorePlan& plan)
{
    try {
        RecordId id = 0;
        if (plan.action == DrawStorePlan::Action::AddRow) {
            id = insert(db, plan.record);
        } else {
            id = plan.existing->id;
            if (!AwardTable(db).update(id, plan.record)) {
                db.rollback();
                return std::nullopt;
            }
        }
        db.commit();
        return id;
    } catch (...) {
        db.rollback();
        throw;
    }
}
