// SPDX-License-Identifier: GPL-3.0-or-later
#include "LegacyConversion.h"

#include "FastDbReader.h"
#include "NewFile.h"
#include "RecordTraits.h"
#include "orvelDatabase.h"
#include "orvelError.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <set>
#include <span>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSqliteMagic { "SQLite format 3\0", 16 };

fs::path withSuffix(const fs::path& file, const std::string& suffix)
{
    fs::path p = file;
    p += suffix;
    return p;
}

void removeQuietly(const fs::path& p)
{
    std::error_code ec;
    fs::remove(p, ec);
}

// Removes the half-written new database unless disarmed.
class TempFileGuard {
public:
    explicit TempFileGuard(fs::path path)
        : m_path(std::move(path))
    {
    }
    ~TempFileGuard()
    {
        if (m_armed) {
            removeQuietly(m_path);
            removeQuietly(withSuffix(m_path, "-journal"));
        }
    }
    void disarm() { m_armed = false; }

private:
    fs::path m_path;
    bool m_armed = true;
};

template <class T>
void insertAll(SQLite::Database& db, const std::vector<T>& rows)
{
    std::string marks;
    for (std::size_t i = 0; i < RecordTraits<T>::columns.size(); ++i)
        marks += i ? ", ?" : "?";
    SQLite::Statement st(db,
                         "INSERT INTO " + std::string(RecordTraits<T>::table) + " (" + columnList<T>(false)
                             + ") VALUES (" + marks + ")");
    for (const T& row : rows) {
        RecordTraits<T>::bind(st, row);
        st.exec();
        st.reset();
    }
}

// Every row must come back equal and in the same order (ids 1, 2, ... in
// insertion order are what keeps the order of bets and of draws).
template <class T>
void verifyTable(SQLite::Database& db, const std::vector<T>& expected)
{
    const std::string table(RecordTraits<T>::table);
    SQLite::Statement st(db, "SELECT " + columnList<T>(true) + " FROM " + table + " ORDER BY id");
    std::size_t i = 0;
    while (st.executeStep()) {
        if (i >= expected.size())
            throw orvelError("converted table " + table + " holds more rows than the old file");
        if (st.getColumn(0).getInt64() != static_cast<std::int64_t>(i + 1)
            || !(RecordTraits<T>::read(st, 1) == expected[i]))
            throw orvelError("converted table " + table + " differs at row " + std::to_string(i + 1));
        ++i;
    }
    if (i != expected.size())
        throw orvelError("converted table " + table + " lacks rows");
}

void writeDatabase(const fs::path& path, const LegacyDatabase& old)
{
    // The file was just created empty by createNewFile; never a link.
    SQLite::Database db(openByLibrary(path).string(), SQLite::OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW);
    db.exec("PRAGMA journal_mode=DELETE");
    db.exec("PRAGMA synchronous=FULL");
    orvelDatabase::createSchema(db);
    SQLite::Transaction tx(db);
    insertAll(db, old.configs.rows);
    insertAll(db, old.bets.rows);
    insertAll(db, old.awards.rows);
    insertAll(db, old.backups.rows);
    tx.commit();
}

void verifyDatabase(const fs::path& path, const LegacyDatabase& old)
{
    SQLite::Database db(path.string(), SQLite::OPEN_READONLY);
    const std::string integrity = db.execAndGet("PRAGMA integrity_check").getString();
    if (integrity != "ok")
        throw orvelError("converted database fails its integrity check: " + integrity);
    if (db.execAndGet("PRAGMA user_version").getInt() != orvelDatabase::kSchemaVersion)
        throw orvelError("converted database has the wrong schema version");
    verifyTable(db, old.configs.rows);
    verifyTable(db, old.bets.rows);
    verifyTable(db, old.awards.rows);
    verifyTable(db, old.backups.rows);
}

// Writes `bytes` to a file that must not exist yet. False when it exists.
bool writeNewFile(const fs::path& path, std::span<const std::uint8_t> bytes)
{
    const NewFile file = createNewFile(path, StaleName::Keep);
    if (!file) {
        if (file.failure != NewFileFailure::CannotCreate)
            return false; // taken, by a file or a link
        throw orvelError("cannot create " + path.string() + ": " + std::strerror(file.error));
    }
    const int fd = file.fd;
    if (!writeAll(fd, bytes.data(), bytes.size())) {
        const int err = errno;
        ::close(fd);
        removeQuietly(path);
        throw orvelError("cannot write " + path.string() + ": " + std::strerror(err));
    }
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!synced) {
        removeQuietly(path);
        throw orvelError("cannot write " + path.string());
    }
    return true;
}

