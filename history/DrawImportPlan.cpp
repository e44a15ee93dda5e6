#include "DrawImportPlan.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace {

std::array<std::int8_t, 6> sortedMain(const Award& a)
{
    std::array<std::int8_t, 6> m{a.m1, a.m2, a.m3, a.m4, a.m5, a.m6};
    std::sort(m.begin(), m.end());
    return m;
}

} // namespace

bool sameDraw(const Award& a, const Award& b)
{
    return a.no == b.no && a.special == b.special && sortedMain(a) == sortedMain(b);
}

std::vector<Award> DrawImportPlan::drawsToAdd() const
{
    std::vector<Award> out;
    out.reserve(toAdd.size());
    for (const FileDraw& d : toAdd)
        out.push_back(d.draw);
    return out;
}

DrawImportPlan planDrawImport(const DrawFile& file, std::span<const Award> stored)
{
    std::unordered_map<int, std::vector<const Award*>> storedByNumber;
    storedByNumber.reserve(stored.size());
    for (const Award& a : stored)
        storedByNumber[a.no].push_back(&a);

    DrawImportPlan plan;
    plan.errors = file.errors;
    plan.storedBefore = stored.size();

    // The different draws the file gives for each number, first line first;
    // a line equal to one of them is a duplicate.
    std::unordered_map<int, std::vector<const FileDraw*>> fileByNumber;
    std::vector<const FileDraw*> distinct;
    distinct.reserve(file.draws.size());
    for (const FileDraw& d : file.draws) {
        auto& same = fileByNumber[d.draw.no];
        if (std::any_of(same.begin(), same.end(), [&d](const FileDraw* f) { return sameDraw(f->draw, d.draw); })) {
            ++plan.duplicates;
            continue;
        }
        same.push_back(&d);
        distinct.push_back(&d);
    }

    plan.toAdd.reserve(distinct.size());
    for (const FileDraw* d : distinct) {
        if (const auto it = storedByNumber.find(d->draw.no); it != storedByNumber.end()) {
            const auto& same = it->second;
            if (std::any_of(same.begin(), same.end(), [d](const Award* a) { return sameDraw(*a, d->draw); }))
                ++plan.existing;
            else
                plan.conflicts.push_back({d->line, d->draw, *same.front(), 0});
            continue;
        }
        const auto& variants = fileByNumber[d->draw.no];
        if (variants.size() == 1) {
            plan.toAdd.push_back(*d);
            continue;
        }
        // The first line is set against the second, every later one against the first.
        const FileDraw* other = variants[0] == d ? variants[1] : variants[0];
        plan.conflicts.push_back({d->line, d->draw, other->draw, other->line});
    }
    return plan;
}
