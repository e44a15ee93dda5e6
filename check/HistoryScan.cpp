// SPDX-License-Identifier: GPL-3.0-or-later
#include "HistoryScan.h"

#include "AwardTable.h"

// Checks stored draws against one query: scanStoredDraws() feeds each award the table reads into a
// HistoryScan, then takes its result.
HistoryScan::HistoryScan(const Draw& query, int threshold)
    : m_checker(query)
    , m_threshold(threshold)
{
}

HistoryScanResult scanStoredDraws(orvelDatabase& db, const Draw& query, int threshold)
{
    HistoryScan scan(query, threshold);
    AwardTable(db).scanByNo([&scan](const StoredAward& a) { scan.add(a.award); });
    // take() moves the rows out, so it must come after the last add().
    return scan.take();
}