// Gives the old file a second name that did not exist before: a hard link
// where the file system has them (the old bytes stay exactly as they are),
// otherwise a synced copy of the bytes that were converted.
fs::path keepOldFile(const fs::path& file, std::span<const std::uint8_t> bytes)
{
    for (int n = 1; n <= 100; ++n) {
        const fs::path kept = withSuffix(file, n == 1 ? ".fastdb" : ".fastdb." + std::to_string(n));
        if (::link(file.c_str(), kept.c_str()) == 0)
            return kept;
        if (errno == EEXIST) {
            // Already this very file: an earlier conversion stopped between
            // keeping the old file and putting the new one in place. Only a
            // second name of the file itself counts: a symbolic link to it
            // would point at the new database once that is in place, and the
            // old bytes would be gone.
            std::error_code ec;
            if (fs::symlink_status(kept, ec).type() == fs::file_type::regular
                && fs::equivalent(file, kept, ec))
                return kept;
            continue;
        }
        if (writeNewFile(kept, bytes))
            return kept;
    }
    throw orvelError("no free name to keep the old database under");
}

} // namespace

bool isLegacyDatabaseFile(const fs::path& file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::array<std::uint8_t, 4096> page {};
    struct stat st { };
    ssize_t n = -1;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        n = ::pread(fd, page.data(), page.size(), 0);
    ::close(fd);
    if (n <= 0)
        return false;
    const std::span<const std::uint8_t> head(page.data(), static_cast<std::size_t>(n));
    if (head.size() >= kSqliteMagic.size()
        && std::memcmp(head.data(), kSqliteMagic.data(), kSqliteMagic.size()) == 0)
        return false;
    return fastdb::looksLikeFastDb(head, static_cast<std::uint64_t>(st.st_size));
}

LegacyConversion convertLegacyDatabase(const fs::path& file)
{
    // The file is mapped, not read whole: only what its index reaches is
    // read, so a large sparse file cannot fill the memory. The folder lock
    // keeps every other copy of the program away from it meanwhile.
    const fastdb::MappedFile mapped = fastdb::loadFile(file);
    const std::span<const std::uint8_t> bytes = mapped.bytes();
    const LegacyDatabase old = fastdb::read(bytes);

    const fs::path temp = withSuffix(file, ".converting");
    // A file left by an earlier attempt that was cut off is removed; a link
    // at either name stops the conversion before anything is written.
    removeStaleFile(withSuffix(temp, "-journal"));
    if (auto inTheWay = notAPlainFile(withSuffix(temp, "-journal")))
        throw *inTheWay;
    {
        const NewFile created = createNewFile(temp, StaleName::Remove);
        if (!created)
            throw creationError(created, temp);
        ::close(created.fd);
    }
    TempFileGuard guard(temp);
    try {
        writeDatabase(temp, old);
        verifyDatabase(temp, old);
    } catch (const SQLite::Exception& e) {
        throw orvelError(std::string("writing the converted database failed: ") + e.what());
    }

    LegacyConversion result;
    result.keptAs = keepOldFile(file, bytes);
    std::error_code ec;
    fs::rename(temp, file, ec);
    if (ec) {
        removeQuietly(result.keptAs);
        throw orvelError("cannot put the converted database in place: " + ec.message());
    }
    guard.disarm();
    syncFolderOf(file);

    result.configs = old.configs.rows.size();
    result.bets = old.bets.rows.size();
    result.awards = old.awards.rows.size();
    result.backups = old.backups.rows.size();
    std::set<std::string> reported;
    for (const BackupRecord& b : old.backups.rows) {
        for (const std::string& folder : { b.path, b.path2 }) {
            if (folder.empty() || reported.count(folder))
                continue;
            if (!fs::is_directory(fs::path(folder), ec)) {
                reported.insert(folder);
                result.missingBackupFolders.push_back(folder);
            }
        }
    }
    return result;
}
