// SPDX-License-Identifier: GPL-3.0-or-later
#include "orvelDatabase.h"

#include "DatabaseCheck.h"
#include "KeptCopy.h"
#include "NewFile.h"
#include "RecordTraits.h"
#include "SchemaHistory.h"
#include "orvelError.h"

#include <SQLiteCpp/Transaction.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <vector>

#include <chrono>
#include <system_error>
#include <utility>

orvelDatabase::orvelDatabase()
    : m_probe(&orvelDatabase::probeFileSystem)
    , m_hardLink(&::link)
{
}

orvelDatabase::~orvelDatabase()
{
    close();
    m_lock.reset(); // the last object of the process on the folder drops the flock
}

std::optional<std::int64_t> orvelDatabase::probeFileSystem(const std::filesystem::path& folder)
{
    struct statfs info { };
    if (::statfs(folder.c_str(), &info) != 0)
        return std::nullopt;
    return static_cast<std::int64_t>(info.f_type);
}

bool orvelDatabase::isRefusedFileSystem(std::int64_t fsType)
{
    switch (static_cast<std::uint32_t>(fsType)) {
    // network file systems
    case 0x6969: // NFS
    case 0x517B: // SMB
    case 0xFF534D42: // CIFS
    case 0xFE534D42: // SMB2
    case 0x564C: // NCP
    case 0x73757245: // CODA
    case 0x5346414F: // AFS
    case 0x00C36400: // CEPH
    case 0x47504653: // GPFS
    case 0x013111A8: // IBRIX
    case 0x0BD00BD0: // Lustre
    // optical media
    case 0x9660: // ISO 9660
    case 0x15013346: // UDF
        return true;
    default:
        return false;
    }
}

namespace {

// The open databases of the process (one, in the program; tests make more).
// Used from the user-interface thread only.
std::vector<orvelDatabase*>& openDatabases()
{
    static std::vector<orvelDatabase*> list;
    return list;
}

OpenFailure failure(OpenFailureKind kind, std::string detail = {})
{
    OpenFailure f;
    f.kind = kind;
    f.detail = std::move(detail);
    return f;
}

bool isReadOnlyError(int err)
{
    return err == EACCES || err == EPERM || err == EROFS;
}

} // namespace

// The steps run in this order so that each can rely on the ones before: the
// folder decides the file, the lock keeps a second copy out of everything
// after it (the conversion step included), and nothing writes until every
// check has passed.
bool orvelDatabase::open(const std::string& name)
{
    close();
    m_checkedBets.reset();
    m_migration.reset();
    m_failure = {};
    m_writesStopped = false;
    auto refuse = [this](OpenFailure f) {
        m_checkedBets.reset();
        m_db.reset();
        leaveFolder();
        m_failure = std::move(f);
        return false;
    };
    if (auto f = fixFolder())
        return refuse(*f);
    m_name = name;
    if (auto f = takeFolderLock())
        return refuse(*f);
    // Before the pre-open step, which may convert or replace the file: a
    // refusal leaves the folder as it was.
    if (auto f = checkJournalName())
        return refuse(*f);
    if (m_preOpen) {
        if (auto f = m_preOpen(filePath()))
            return refuse(*f);
    }
    if (auto f = checkWritable())
        return refuse(*f);
    const FileCheck header = checkFileHeader(filePath());
    if (header.failure)
        return refuse(*header.failure);
    if (auto f = connect())
        return refuse(*f);
    int storedVersion = 0; // no tables: a new database
    if (!header.fresh) {
        // quick_check reads every page on a second connection while this one
        // checks the values, which reads every row the list shows: start-up
        // then costs about one pass over the file, not three.
        std::vector<StoredBet> bets;
        OpenCheckOptions options;
        options.file = filePath();
        options.bets = &bets;
        options.progress = m_openProgress;
        const FileCheck content = checkOpenedFile(m_db->getHandle(), kSchemaVersion, options);
        if (content.failure)
            return refuse(*content.failure);
        if (!content.fresh) {
            m_checkedBets = std::move(bets);
            storedVersion = content.version;
        }
    }
    try {
        // A rollback journal with full syncs: at rest the database is one
        // file, and a kill at any moment leaves every committed change.
        m_db->exec("PRAGMA journal_mode=DELETE");
        m_db->exec("PRAGMA synchronous=FULL");
        // The map served the open check's pass over the whole file. Kept, it
        // would hold every page of the file in the process's resident set for
        // as long as the program runs (a third of a gigabyte with every
        // possible bet), while later passes (a check reads the bets once)
        // cost hardly more through SQLite's own reads.
        m_db->exec("PRAGMA mmap_size=0");
        if (storedVersion == 0)
            createSchema(*m_db);
    } catch (const std::exception& e) {
        const auto* sq = dynamic_cast<const SQLite::Exception*>(&e);
        const DbErrorKind kind = sq ? dbErrorKindOf(sq->getErrorCode()) : DbErrorKind::Other;
        return refuse(failure(kind == DbErrorKind::Full || kind == DbErrorKind::ReadOnly
                                  ? OpenFailureKind::ReadOnly
                                  : OpenFailureKind::Unreadable,
                              e.what()));
    }
    if (storedVersion != 0 && storedVersion < kSchemaVersion) {
        if (auto f = migrate(storedVersion))
            return refuse(*f);
    }
    openDatabases().push_back(this);
    stampFileTime();
    return true;
}

