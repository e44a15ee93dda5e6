// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Raised by the database layer: an SQLite failure, a value that does not fit
// its field, or access to a cursor that has no current record.
//
// The kind says WHY, so a window can choose the words (and whether the file
// may still be written); what() keeps SQLite's own text for the detail line.
#include <stdexcept>
#include <string>

enum class DbErrorKind {
    Other, // anything not listed below (a program fault, a misuse)
    Full, // disk or quota full (SQLITE_FULL)
    Busy, // another program holds a lock on the file (SQLITE_BUSY/LOCKED)
    ReadOnly, // the file or its folder can no longer be written
    Damaged, // the file is damaged (SQLITE_CORRUPT, SQLITE_NOTADB)
    Io, // the disk failed a read or write (SQLITE_IOERR)
    BadValue, // a stored value does not fit the field it is read into
    WritesStopped, // a damaged file was found earlier; no further writes
};

// Maps an SQLite result code (primary or extended) to its kind.
DbErrorKind dbErrorKindOf(int sqliteCode);

class orvelError : public std::runtime_error {
public:
    explicit orvelError(const std::string& message, DbErrorKind kind = DbErrorKind::Other)
        : std::runtime_error(message)
        , m_kind(kind)
    {
    }

    DbErrorKind kind() const { return m_kind; }

private:
    DbErrorKind m_kind;
};
