// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's one database: the file "<name>.mem" in the folder that was
// current at the first open, in SQLite format.
//
// Rules the windows rely on:
//  - Changes go into one write transaction that the first change opens and
//    commit() ends, so a handler's changes become durable together when it
//    commits and a crash before that loses only that handler's work.
//  - The folder is fixed by the first open; later opens keep it.
//  - open() refuses, and then writes nothing to the file, when: the folder is
//    on a network or optical file system (a database there is too easily
//    lost or left half-written); another copy of the program has the folder's
//    database open; the file or folder cannot be written; something that is
//    not a plain file is at the journal's name; the file is damaged,
//    is another program's database or a newer version's; or a stored value
//    does not fit its field. openFailure() says which (see OpenFailure.h).
//  - A file of an older schema version that passes the checks of its own
//    version is migrated (SchemaHistory.h) after a copy of it is kept
//    beside it (KeptCopy.h); migration() says so. A migration that cannot be
//    done (no room for the copy or for the steps) refuses the open, names
//    the step it stopped at and leaves the file as it was.
//  - One copy per folder: the first open() takes an flock() on "<name>.lock"
//    beside the file, and the object keeps it until it is destroyed, whatever
//    is closed, refused or replaced in between: a restore closes the file
//    and replaces it, a rescue works on a file the open refused, and no
//    second copy may start on the folder meanwhile. The program's database
//    lives until the process ends, so the lock does too. The kernel drops it
//    when the process dies, so a crashed or killed copy never locks the user
//    out. Within one process, objects on the same folder share the lock, and
//    only one of them at a time has the file open.
//  - After a statement reports a damaged file (SQLITE_CORRUPT), writes stop:
//    forChange() throws DbErrorKind::WritesStopped until the program ends, so
//    nothing more is written into a file that can no longer be trusted.
#include "KeptCopy.h"
#include "OpenFailure.h"
#include "SchemaHistory.h"
#include "StoredBet.h"
#include "orvelError.h"

#include <SQLiteCpp/Database.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct FolderLock;

// A file of an older schema version brought up to date by open().
struct SchemaMigration {
    int fromVersion = 0;
    // The untouched copy of the file as it was ("Pelorin.mem.v1").
    std::filesystem::path keptAs;
};

class orvelDatabase {
public:
    // Returns the file-system type (statfs f_type) of a folder, or nothing
    // when it cannot be determined. Replaceable so tests can pretend to be
    // on a network share.
    using FileSystemProbe = std::function<std::optional<std::int64_t>(const std::filesystem::path&)>;

    // Runs on the database file once the folder is fixed and this process
    // holds the folder's lock, before anything else reads the file: the
    // place to convert a file of an older format into this one (it may
    // replace the file by rename). A returned failure refuses the open; the
    // checks of the file run on whatever the step leaves at the path.
    using PreOpenStep = std::function<std::optional<OpenFailure>(const std::filesystem::path& file)>;

    static constexpr int kSchemaVersion = kCurrentSchemaVersion;

    orvelDatabase();
    ~orvelDatabase();
    orvelDatabase(const orvelDatabase&) = delete;
    orvelDatabase& operator=(const orvelDatabase&) = delete;

    // False when the database is not usable; openFailure() says why.
    bool open(const std::string& name);
    const OpenFailure& openFailure() const { return m_failure; }
    bool isOpen() const { return m_db != nullptr; }
    // Ends the open write transaction, if any.
    void commit();
    // Drops the open write transaction, if any.
    void rollback();
    // Exclusive access until the next commit(): no other process can read or
    // write the file meanwhile.
    void lock();
    // Closes the file. The folder's lock stays until destruction.
    void close();
    // Sets the database file's last-write time to now.
    void stampFileTime();

    const std::string& databaseFolder() const { return m_folder; }
    const std::string& databaseName() const { return m_name; }
    std::filesystem::path filePath() const;
    std::filesystem::path lockFilePath() const;

    // For the layer's own cursors and table helpers: opens the write
    // transaction if none is open, then hands out the connection.
    SQLite::Database& forChange();
    SQLite::Database& forRead();
    bool inTransaction() const;
    bool writesStopped() const { return m_writesStopped; }

    // The bets the open check read while it checked their values, handed
    // out once so the first list load need not read a million rows again.
    // Nothing once anything may have changed the file since the check (a
    // change, a lock, a close) or when it was already taken.
    std::optional<std::vector<StoredBet>> takeCheckedBets();

    // After a handler failed with an error of this kind: rolls back the open
    // transaction of every open database (nothing half-done stays) and,
    // when the file was found damaged, stops all further writes. Errors of
    // the rollback itself are swallowed: the first error is the one to tell.
    static void recoverAfterFailure(DbErrorKind kind);

    void setFileSystemProbe(FileSystemProbe probe) { m_probe = std::move(probe); }
    void setPreOpenStep(PreOpenStep step) { m_preOpen = std::move(step); }
    // How the copy kept before a migration gets its name (link(2) unless a
    // test stands in for a file system without hard links).
    void setHardLink(HardLink link) { m_hardLink = std::move(link); }
    // Told how the checks of an existing file go on (OpenCheckOptions::
    // progress), so that a window can show a long open.
    using OpenProgress = std::function<void(std::size_t read, std::size_t total)>;
    void setOpenProgress(OpenProgress progress) { m_openProgress = std::move(progress); }
    static std::optional<std::int64_t> probeFileSystem(const std::filesystem::path& folder);
    static bool isRefusedFileSystem(std::int64_t fsType);

    // What the last open() did to a file of an older schema version: the
    // version it had and where its copy is kept. Nothing when the file was
    // current or new.
    const std::optional<SchemaMigration>& migration() const { return m_migration; }

    // Creates the four tables and stamps the schema version, in one
    // transaction. Also used to build a converted database from an old file.
    static void createSchema(SQLite::Database& db);

private:
    std::optional<OpenFailure> fixFolder();
    std::optional<OpenFailure> takeFolderLock();
    // Lets another object of this process open the folder; the lock stays.
    void leaveFolder();
    std::optional<OpenFailure> checkJournalName() const;
    std::optional<OpenFailure> checkWritable() const;
    std::optional<OpenFailure> connect();
    std::optional<OpenFailure> migrate(int fromVersion);

    std::unique_ptr<SQLite::Database> m_db;
    std::string m_folder;
    std::string m_name;
    FileSystemProbe m_probe;
    PreOpenStep m_preOpen;
    HardLink m_hardLink;
    OpenProgress m_openProgress;
    OpenFailure m_failure;
    std::optional<std::vector<StoredBet>> m_checkedBets;
    std::optional<SchemaMigration> m_migration;
    std::shared_ptr<FolderLock> m_lock;
    bool m_writesStopped = false;
};