std::optional<OpenFailure> orvelDatabase::fixFolder()
{
    if (!m_folder.empty())
        return std::nullopt;
    std::error_code ec;
    const auto cwd = std::filesystem::current_path(ec);
    if (ec)
        return failure(OpenFailureKind::RefusedFolder, ec.message());
    const auto fsType = m_probe(cwd);
    if (!fsType || isRefusedFileSystem(*fsType))
        return failure(OpenFailureKind::RefusedFolder);
    m_folder = cwd.string();
    return std::nullopt;
}

// A folder's lock as this process holds it: one open file description with
// the flock on it, shared by every object of the process that opened the
// folder, and given up when the last of them goes.
struct FolderLock {
    int fd = -1;
    dev_t device = 0;
    ino_t inode = 0;
    pid_t process = 0;
    const orvelDatabase* openBy = nullptr; // the object that has the file open
    ~FolderLock()
    {
        if (fd >= 0)
            ::close(fd); // drops the flock
    }
};

namespace {

// The locks this process holds, by lock file path. An entry counts only for
// the process that took it (a forked child must contend like any other
// copy) and only while the path still names the locked file.
std::map<std::string, std::weak_ptr<FolderLock>>& heldLocks()
{
    static std::map<std::string, std::weak_ptr<FolderLock>> held;
    return held;
}

std::shared_ptr<FolderLock> heldLock(const std::string& path)
{
    auto& held = heldLocks();
    std::erase_if(held, [](const auto& entry) { return entry.second.expired(); });
    const auto found = held.find(path);
    if (found == held.end())
        return nullptr;
    auto lock = found->second.lock();
    struct stat st { };
    if (!lock || lock->process != ::getpid() || ::stat(path.c_str(), &st) != 0 || st.st_dev != lock->device
        || st.st_ino != lock->inode)
        return nullptr;
    return lock;
}

void rememberLock(const std::string& path, const std::shared_ptr<FolderLock>& lock)
{
    heldLocks()[path] = lock;
}

} // namespace

