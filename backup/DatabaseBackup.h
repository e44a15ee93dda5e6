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
};

// Extracts the database `entryName` from `archive` into `target` and checks
// it; on failure `target` does not exist afterwards.
ArchiveResult extractDatabase(ArchiveReader& reader, const std::filesystem::path& archive, const std::string& entryName,
                              const std::filesystem::path& target, ArchivedDatabase* found = nullptr);

// Replaces the (closed) database file `databaseFile` with the database held
// by `archive`; the archive's entry must carry the file's own name.
ArchiveResult restoreDatabase(ArchiveReader& reader, const std::filesystem::path& archive,
                              const std::filesystem::path& databaseFile, ArchivedDatabase* restored = nullptr);

// Moves a damaged database file (and its journal, if any) aside under a
// name not yet taken and returns that name. Throws std::filesystem_error.
std::filesystem::path keepDamagedDatabase(const std::filesystem::path& databaseFile);

// The archives (".mbf") in `folder`, newest first.
std::vector<std::filesystem::path> archivesIn(const std::filesystem::path& folder);
