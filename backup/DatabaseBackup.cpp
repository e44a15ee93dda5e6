#include "DatabaseBackup.h"

#include "ArchiveWriter.h"
#include "DatabaseCheck.h"
#include "DatabaseSnapshot.h"
#include "orvelDatabase.h"
#include "orvelError.h"

#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {

constexpr char kSnapshotPrefix[] = "pelorin-snapshot-";

// A backup killed on its way (power cut, kill -9) leaves its snapshot in the
// temporary folder, as large as the database. Its name carries the process
// id, so the next backup removes the snapshots whose process is gone; those
// of a running copy of the program, or of another user, stay.
void removeOrphanedSnapshots(const fs::path& folder)
{
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(kSnapshotPrefix, 0) != 0)
            continue;
        const char* digits = name.c_str() + std::strlen(kSnapshotPrefix);
        char* after = nullptr;
        const long pid = std::strtol(digits, &after, 10);
        if (after == digits || *after != '-' || pid <= 0 || pid == static_cast<long>(::getpid()))
            continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
            continue;
        std::error_code ignored;
        fs::remove(it->path(), ignored);
    }
}

// A fresh empty file in the system's temporary folder, removed on scope exit.
class TemporaryFile {
public:
    TemporaryFile()
    {
        const fs::path folder = fs::temp_directory_path();
        removeOrphanedSnapshots(folder);
        std::string pattern = (folder / (kSnapshotPrefix + std::to_string(::getpid()) + "-XXXXXX")).string();
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0)
            throw orvelError("cannot create a temporary file");
        ::close(fd);
        m_path = pattern;
    }
    ~TemporaryFile()
    {
        std::error_code ec;
        fs::remove(m_path, ec);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

struct ConnectionCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};

// An extracted file is accepted only when SQLite finds it whole and it
// holds the program's bet table; returns the number of bets.
std::optional<std::int64_t> checkedBetCount(const fs::path& file, std::string& detail)
{
    if (const FileCheck header = checkFileHeader(file); header.failure || header.fresh) {
        detail = header.failure ? header.failure->detail : "empty file";
        return std::nullopt;
    }
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    std::unique_ptr<sqlite3, ConnectionCloser> db(raw);
    if (rc != SQLITE_OK)
        return std::nullopt;
    auto single = [&](const char* sql) -> std::optional<std::string> {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db.get(), sql, -1, &st, nullptr) != SQLITE_OK) {
            detail = sqlite3_errmsg(db.get());
            return std::nullopt;
        }
        std::optional<std::string> value;
        if (sqlite3_step(st) == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(st, 0);
            value = text ? reinterpret_cast<const char*>(text) : "";
        } else {
            detail = sqlite3_errmsg(db.get());
        }
        sqlite3_finalize(st);
        return value;
    };
    // The checks every open makes, and nothing more: SQLite's quick_check
    // (every page and b-tree; on tables without an index it leaves out of
    // integrity_check only the constraint checks, which the value pass
    // makes stricter, so a separate integrity_check read the whole file once
    // more for nothing), this program's tables, a version it reads, values
    // that fit their fields. A restored file must open.
    const FileCheck content = checkOpenedFile(db.get(), orvelDatabase::kSchemaVersion);
    if (content.failure || content.fresh) {
        detail = content.failure ? content.failure->detail : "no tables";
        return std::nullopt;
    }
    const auto bets = single("SELECT count(*) FROM MarkRecord");
    if (!bets)
        return std::nullopt;
    return std::strtoll(bets->c_str(), nullptr, 10);
}

} // namespace

ArchiveResult backupDatabase(orvelDatabase& db, const fs::path& archive, ArchiveWriter& writer)
{
    db.commit();
    // SQLite's backup API refuses a source connection that holds the write
    // lock, so the snapshot runs inside a read transaction instead: in
    // rollback-journal mode its shared lock keeps every writer out until
    // the caller's commit, which is what the exclusive lock was for.
    holdReadLock(db);
    db.stampFileTime();

    const auto report = writer.events.onProgress;
    TemporaryFile snapshot;
    try {
        // The snapshot is the quick part; it takes the first tenth.
        takeSnapshot(db, snapshot.path(), [&](int percent) {
            if (report)
                report(percent / 10);
        });
    } catch (const std::exception& e) {
        return ArchiveResult::fail(ArchiveFailure::CannotRead, e.what());
    }
    if (report)
        writer.events.onProgress = [&](int percent) { report(10 + percent * 9 / 10); };
    const ArchiveResult result = writer.write(snapshot.path(), db.databaseName() + ".mem", std::time(nullptr), archive);
    writer.events.onProgress = report;
    return result;
}

ArchiveResult extractDatabase(ArchiveReader& reader, const fs::path& archive, const std::string& entryName,
                              const fs::path& target, ArchivedDatabase* found)
{
    ArchivedDatabase info;
    ArchiveResult result = reader.extract(archive, entryName, target, &info.archive);
    if (!result.ok())
        return result;
    std::string detail;
    const auto bets = checkedBetCount(target, detail);
    if (!bets) {
        std::error_code ec;
        fs::remove(target, ec);
        return ArchiveResult::fail(ArchiveFailure::DamagedDatabase, detail);
    }
    info.bets = *bets;
    if (found)
        *found = std::move(info);
    return {};
}

ArchiveResult restoreDatabase(ArchiveReader& reader, const fs::path& archive, const fs::path& databaseFile,
                              ArchivedDatabase* restored)
{
    fs::path incoming = databaseFile;
    incoming += ".restoring";
    ArchiveResult result = extractDatabase(reader, archive, databaseFile.filename().string(), incoming, restored);
    if (!result.ok())
        return result;
    std::error_code ec;
    // A journal left beside the old file would be played back into the
    // restored one at the next open; it belongs to the file being replaced.
    fs::path journal = databaseFile;
    journal += "-journal";
    fs::remove(journal, ec);
    fs::rename(incoming, databaseFile, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(incoming, ignored);
        return ArchiveResult::fail(ArchiveFailure::CannotWrite, ec.message());
    }
    return {};
}

fs::path keepDamagedDatabase(const fs::path& databaseFile)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = databaseFile.stem().string() + ".damaged-" + stamp;
    fs::path kept;
    for (int n = 0;; ++n) {
        kept = databaseFile.parent_path()
            / (base + (n ? "-" + std::to_string(n) : std::string()) + databaseFile.extension().string());
        fs::path keptJournal = kept;
        keptJournal += "-journal";
        if (!fs::exists(kept) && !fs::exists(keptJournal))
            break;
    }
    fs::path journal = databaseFile;
    journal += "-journal";
    if (fs::exists(journal)) {
        fs::path keptJournal = kept;
        keptJournal += "-journal";
        fs::rename(journal, keptJournal);
    }
    fs::rename(databaseFile, kept);
    return kept;
}

std::vector<fs::path> archivesIn(const fs::path& folder)
{
    std::vector<std::pair<fs::file_time_type, fs::path>> found;
    std::error_code ec;
    for (const auto& item : fs::directory_iterator(folder, ec)) {
        if (item.path().extension() == ".mbf" && item.is_regular_file(ec))
            found.emplace_back(item.last_write_time(ec), item.path());
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<fs::path> paths;
    for (auto& f : found)
        paths.push_back(std::move(f.second));
    return paths;
}
