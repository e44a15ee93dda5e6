// SPDX-License-Identifier: GPL-3.0-or-later
#include "DatabaseSnapshot.h"

#include "NewFile.h"
#include "orvelDatabase.h"
#include "orvelError.h"

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include <cstring>
#include <memory>
#include <string>
#include <system_error>

namespace {

// Copies the open database into a new file, 1024 pages at a time, through SQLite's backup API.
// holdReadLock ends the current transaction and opens one whose first read takes the shared lock;
// takeSnapshot then reads through the same connection, so a caller runs them in that order and
// commits to let the lock go. Once the target is created, a failure removes it before an
// orvelError is thrown.
struct ConnectionCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};

} // namespace

void holdReadLock(orvelDatabase& db)
{
    db.commit();
    SQLite::Database& connection = db.forRead();
    connection.exec("BEGIN");
    // A deferred transaction takes its lock with its first read.
    connection.execAndGet("SELECT count(*) FROM sqlite_schema");
}

void takeSnapshot(orvelDatabase& db, const std::filesystem::path& target,
                  const std::function<void(int)>& step)
{
    std::error_code ec;
    // Created empty and exclusively first (an empty file is an empty
    // database to SQLite), then opened by name without following links.
    int error = 0;
    const NewFileFailure created = createEmptyFile(target, StaleName::Remove, &error);
    if (created == NewFileFailure::Symlink)
        throw orvelError("cannot create snapshot: " + target.string() + " is a symbolic link");
    if (created != NewFileFailure::None)
        throw orvelError("cannot create snapshot: " + std::string(std::strerror(error)));
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(openByLibrary(target).c_str(), &raw,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
    // SQLite can hand back a handle even when opening fails, so the handle gets its owner before
    // the result is looked at.
    std::unique_ptr<sqlite3, ConnectionCloser> copy(raw);
    // The message belongs to the connection, so it is copied before the handle closes; the file
    // goes after that.
    auto fail = [&](const std::string& what) {
        const std::string detail = copy ? sqlite3_errmsg(copy.get()) : "";
        copy.reset();
        std::filesystem::remove(target, ec);
        throw orvelError(what + ": " + detail);
    };
    if (opened != SQLITE_OK)
        fail("cannot create snapshot");
    // The copy is written once and then read; a journal would only slow it.
    sqlite3_exec(copy.get(), "PRAGMA journal_mode=OFF", nullptr, nullptr, nullptr);

    sqlite3_backup* backup = sqlite3_backup_init(copy.get(), "main", db.forRead().getHandle(), "main");
    if (!backup)
        fail("cannot start snapshot");
    int rc = SQLITE_OK;
    do {
        // With 4096 pages the first step leaves 3072, and (4096 - 3072) * 100 / 4096 reports 25. A
        // busy or locked result ends the loop too; nothing is retried.
        rc = sqlite3_backup_step(backup, 1024);
        if (step) {
            const int total = sqlite3_backup_pagecount(backup);
            const int left = sqlite3_backup_remaining(backup);
            step(total > 0 ? (total - left) * 100 / total : 100);
        }
    } while (rc == SQLITE_OK);
    const int finished = sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE || finished != SQLITE_OK)
        fail("snapshot failed");
    if (sqlite3_close(copy.release()) != SQLITE_OK)
        fail("cannot close snapshot");
}
