#include "orvelDatabase.h"

#include "RecordTraits.h"
#include "orvelError.h"

#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>
#include <sys/vfs.h>

#include <chrono>
#include <system_error>

namespace {

template <class T>
std::string createTableSql()
{
    // `id` aliases the rowid, so it survives VACUUM and keeps the insertion
    // order that condition-less selects promise.
    std::string sql = "CREATE TABLE IF NOT EXISTS ";
    sql += RecordTraits<T>::table;
    sql += " (id INTEGER PRIMARY KEY";
    for (const auto& c : RecordTraits<T>::columns) {
        sql += ", ";
        sql += c.name;
        sql += ' ';
        sql += c.type;
    }
    sql += ")";
    return sql;
}

} // namespace

orvelDatabase::orvelDatabase()
    : m_probe(&orvelDatabase::probeFileSystem)
{
}

orvelDatabase::~orvelDatabase() = default;

std::optional<std::int64_t> orvelDatabase::probeFileSystem(const std::filesystem::path& folder)
{
    struct statfs info {};
    if (::statfs(folder.c_str(), &info) != 0)
        return std::nullopt;
    return static_cast<std::int64_t>(info.f_type);
}

bool orvelDatabase::isRefusedFileSystem(std::int64_t fsType)
{
    switch (static_cast<std::uint32_t>(fsType)) {
    // network file systems
    case 0x6969:     // NFS
    case 0x517B:     // SMB
    case 0xFF534D42: // CIFS
    case 0xFE534D42: // SMB2
    case 0x564C:     // NCP
    case 0x73757245: // CODA
    case 0x5346414F: // AFS
    case 0x00C36400: // CEPH
    case 0x47504653: // GPFS
    case 0x013111A8: // IBRIX
    case 0x0BD00BD0: // Lustre
    // optical media
    case 0x9660:     // ISO 9660
    case 0x15013346: // UDF
        return true;
    default:
        return false;
    }
}

bool orvelDatabase::open(const std::string& name)
{
    if (m_folder.empty()) {
        std::error_code ec;
        const auto cwd = std::filesystem::current_path(ec);
        if (ec)
            return false;
        const auto fsType = m_probe(cwd);
        if (!fsType || isRefusedFileSystem(*fsType))
            return false;
        m_folder = cwd.string();
    }
    m_name = name;
    try {
        // The connection is used from the user-interface thread only, so
        // SQLite's per-call mutex buys nothing and costs a good part of a
        // million-row scan.
        auto db = std::make_unique<SQLite::Database>(
            filePath().string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
        db->setBusyTimeout(5000);
        // A rollback journal with full syncs: at rest the database is one
        // file, and a kill at any moment leaves every committed change.
        db->exec("PRAGMA journal_mode=DELETE");
        db->exec("PRAGMA synchronous=FULL");
        // Whole-list scans (start-up, every recalculation of a check) read
        // the file through a memory map instead of copying each page.
        db->exec("PRAGMA mmap_size=1073741824");
        m_db = std::move(db);
        migrate();
        stampFileTime();
    } catch (const std::exception&) {
        // A file that is not an SQLite database (or cannot be read or
        // created) is reported by the caller; nothing has been written to it.
        m_db.reset();
        return false;
    }
    return true;
}

void orvelDatabase::migrate()
{
    const int version = m_db->execAndGet("PRAGMA user_version").getInt();
    if (version > kSchemaVersion)
        throw orvelError("database written by a newer program");
    if (version == kSchemaVersion)
        return;
    SQLite::Transaction tx(*m_db);
    m_db->exec(createTableSql<Config>());
    m_db->exec(createTableSql<MarkRecord>());
    m_db->exec(createTableSql<Award>());
    m_db->exec(createTableSql<BackupRecord>());
    m_db->exec("PRAGMA user_version=" + std::to_string(kSchemaVersion));
    tx.commit();
}

std::filesystem::path orvelDatabase::filePath() const
{
    return std::filesystem::path(m_folder) / (m_name + ".mem");
}

SQLite::Database& orvelDatabase::forRead()
{
    if (!m_db)
        throw orvelError("database is not open");
    return *m_db;
}

SQLite::Database& orvelDatabase::forChange()
{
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
    if (!inTransaction())
        forRead().exec("BEGIN EXCLUSIVE");
}

void orvelDatabase::close()
{
    if (m_db) {
        rollback();
        m_db.reset();
    }
}

void orvelDatabase::stampFileTime()
{
    std::error_code ec;
    std::filesystem::last_write_time(filePath(), std::filesystem::file_time_type::clock::now(), ec);
}
