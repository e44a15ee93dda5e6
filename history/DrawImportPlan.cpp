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
    std::unordered_map<int, std::vector<const Award*>> byNumber;
    byNumber.reserve(stored.size());
    for (const Award& a : stored)
        byNumber[a.no].push_back(&a);

    DrawImportPlan plan;
    plan.errors = file.errors;
    plan.toAdd.reserve(file.draws.size());
    for (const FileDraw& d : file.draws) {
        const auto it = byNumber.find(d.draw.no);
        if (it == byNumber.end()) {
            plan.toAdd.push_back(d);
            continue;
        }
        const auto& same = it->second;
        if (std::any_of(same.begin(), same.end(), [&d](const Award* a) { return sameDraw(*a, d.draw); }))
            ++plan.existing;
        else
            plan.conflicts.push_back({d.line, d.draw, *same.front()});
    }
    return plan;
}
