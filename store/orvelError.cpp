// SPDX-License-Identifier: GPL-3.0-or-later
#include "orvelError.h"

#include <sqlite3.h>

// Sorts an SQLite result code by its low byte, which is the primary code, so an extended code such
// as SQLITE_IOERR_READ (266, which is 10 + 256) comes back as Io.
DbErrorKind dbErrorKindOf(int sqliteCode)
{
    switch (sqliteCode & 0xff) {
    case SQLITE_FULL:
        return DbErrorKind::Full;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return DbErrorKind::Busy;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
    case SQLITE_AUTH:
        return DbErrorKind::ReadOnly;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return DbErrorKind::Damaged;
    case SQLITE_IOERR:
        return DbErrorKind::Io;
    default:
        return DbErrorKind::Other;
    }
}