std::optional<OpenFailure> orvelDatabase::takeFolderLock()
{
    const std::string path = lockFilePath().string();
    m_lock = heldLock(path);
    if (!m_lock) {
        // Never through a symlink: the lock file is the program's own.
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
        int err = errno;
        if (fd < 0 && isReadOnlyError(err)) {
            fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC); // flock needs no write access
            if (fd < 0 && errno != ENOENT)
                err = errno;
        }
        // A folder or a link at the name (EISDIR, ELOOP), or anything else
        // that is not a plain file, is named as the lock file's fault: the
        // database itself may be perfectly readable.
        const auto unusable = [&path](int error) {
            OpenFailure f =
                failure(OpenFailureKind::LockUnusable, error ? std::strerror(error) : "not a plain file");
            f.file = path;
            f.error = error;
            return f;
        };
        if (fd < 0) {
            if (isReadOnlyError(err))
                return failure(OpenFailureKind::ReadOnly, std::strerror(err));
            return unusable(err);
        }
        struct stat lockStat { };
        if (::fstat(fd, &lockStat) != 0 || !S_ISREG(lockStat.st_mode)) {
            ::close(fd);
            return unusable(0);
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            ::close(fd);
            return failure(err == EWOULDBLOCK ? OpenFailureKind::InUse : OpenFailureKind::Unreadable,
                           std::strerror(err));
        }
        auto lock = std::make_shared<FolderLock>();
        lock->fd = fd;
        lock->process = ::getpid();
        lock->device = lockStat.st_dev;
        lock->inode = lockStat.st_ino;
        rememberLock(path, lock);
        m_lock = std::move(lock);
    }
    if (m_lock->openBy && m_lock->openBy != this) {
        m_lock.reset();
        return failure(OpenFailureKind::InUse, "open in this process");
    }
    m_lock->openBy = this;
    return std::nullopt;
}

void orvelDatabase::leaveFolder()
{
    if (m_lock && m_lock->openBy == this)
        m_lock->openBy = nullptr;
}

// SQLite makes its journal beside the file at the first change. A folder at
// that name would fail every change (SQLite reports it as a file it may not
// write), and a link would have the journal written wherever it points; a
// plain file is a journal left by a crash, to be played back.
std::optional<OpenFailure> orvelDatabase::checkJournalName() const
{
    const auto inTheWay = notAPlainFile(std::filesystem::path(filePath().string() + "-journal"));
    if (!inTheWay)
        return std::nullopt;
    OpenFailure f = failure(OpenFailureKind::NameInTheWay, inTheWay->what());
    f.file = inTheWay->file().string();
    f.error = inTheWay->error();
    return f;
}

// SQLite would open a file it may not write read-only without a word, and
// a folder it may not write fails only at the first change (the journal
// goes beside the file). Both are refused here, before the user types a bet.
std::optional<OpenFailure> orvelDatabase::checkWritable() const
{
    if (::access(m_folder.c_str(), W_OK | X_OK) != 0)
        return failure(OpenFailureKind::ReadOnly, m_folder + ": " + std::strerror(errno));
    const std::string file = filePath().string();
    if (::access(file.c_str(), F_OK) == 0) {
        if (::access(file.c_str(), R_OK) != 0)
            return failure(OpenFailureKind::Unreadable, std::strerror(errno));
        if (::access(file.c_str(), W_OK) != 0)
            return failure(OpenFailureKind::ReadOnly, file + ": " + std::strerror(errno));
    }
    return std::nullopt;
}

