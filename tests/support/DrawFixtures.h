// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Past draws and results files for the tests of the register, its import
// and its statistics.
#include "AwardTable.h"
#include "RecordBuilders.h"
#include "Records.h"
#include "orvelDatabase.h"

#include <QString>

#include <vector>

// A results file kept under tests/fixtures/draws.
inline QString drawFixture(const char* name)
{
    return QStringLiteral(PELORIN_FIXTURES "/draws/") + QLatin1String(name);
}

// Stores `count` draws numbered 1 to 30,000 and from 1 again, in one
// transaction: a register near its size limit in a fraction of a second.
inline void storeManyDraws(orvelDatabase& db, std::size_t count)
{
    std::vector<Award> draws;
    draws.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        draws.push_back(draw(static_cast<int>(i % 30000) + 1, 1, 2, 3, 4, 5, 6, 7));
    AwardTable(db).append(draws);
    db.commit();
}
