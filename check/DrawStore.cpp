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
        a.*awardDividendField(kPrizeClasses[i]) = registerDividend(checked.dividends[i]);
    return a;
}

bool isComplete(const Draw& d)
{
    // The picker hands over numbers of its panels only, so anything that is
    // not 0 is a number of the game.
    return d.special > 0 && std::none_of(d.main.begin(), d.main.end(), [](std::int8_t n) { return n <= 0; });
}

} // namespace

Dividend registerDividend(std::int32_t typed)
{
    return typed > 0 ? Dividend(typed) : std::nullopt;
}

std::variant<DrawStoreRefusal, DrawStorePlan> planDrawStore(const std::vector<StoredAward>& stored,
                                                            const DrawToStore& checked)
{
    using Kind = DrawStoreRefusal::Kind;
    if (!isDrawNo(checked.no))
        return DrawStoreRefusal{Kind::NotADrawNo};
    if (!isComplete(checked.draw))
        return DrawStoreRefusal{Kind::DrawIncomplete};
    for (std::size_t i = 0; i < kPrizeClassCount; ++i) {
        if (checked.dividends[i] < 0)
            return DrawStoreRefusal{Kind::NegativeDividend, kPrizeClasses[i]};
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
        return DrawStoreRefusal{Kind::RegisterFull};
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
