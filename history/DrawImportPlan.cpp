// SPDX-License-Identifier: GPL-3.0-or-later
#include "DrawImportPlan.h"

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_map>
#include <vector>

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
            else if (d.dividendNotes[k] == DividendNote::Blank)
                ++m_plan.unknownDividends.blank;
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

namespace {

// The file's lines set against each other (see the header): each draw once,
// completed by its copies, and the lines that contradict another.
class FileDraws {
public:
    explicit FileDraws(DrawImportPlan& plan, std::size_t lines)
        : m_plan(plan)
    {
        m_draws.reserve(lines);
    }

    void add(const FileDraw& d)
    {
        if (const auto it = m_byNumber.find(d.draw.no); it != m_byNumber.end()) {
            for (std::size_t e : it->second) {
                if (sameDraw(m_draws[e].draw, d.draw)) {
                    merge(e, d);
                    return;
                }
            }
        } else if (const std::optional<std::size_t> e = underOtherNumber(d)) {
            merge(*e, d);
            return;
        }
        const std::size_t at = m_draws.size();
        m_draws.push_back(d);
        m_byNumber[d.draw.no].push_back(at);
        if (d.date.isValid())
            m_byDate[d.date.toJulianDay()].push_back(at);
        if (d.draw.no >= kDrawsPerYear)
            m_byNumberInYear[d.draw.no % kDrawsPerYear].push_back(at);
    }

    // Each draw once, with what its copies added, in the order of their first lines.
    const std::vector<FileDraw>& draws() const { return m_draws; }
    // The different draws the file gives for `no`, first line first.
    std::vector<const FileDraw*> variants(int no) const
    {
        std::vector<const FileDraw*> out;
        for (std::size_t e : m_byNumber.at(no))
            out.push_back(&m_draws[e]);
        return out;
    }

private:
    // An earlier draw of another number that this one is.
    std::optional<std::size_t> underOtherNumber(const FileDraw& d) const
    {
        if (d.date.isValid()) {
            if (const auto it = m_byDate.find(d.date.toJulianDay()); it != m_byDate.end()) {
                for (std::size_t e : it->second) {
                    if (sameNumbers(m_draws[e].draw, d.draw))
                        return e;
                }
            }
        }
        auto sameInYear = [this, &d](std::size_t e) {
            const FileDraw& f = m_draws[e];
            const bool otherDay = f.date.isValid() && d.date.isValid() && f.date != d.date;
            return sameNumbers(f.draw, d.draw) && !otherDay;
        };
        // "24003" after "3", or "3" after "24003".
        std::vector<std::size_t> candidates;
        if (d.draw.no >= kDrawsPerYear) {
            if (const auto it = m_byNumber.find(d.draw.no % kDrawsPerYear); it != m_byNumber.end())
                candidates = it->second;
        } else if (const auto it = m_byNumberInYear.find(d.draw.no); it != m_byNumberInYear.end()) {
            candidates = it->second;
        }
        const auto found = std::find_if(candidates.begin(), candidates.end(), sameInYear);
        return found == candidates.end() ? std::nullopt : std::optional<std::size_t>(*found);
    }

    // `d` is the draw at `e`: it fills in what that one lacks. When it
    // says otherwise about what that one gives, it is a conflict: the
    // earlier line stands, the user is told.
    void merge(std::size_t e, const FileDraw& d)
    {
        FileDraw& f = m_draws[e];
        if (f.date.isValid() && d.date.isValid() && f.date != d.date) {
            conflict(f, d, DrawConflictField::Date, 0);
            return;
        }
        for (std::size_t k = 0; k < kDividendClasses; ++k) {
            const Dividend& mine = f.draw.*kAwardDividendFields[k];
            const Dividend& theirs = d.draw.*kAwardDividendFields[k];
            if (mine && theirs && *mine != *theirs) {
                conflict(f, d, DrawConflictField::Dividend, k);
                return;
            }
        }
        if (!f.date.isValid() && d.date.isValid()) {
            f.date = d.date;
            f.draw.drawDate = d.draw.drawDate;
        }
        for (std::size_t k = 0; k < kDividendClasses; ++k) {
            Dividend& mine = f.draw.*kAwardDividendFields[k];
            if (!mine && d.draw.*kAwardDividendFields[k])
                mine = d.draw.*kAwardDividendFields[k];
            if (!mine && f.dividendNotes[k] == DividendNote::NotGiven)
                f.dividendNotes[k] = d.dividendNotes[k];
        }
        ++m_plan.duplicates;
    }

