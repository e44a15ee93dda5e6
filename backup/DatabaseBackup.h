// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Backing the database up into an archive and restoring it, below the
// windows: they choose the archive, ask the questions and show the words.
//
// A restore never touches the database file until the whole archive has
// been read and checked and the extracted file has passed SQLite's page
// and b-tree check and the checks every open makes; it then replaces the file by one rename, so at every
// moment the folder holds either the old database or the restored one.
#include "ArchiveCommon.h"
#include "ArchiveReader.h"

#include <cstdint>
#include <filesystem>
#include <vector>

class ArchiveWriter;
class orvelDatabase;

// Commits, takes the exclusive lock, stamps the file time, snapshots the
// database and writes the snapshot into `archive`. The lock is held until
// the caller's next commit. Progress runs 0–100 over both steps.
ArchiveResult backupDatabase(orvelDatabase& db, const std::filesystem::path& archive, ArchiveWriter& writer);

struct ArchivedDatabase {
    ArchiveContents archive;
    std::int64_t bets = 0;
    std::int64_t draws = 0; // past draws
};

// Extracts the database `entryName` from `archive` into `target` and checks
// it; on failure `target` does not exist afterwards. The reader's progress
// event runs 0–100 over both steps, and keeps coming while the check of a
// large file runs, so a window can go on painting.
ArchiveResult extractDatabase(ArchiveReader& reader, const std::filesystem::path& archive,
                              const std::string& entryName, const std::filesystem::path& target,
                              ArchivedDatabase* found = nullptr);

// Replaces the (closed) database file `databaseFile` with the database held
// by `archive`; the archive's entry must carry the file's own name. The
// two steps below, one after the other.
ArchiveResult restoreDatabase(ArchiveReader& reader, const std::filesystem::path& archive,
                              const std::filesystem::path& databaseFile,
                              ArchivedDatabase* restored = nullptr);

// Where a restore extracts and checks the archived database before it
// takes the database's name: "<file>.restoring", beside it. Reading the
// archive there leaves the database itself alone (it may stay open), so
// what the archive holds can be shown before the user decides.
std::filesystem::path restoringCopyPath(const std::filesystem::path& databaseFile);

// Extracts and checks the database of `archive` into
// restoringCopyPath(databaseFile), as extractDatabase does.
ArchiveResult readArchivedDatabase(ArchiveReader& reader, const std::filesystem::path& archive,
                                   const std::filesystem::path& databaseFile, ArchivedDatabase* found);

// The (closed) database file `databaseFile` replaced by its checked
// restoring copy, by one rename; its journal, which belongs to the file
// replaced, goes first. On failure the copy is removed.
ArchiveResult putRestoredInPlace(const std::filesystem::path& databaseFile);

// Moves a damaged database file (and its journal, if any) aside under a
// name not yet taken and returns that name. Throws std::filesystem_error.
std::filesystem::path keepDamagedDatabase(const std::filesystem::path& databaseFile);

// ---- the rescue of a damaged database (see RescueOffer.h) ----------------
//
// The verified copy is extracted to "<file>.rescue" and then takes the
// database's name. The steps, so that a start after a crash at any point
// can finish or undo the rescue and never finds the folder without the
// user's data:
//   1. the damaged file's journal, if any, gets the kept name's journal
//      name and leaves its own (a journal left beside the rescued file
//      would be played back into it);
//   2. the damaged file gets its kept name as a second name (a hard link),
//      or, on a file system without hard links, is renamed to it;
//   3. the verified copy is renamed onto the database's name.
// Only a crash between 2 and 3 without hard links leaves no database file;
// finishInterruptedRescue() at the next start completes the rescue then.

std::filesystem::path rescueCopyPath(const std::filesystem::path& databaseFile);

// Steps 1–3; returns the damaged file's kept name. Throws
// std::filesystem_error, after putting back what had moved.
std::filesystem::path replaceDamagedDatabase(const std::filesystem::path& databaseFile,
                                             const std::filesystem::path& verified);

enum class InterruptedRescue {
    None, // no rescue was cut off
    Completed, // the verified copy took the database's name
    DamagedPutBack // the copy did not check out: the damaged file is back
};

struct RescueRecovery {
    InterruptedRescue outcome = InterruptedRescue::None;
    std::filesystem::path kept; // the damaged file's kept name
    std::int64_t bets = 0; // in the rescued database
};

// For the start, under the folder's lock, before the database is opened:
// with no database file but a verified copy and a kept damaged file beside
// it, the rescue was cut off after step 2; it is completed, or, should the
// copy no longer check out, the damaged file goes back. Throws
// std::filesystem_error when a rename fails (the open must then not create
// a new, empty database).
RescueRecovery finishInterruptedRescue(const std::filesystem::path& databaseFile);

// For the start, under the folder's lock: removes what an interrupted
// restore, rescue or automatic backup left behind under the program's own
// names in the database folder ("<file>.restoring", "<file>.rescue",
// "<name><slot>.mbf.partial" and its volumes), and the snapshots of
// backups whose process is gone from the temporary folder. Plain files
// only: a symlink is neither followed nor removed. Returns what it removed.
std::vector<std::filesystem::path> removeStaleTemporaries(const std::filesystem::path& databaseFile);

// The archives (".mbf") in `folder`, newest file time first.
std::vector<std::filesystem::path> archivesIn(const std::filesystem::path& folder);
