// SPDX-License-Identifier: GPL-3.0-or-later
#include "DrawImportPlan.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace {

using StoredList = std::vector<const StoredAward*>;

const StoredAward* findIn(const StoredList& list, auto&& pred)
{
    const auto it =
        std::find_if(list.begin(), list.end(), [&pred](const StoredAward* s) { return pred(*s); });
    return it == list.end() ? nullptr : *it;
}

class Planner {
public:
    Planner(DrawImportPlan& plan, std::span<const StoredAward> stored)
        : m_plan(plan)
    {
        m_byNumber.reserve(stored.size());
        for (const StoredAward& s : stored) {
            m_byNumber[s.award.no].push_back(&s);
            if (const QDate day = drawDateOf(s.award.drawDate, m_zone); day.isValid())
                m_byDate[day.toJulianDay()].push_back(&s);
        }
    }

    // The stored draw this file draw is, when its number is not stored
    // (see the header); `conflict` set when a draw of that date differs.
    const StoredAward* matchUnderOtherNumber(const FileDraw& d, const StoredAward*& conflict) const
    {
        conflict = nullptr;
        if (d.date.isValid()) {
            if (const auto it = m_byDate.find(d.date.toJulianDay()); it != m_byDate.end()) {
                if (const StoredAward* s = findIn(
                        it->second, [&d](const StoredAward& s) { return sameNumbers(s.award, d.draw); }))
                    return s;
                conflict = it->second.front();
                return nullptr;
            }
        }
        if (d.draw.no >= kDrawsPerYear) {
            if (const auto it = m_byNumber.find(d.draw.no % kDrawsPerYear); it != m_byNumber.end()) {
                return findIn(it->second, [this, &d](const StoredAward& s) {
                    const QDate day = drawDateOf(s.award.drawDate, m_zone);
                    const bool otherDay = day.isValid() && d.date.isValid() && day != d.date;
                    return sameNumbers(s.award, d.draw) && !otherDay;
                });
            }
        }
        return nullptr;
    }

    const StoredList* storedWithNumber(int no) const
    {
        const auto it = m_byNumber.find(no);
        return it == m_byNumber.end() ? nullptr : &it->second;
    }

    // The file draw is the stored one: fill in what the register lacks.
    void existing(const FileDraw& d, const StoredAward& s)
    {
        const auto at = m_updateIndex.find(s.id);
        Award merged = at == m_updateIndex.end() ? s.award : m_plan.toUpdate[at->second].award;
        bool filled = false;
        if (merged.drawDate == kNoDateTime && d.draw.drawDate != kNoDateTime) {
            merged.drawDate = d.draw.drawDate;
            filled = true;
        }
        for (Dividend Award::*g : kAwardDividendFields) {
            if (!(merged.*g) && d.draw.*g) {
                merged.*g = d.draw.*g;
                filled = true;
            }
        }
        if (!filled) {
            ++m_plan.existing;
            return;
        }
        ++m_plan.updated;
        if (at == m_updateIndex.end()) {
            m_updateIndex.emplace(s.id, m_plan.toUpdate.size());
            m_plan.toUpdate.push_back({ s.id, merged });
        } else {
            m_plan.toUpdate[at->second].award = merged;
        }
        countUnknown(d, merged);
    }

    void added(const FileDraw& d)
    {
        m_plan.toAdd.push_back(d);
        countUnknown(d, d.draw);
    }

private:
    // The classes the written draw leaves unknown, by what the file said.
    void countUnknown(const FileDraw& d, const Award& written)
    {
        for (std::size_t k = 0; k < kDividendClasses; ++k) {
            if (written.*kAwardDividendFields[k])
                continue;
            if (d.dividendNotes[k] == DividendNote::NobodyWon)
                ++m_plan.unknownDividends.nobodyWon;
            else if (d.dividendNotes[k] == DividendNote::NotWhole)
                ++m_plan.unknownDividends.notWhole;
        }
    }

    DrawImportPlan& m_plan;
    const QTimeZone m_zone = QTimeZone::systemTimeZone(); // looked up once, not per draw
    std::unordered_map<int, StoredList> m_byNumber;
    std::unordered_map<qint64, StoredList> m_byDate; // by Julian day
    std::unordered_map<RecordId, std::size_t> m_updateIndex;
};

} // namespace

bool sameDraw(const Award& a, const Award& b)
{
    return a.no == b.no && sameNumbers(a, b);
}

std::vector<Award> DrawImportPlan::drawsToAdd() const
{
    std::vector<Award> out;
    out.reserve(toAdd.size());
    for (const FileDraw& d : toAdd)
        out.push_back(d.draw);
    return out;
}

DrawImportPlan planDrawImport(const DrawFile& file, std::span<const StoredAward> stored)
{
    DrawImportPlan plan;
    plan.errors = file.errors;
    plan.errorsLeftOut = file.errorsLeftOut;
    plan.storedBefore = stored.size();
    Planner planner(plan, stored);

    // The different draws the file gives for each number, first line first;
    // a line equal to one of them is a duplicate.
    std::unordered_map<int, std::vector<const FileDraw*>> fileByNumber;
    std::vector<const FileDraw*> distinct;
    distinct.reserve(file.draws.size());
    for (const FileDraw& d : file.draws) {
        auto& same = fileByNumber[d.draw.no];
        if (std::any_of(same.begin(), same.end(),
                        [&d](const FileDraw* f) { return sameDraw(f->draw, d.draw); })) {
            ++plan.duplicates;
            continue;
        }
        same.push_back(&d);
        distinct.push_back(&d);
    }

    plan.toAdd.reserve(distinct.size());
    for (const FileDraw* d : distinct) {
        if (const StoredList* same = planner.storedWithNumber(d->draw.no)) {
            if (const StoredAward* s =
                    findIn(*same, [d](const StoredAward& s) { return sameDraw(s.award, d->draw); }))
                planner.existing(*d, *s);
            else
                plan.conflicts.push_back({ d->line, d->draw, same->front()->award, 0, false });
            continue;
        }
        const StoredAward* dateConflict = nullptr;
        if (const StoredAward* s = planner.matchUnderOtherNumber(*d, dateConflict)) {
            planner.existing(*d, *s);
            continue;
        }
        if (dateConflict) {
            plan.conflicts.push_back({ d->line, d->draw, dateConflict->award, 0, true });
            continue;
        }
        const auto& variants = fileByNumber[d->draw.no];
        if (variants.size() == 1) {
            planner.added(*d);
            continue;
        }
        // The first line is set against the second, every later one against the first.
        const FileDraw* other = variants[0] == d ? variants[1] : variants[0];
        plan.conflicts.push_back({ d->line, d->draw, other->draw, other->line, false });
    }
    return plan;
}