    void conflict(const FileDraw& earlier, const FileDraw& d, DrawConflictField field, std::size_t k)
    {
        m_plan.conflicts.push_back({ d.line, d.draw, earlier.draw, earlier.line, false, field, k });
    }

    DrawImportPlan& m_plan;
    std::vector<FileDraw> m_draws;
    std::unordered_map<int, std::vector<std::size_t>> m_byNumber;
    std::unordered_map<qint64, std::vector<std::size_t>> m_byDate; // by Julian day
    // Draws numbered by year, by their number within the year.
    std::unordered_map<int, std::vector<std::size_t>> m_byNumberInYear;
};

} // namespace

DrawImportPlan planDrawImport(const DrawFile& file, std::span<const StoredAward> stored)
{
    DrawImportPlan plan;
    plan.errors = file.errors;
    plan.errorsLeftOut = file.errorsLeftOut;
    plan.storedBefore = stored.size();
    Planner planner(plan, stored);

    FileDraws fileDraws(plan, file.draws.size());
    for (const FileDraw& d : file.draws)
        fileDraws.add(d);

    // The first line of the file for each day among those taken, to find
    // two lines of one day that the register knows nothing about.
    std::unordered_map<qint64, const FileDraw*> dayTaken;
    auto take = [&dayTaken](const FileDraw& d) {
        if (d.date.isValid())
            dayTaken.emplace(d.date.toJulianDay(), &d);
    };
    plan.toAdd.reserve(fileDraws.draws().size());
    for (const FileDraw& entry : fileDraws.draws()) {
        const FileDraw* d = &entry;
        if (const StoredList* same = planner.storedWithNumber(d->draw.no)) {
            if (const StoredAward* s =
                    findIn(*same, [d](const StoredAward& s) { return sameDraw(s.award, d->draw); })) {
                planner.existing(*d, *s);
                take(*d);
            } else {
                plan.conflicts.push_back({ d->line, d->draw, same->front()->award, 0, false });
            }
            continue;
        }
        const StoredAward* dateConflict = nullptr;
        if (const StoredAward* s = planner.matchUnderOtherNumber(*d, dateConflict)) {
            planner.existing(*d, *s);
            take(*d);
            continue;
        }
        if (dateConflict) {
            plan.conflicts.push_back({ d->line, d->draw, dateConflict->award, 0, true });
            continue;
        }
        const std::vector<const FileDraw*> variants = fileDraws.variants(d->draw.no);
        if (variants.size() == 1) {
            // Another line of the file took its day already (with other
            // numbers, or it would have been this draw).
            if (const auto day = d->date.isValid() ? dayTaken.find(d->date.toJulianDay()) : dayTaken.end();
                day != dayTaken.end()) {
                plan.conflicts.push_back({ d->line, d->draw, day->second->draw, day->second->line, true });
                continue;
            }
            planner.added(*d);
            take(*d);
            continue;
        }
        // The first line is set against the second, every later one against the first.
        const FileDraw* other = variants[0] == d ? variants[1] : variants[0];
        plan.conflicts.push_back({ d->line, d->draw, other->draw, other->line, false });
    }
    std::stable_sort(plan.conflicts.begin(), plan.conflicts.end(),
                     [](const DrawConflict& a, const DrawConflict& b) { return a.line < b.line; });
    return plan;
}
