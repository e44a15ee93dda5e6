// SPDX-License-Identifier: GPL-3.0-or-later
#include "StatementTicker.h"

#include "orvelDatabase.h"

#include <sqlite3.h>

#include <utility>

StatementTicker::StatementTicker(orvelDatabase& db, std::function<void()> tick)
    : m_handle(db.forRead().getHandle())
    , m_tick(std::move(tick))
{
    sqlite3_progress_handler(m_handle, kSteps, &StatementTicker::onSteps, this);
}

StatementTicker::~StatementTicker()
{
    sqlite3_progress_handler(m_handle, 0, nullptr, nullptr);
}

int StatementTicker::onSteps(void* self)
{
    // An exception must not unwind through SQLite's C frames.
    try {
        static_cast<StatementTicker*>(self)->m_tick();
    } catch (...) {
    }
    return 0; // go on
}
