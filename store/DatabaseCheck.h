// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The checks a database file passes before the program writes anything to
// it. They only read, so a refused file stays byte for byte as it was.
//
//  1. checkFileHeader: an empty or missing file is a new database; anything
//     else must start with SQLite's header and use a rollback journal (this
//     program never makes WAL files, and merely opening one would leave
//     -wal and -shm files beside it).
//  2. checkOpenedFile, on a connection to the file:
//     - PRAGMA quick_check: every page readable, b-trees and free list
//       sound (not the index-content comparison of integrity_check, which
//       costs several times as much and finds nothing this program's files
//       could suffer: it keeps no index);
//     - schema: a file with no tables is new; otherwise exactly the four
//       tables of the version it is stamped with (SchemaHistory.h), their
//       columns in order (SQLite's own tables and indexes aside), no views
//       or triggers, and a version not newer than this program's;
//     - values: every column of every row has the type and range its field
//       allows, so no row can be read as 0, wrapped around or hide the list.
//  A new table or column comes with a new schema version, its entry in
//  RecordTraits and its layout in SchemaHistory, from which these checks
//  are generated.
//
//  The verdict does not depend on how the checks run: damage found by
//  quick_check is reported before a schema or value fault, as when they run
//  one after the other.
#include "OpenFailure.h"
#include "StoredBet.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

struct sqlite3;

struct FileCheck {
    std::optional<OpenFailure> failure;
    // No tables yet: the file is to be made into a new database.
    bool fresh = false;
    // The schema version the file holds and was checked against (0 when
    // fresh); older than the program's means it is to be migrated.
    int version = 0;
};

FileCheck checkFileHeader(const std::filesystem::path& file);
struct OpenCheckOptions {
    // The file `db` is connected to. When given, quick_check runs on a
    // second, read-only connection to it in a worker thread while `db`
    // checks the values, so the two passes over the file overlap. `db` must
    // be allowed to write: its first read rolls back a journal left by a
    // crash, which a read-only connection could not.
    std::filesystem::path file;
    // When given, receives every bet (id and numbers, in id order) as the
    // value check read it; cleared when the file is refused.
    std::vector<StoredBet>* bets = nullptr;
    // When given, called on the calling thread as the check goes on: every
    // kProgressRows bets the value check reads (read of total), then now and
    // then while the damage check is still running (read == total). A list
    // of millions takes seconds to check; this lets the window show it.
    std::function<void(std::size_t read, std::size_t total)> progress;
    static constexpr std::size_t kProgressRows = 1 << 16;
};

FileCheck checkOpenedFile(sqlite3* db, int schemaVersion, const OpenCheckOptions& options = {});
