// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One run of the history check over the register: every past draw in the
// register's order (draw number, then id), checked against the query and
// kept as a row when its hit count reaches the threshold. The history check
// window, the tests and the benchmarks all scan this way. No widgets here.
#include "HistoryCheck.h"

#include <cstdint>
#include <vector>

class orvelDatabase;

struct CheckedDraw {
    Award draw;
    DrawOutcome outcome;
};

struct HistoryScanResult {
    std::vector<CheckedDraw> rows; // the draws at or above the threshold
    std::uint32_t scanned = 0; // how many draws were read
};

class HistoryScan {
public:
    HistoryScan(const Draw& query, int threshold);

    void add(const Award& draw)
    {
        const DrawOutcome outcome = m_checker.check(draw);
        ++m_result.scanned;
        if (outcome.hits >= m_threshold)
            m_result.rows.push_back({ draw, outcome });
    }

    HistoryScanResult take() { return std::move(m_result); }

private:
    HistoryChecker m_checker;
    int m_threshold;
    HistoryScanResult m_result;
};

// Every draw of the Award table, in the register's order.
HistoryScanResult scanStoredDraws(orvelDatabase& db, const Draw& query, int threshold);
