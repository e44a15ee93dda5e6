// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A prepared statement used directly through sqlite3_*: for scans of up to
// a million rows, where SQLiteCpp's per-column objects (each holding a
// shared pointer) would cost more than the reads themselves.
#include "orvelError.h"

#include <sqlite3.h>

#include <string>

class RawStatement {
public:
    RawStatement(sqlite3* db, const char* sql)
        : m_db(db)
    {
        if (const int rc = sqlite3_prepare_v2(db, sql, -1, &m_st, nullptr); rc != SQLITE_OK)
            throw orvelError(sqlite3_errmsg(db), dbErrorKindOf(rc));
    }
    ~RawStatement() { sqlite3_finalize(m_st); }
    RawStatement(const RawStatement&) = delete;
    RawStatement& operator=(const RawStatement&) = delete;

    // True while there is a row to read.
    bool step()
    {
        const int rc = sqlite3_step(m_st);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        throw orvelError(sqlite3_errmsg(m_db), dbErrorKindOf(rc));
    }

    sqlite3_stmt* handle() const { return m_st; }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_st = nullptr;
};