std::optional<OpenFailure> orvelDatabase::connect()
{
    try {
        // The connection is used by one thread at a time (the user-interface
        // thread, or a step's thread while that one waits for it: see
        // runStepInThread), so SQLite's per-call mutex buys nothing and
        // costs a good part of a million-row scan.
        auto db = std::make_unique<SQLite::Database>(
            filePath().string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
        if (sqlite3_db_readonly(db->getHandle(), "main") == 1)
            return failure(OpenFailureKind::ReadOnly, "opened read-only");
        db->setBusyTimeout(5000);
        // The open check reads the whole file through a memory map instead
        // of copying each page; open() drops the map once it is done.
        db->exec("PRAGMA mmap_size=1073741824");
        m_db = std::move(db);
    } catch (const SQLite::Exception& e) {
        const DbErrorKind kind = dbErrorKindOf(e.getErrorCode());
        return failure(kind == DbErrorKind::Damaged        ? OpenFailureKind::Damaged
                           : kind == DbErrorKind::ReadOnly ? OpenFailureKind::ReadOnly
                                                           : OpenFailureKind::Unreadable,
                       e.what());
    }
    return std::nullopt;
}

// The file passed the checks of its own version. It is copied first, then
// every step runs in one transaction with the new version's stamp, so a
// crash at any moment leaves either the old file intact or the new one
// complete. The bets are not touched by any step, so the list the check
// read stays valid. A failure names the step it stopped at: the copy stays
// when only the steps failed, and the next attempt uses it again.
std::optional<OpenFailure> orvelDatabase::migrate(int fromVersion)
{
    SchemaMigration done;
    done.fromVersion = fromVersion;
    try {
        done.keptAs = keepCopyBeside(filePath(), ".v" + std::to_string(fromVersion), m_hardLink);
    } catch (const FileError& e) {
        OpenFailure f = failure(OpenFailureKind::NotMigrated, e.what());
        f.migrationStep = e.file() == filePath() ? MigrationStep::ReadingFile : MigrationStep::KeepingCopy;
        f.file = e.file().string();
        f.error = e.error();
        return f;
    }
    try {
        SQLite::Transaction tx(*m_db);
        migrateSchema(*m_db, fromVersion);
        tx.commit();
    } catch (const std::exception& e) {
        // The transaction rolled back: the file is still the old version.
        OpenFailure f = failure(OpenFailureKind::NotMigrated, e.what());
        f.migrationStep = MigrationStep::Converting;
        f.file = done.keptAs.string();
        const auto* sq = dynamic_cast<const SQLite::Exception*>(&e);
        if (sq && dbErrorKindOf(sq->getErrorCode()) == DbErrorKind::Full)
            f.error = ENOSPC;
        return f;
    }
    m_migration = std::move(done);
    return std::nullopt;
}

void orvelDatabase::createSchema(SQLite::Database& db)
{
    SQLite::Transaction tx(db);
    for (const TableLayout& layout : declaredLayout())
        db.exec(createTableSql(layout, layout.table));
    db.exec("PRAGMA user_version=" + std::to_string(kSchemaVersion));
    tx.commit();
}

std::filesystem::path orvelDatabase::filePath() const
{
    return std::filesystem::path(m_folder) / (m_name + ".mem");
}

std::filesystem::path orvelDatabase::lockFilePath() const
{
    return std::filesystem::path(m_folder) / (m_name + ".lock");
}

SQLite::Database& orvelDatabase::forRead()
{
    if (!m_db)
        throw orvelError("database is not open");
    return *m_db;
}

std::optional<std::vector<StoredBet>> orvelDatabase::takeCheckedBets()
{
    return std::exchange(m_checkedBets, std::nullopt);
}

SQLite::Database& orvelDatabase::forChange()
{
    m_checkedBets.reset();
    if (m_writesStopped)
        throw orvelError("writes stopped: the database file is damaged", DbErrorKind::WritesStopped);
    SQLite::Database& db = forRead();
    if (!inTransaction())
        db.exec("BEGIN IMMEDIATE");
    return db;
}

bool orvelDatabase::inTransaction() const
{
    return m_db && sqlite3_get_autocommit(m_db->getHandle()) == 0;
}

void orvelDatabase::commit()
{
    if (inTransaction())
        m_db->exec("COMMIT");
}

void orvelDatabase::rollback()
{
    if (inTransaction())
        m_db->exec("ROLLBACK");
}

void orvelDatabase::lock()
{
    // An open write transaction already keeps other writers out; otherwise
    // take the exclusive lock now so that readers are kept out as well.
    m_checkedBets.reset();
    if (!inTransaction())
        forRead().exec("BEGIN EXCLUSIVE");
}

void orvelDatabase::close()
{
    auto& list = openDatabases();
    std::erase(list, this);
    m_checkedBets.reset();
    if (m_db) {
        try {
            rollback();
        } catch (const std::exception&) {
            // Closing drops the transaction anyway.
        }
        m_db.reset();
    }
    leaveFolder();
}

void orvelDatabase::recoverAfterFailure(DbErrorKind kind)
{
    for (orvelDatabase* db : openDatabases()) {
        if (kind == DbErrorKind::Damaged)
            db->m_writesStopped = true;
        try {
            db->rollback();
        } catch (const std::exception&) {
            // The handler's own error is the one the user is told.
        }
    }
}

void orvelDatabase::stampFileTime()
{
    std::error_code ec;
    std::filesystem::last_write_time(filePath(), std::filesystem::file_time_type::clock::now(), ec);
}
