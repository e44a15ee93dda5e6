// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Lets one long statement show that it is still going. While a ticker is
// alive, tick() is called from inside whatever the connection runs, about
// every kSteps steps of SQLite's virtual machine (a few milliseconds of
// work), so a window can show its progress and keep painting during a
// DELETE of millions of rows, which reports nothing until it ends.
//
// tick() must not use the connection (SQLite forbids it from inside a
// statement) and cannot stop the statement: a step that may be cancelled
// is written in pieces instead.
#include <functional>

class orvelDatabase;
struct sqlite3;

class StatementTicker {
public:
    static constexpr int kSteps = 100'000;

    StatementTicker(orvelDatabase& db, std::function<void()> tick);
    ~StatementTicker();
    StatementTicker(const StatementTicker&) = delete;
    StatementTicker& operator=(const StatementTicker&) = delete;

private:
    static int onSteps(void* self);
    sqlite3* m_handle;
    std::function<void()> m_tick;
};
