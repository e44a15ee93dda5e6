// SPDX-License-Identifier: GPL-3.0-or-later
#include "BetScan.h"

#include "BetTable.h"

BetScan::BetScan(const Draw& draw, int threshold)
    : m_checker(draw)
    , m_threshold(threshold)
{
}

BetScanResult scanStoredBets(orvelDatabase& db, const Draw& draw, int threshold)
{
    BetScan scan(draw, threshold);
    BetTable(db).scan([&scan](const MarkRecord& bet) { scan.add(bet); });
    return scan.take();
}
