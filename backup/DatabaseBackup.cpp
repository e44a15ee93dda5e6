// SPDX-License-Identifier: GPL-3.0-or-later
#include "DatabaseBackup.h"

#include "ArchiveWriter.h"
#include "DatabaseCheck.h"
#include "DatabaseSnapshot.h"
#include "NewFile.h"
#include "orvelDatabase.h"
#include "orvelError.h"

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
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

struct StoredCounts {
    std::int64_t bets = 0;
    std::int64_t draws = 0;
};

// An extracted file is accepted only when SQLite finds it whole and it
// holds the program's tables; returns the number of bets and past draws.
// `progress`, when given, is called now and then as the check goes on
// (read of total bets, then read == total while the damage check ends).
std::optional<StoredCounts>
checkedCounts(const fs::path& file, std::string& detail,
              std::function<void(std::size_t read, std::size_t total)> progress = {})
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
    // With progress wanted, the damage check runs beside the value check,
    // which reports as it reads: a file of millions of bets takes seconds.
    OpenCheckOptions options;
    if (progress) {
        options.file = file;
        options.progress = std::move(progress);
    }
    const FileCheck content = checkOpenedFile(db.get(), orvelDatabase::kSchemaVersion, options);
    if (content.failure || content.fresh) {
        detail = content.failure ? content.failure->detail : "no tables";
        return std::nullopt;
    }
    const auto bets = single("SELECT count(*) FROM MarkRecord");
    const auto draws = bets ? single("SELECT count(*) FROM Award") : std::nullopt;
    if (!draws)
        return std::nullopt;
    return StoredCounts { std::strtoll(bets->c_str(), nullptr, 10),
                          std::strtoll(draws->c_str(), nullptr, 10) };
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
    const ArchiveResult result =
        writer.write(snapshot.path(), db.databaseName() + ".mem", std::time(nullptr), archive);
    writer.events.onProgress = report;
    return result;
}

ArchiveResult extractDatabase(ArchiveReader& reader, const fs::path& archive, const std::string& entryName,
                              const fs::path& target, ArchivedDatabase* found)
{
    // Checking the extracted file takes several times as long as extracting
    // it (three million bets: 0.3 s against 1.8 s), so the extraction fills
    // the first fifth of the progress and the check the rest.
    const auto report = reader.events.onProgress;
    if (report)
        reader.events.onProgress = [&](int percent) { report(percent / 5); };
    ArchivedDatabase info;
    ArchiveResult result = reader.extract(archive, entryName, target, &info.archive);
    reader.events.onProgress = report;
    if (!result.ok())
        return result;
    std::string detail;
    std::function<void(std::size_t, std::size_t)> checking;
    if (report)
        checking = [&](std::size_t read, std::size_t total) {
            report(20 + static_cast<int>(total ? read * 79 / total : 0));
        };
    const auto counts = checkedCounts(target, detail, std::move(checking));
    if (!counts) {
        std::error_code ec;
        fs::remove(target, ec);
        return ArchiveResult::fail(ArchiveFailure::DamagedDatabase, detail);
    }
    info.bets = counts->bets;
    info.draws = counts->draws;
    if (found)
        *found = std::move(info);
    if (report)
        report(100);
    return {};
}

ArchiveResult restoreDatabase(ArchiveReader& reader, const fs::path& archive, const fs::path& databaseFile,
                              ArchivedDatabase* restored)
{
    const ArchiveResult result = readArchivedDatabase(reader, archive, databaseFile, restored);
    return result.ok() ? putRestoredInPlace(databaseFile) : result;
}

ArchiveResult readArchivedDatabase(ArchiveReader& reader, const fs::path& archive,
                                   const fs::path& databaseFile, ArchivedDatabase* found)
{
    return extractDatabase(reader, archive, databaseFile.filename().string(), restoringCopyPath(databaseFile),
                           found);
}

ArchiveResult putRestoredInPlace(const fs::path& databaseFile)
{
    const fs::path incoming = restoringCopyPath(databaseFile);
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

namespace {

fs::path withSuffix(const fs::path& file, const char* suffix)
{
    fs::path p = file;
    p += suffix;
    return p;
}

bool nameTaken(const fs::path& p)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// A kept name for the damaged file that nothing has, journal included.
fs::path freeDamagedName(const fs::path& databaseFile)
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = databaseFile.stem().string() + ".damaged-" + stamp;
    for (int n = 0;; ++n) {
        const fs::path kept = databaseFile.parent_path()
            / (base + (n ? "-" + std::to_string(n) : std::string()) + databaseFile.extension().string());
        if (!nameTaken(kept) && !nameTaken(withSuffix(kept, "-journal")))
            return kept;
    }
}

// The kept damaged files of the database, newest (by the time in the name) first.
std::vector<fs::path> keptDamagedFiles(const fs::path& databaseFile)
{
    const std::regex pattern(
        std::regex_replace(databaseFile.stem().string(), std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)")
        + R"(\.damaged-(\d{8}-\d{6})(?:-(\d+))?)"
        + std::regex_replace(databaseFile.extension().string(), std::regex(R"(\.)"), R"(\.)"));
    std::vector<std::pair<std::pair<std::string, long>, fs::path>> found;
    std::error_code ec;
    const fs::path folder = databaseFile.has_parent_path() ? databaseFile.parent_path() : fs::path(".");
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::smatch m;
        std::error_code typeError;
        if (std::regex_match(name, m, pattern)
            && it->symlink_status(typeError).type() == fs::file_type::regular)
            found.push_back({ { m[1].str(), m[2].matched ? std::stol(m[2].str()) : 0L }, it->path() });
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<fs::path> paths;
    for (auto& f : found)
        paths.push_back(std::move(f.second));
    return paths;
}

[[noreturn]] void throwFor(const char* what, const fs::path& a, const fs::path& b, int err)
{
    throw fs::filesystem_error(what, a, b, std::error_code(err, std::generic_category()));
}

// Gives `from` the second name `to`: a hard link, or a rename where the
// file system has none. True when it was a link (`from` keeps its name).
bool secondName(const fs::path& from, const fs::path& to)
{
    if (::link(from.c_str(), to.c_str()) == 0)
        return true;
    const int err = errno;
    if (!noHardLinks(err))
        throwFor("link", from, to, err);
    fs::rename(from, to);
    return false;
}

} // namespace

fs::path keepDamagedDatabase(const fs::path& databaseFile)
{
    const fs::path kept = freeDamagedName(databaseFile);
    const fs::path journal = withSuffix(databaseFile, "-journal");
    if (fs::exists(journal))
        fs::rename(journal, withSuffix(kept, "-journal"));
    fs::rename(databaseFile, kept);
    return kept;
}

fs::path restoringCopyPath(const fs::path& databaseFile)
{
    return withSuffix(databaseFile, ".restoring");
}

fs::path rescueCopyPath(const fs::path& databaseFile)
{
    return withSuffix(databaseFile, ".rescue");
}

fs::path replaceDamagedDatabase(const fs::path& databaseFile, const fs::path& verified)
{
    const fs::path kept = freeDamagedName(databaseFile);
    const fs::path journal = withSuffix(databaseFile, "-journal");
    const fs::path keptJournal = withSuffix(kept, "-journal");
    const bool hadJournal = nameTaken(journal);
    if (hadJournal) {
        if (secondName(journal, keptJournal))
            fs::remove(journal);
    }
    std::error_code ec;
    bool linked = false;
    try {
        linked = secondName(databaseFile, kept);
    } catch (const fs::filesystem_error& e) {
        ec = e.code();
    }
    if (!ec)
        fs::rename(verified, databaseFile, ec);
    if (ec) {
        std::error_code ignored;
        if (linked)
            fs::remove(kept, ignored);
        else if (nameTaken(kept) && !nameTaken(databaseFile))
            fs::rename(kept, databaseFile, ignored);
        if (hadJournal)
            fs::rename(keptJournal, journal, ignored);
        throw fs::filesystem_error("rename", verified, databaseFile, ec);
    }
    syncFolderOf(databaseFile);
    return kept;
}

RescueRecovery finishInterruptedRescue(const fs::path& databaseFile)
{
    RescueRecovery result;
    const fs::path verified = rescueCopyPath(databaseFile);
    std::error_code ec;
    if (nameTaken(databaseFile) || fs::symlink_status(verified, ec).type() != fs::file_type::regular)
        return result;
    const std::vector<fs::path> kept = keptDamagedFiles(databaseFile);
    if (kept.empty())
        return result;
    result.kept = kept.front();
    // A journal beside the missing file is the damaged file's: it must not
    // be played back into the rescued one.
    const fs::path journal = withSuffix(databaseFile, "-journal");
    const fs::path keptJournal = withSuffix(result.kept, "-journal");
    std::string detail;
    if (const auto counts = checkedCounts(verified, detail)) {
        if (nameTaken(journal)) {
            if (!nameTaken(keptJournal))
                fs::rename(journal, keptJournal);
            else
                fs::remove(journal);
        }
        fs::rename(verified, databaseFile);
        result.outcome = InterruptedRescue::Completed;
        result.bets = counts->bets;
    } else {
        fs::rename(result.kept, databaseFile);
        if (!nameTaken(journal) && nameTaken(keptJournal))
            fs::rename(keptJournal, journal);
        fs::remove(verified);
        result.outcome = InterruptedRescue::DamagedPutBack;
    }
    syncFolderOf(databaseFile);
    return result;
}

std::vector<fs::path> removeStaleTemporaries(const fs::path& databaseFile)
{
    std::vector<fs::path> removed;
    for (const fs::path& p : { restoringCopyPath(databaseFile), rescueCopyPath(databaseFile) }) {
        if (removeStaleFile(p))
            removed.push_back(p);
    }
    // The automatic backups' half-written archives: "<name><slot>.mbf.partial"
    // and the partial further volumes "<name><slot>.<nnn>.partial".
    const std::string name = databaseFile.stem().string();
    std::error_code ec;
    const fs::path folder = databaseFile.has_parent_path() ? databaseFile.parent_path() : fs::path(".");
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string file = it->path().filename().string();
        if (file.size() <= name.size() || file.compare(0, name.size(), name) != 0
            || !file.ends_with(".partial"))
            continue;
        const std::string rest =
            file.substr(name.size(), file.size() - name.size() - std::strlen(".partial"));
        std::size_t digits = 0;
        while (digits < rest.size() && std::isdigit(static_cast<unsigned char>(rest[digits])))
            ++digits;
        const std::string extension = rest.substr(digits);
        const bool volume = extension.size() == 4 && extension[0] == '.'
            && std::all_of(extension.begin() + 1, extension.end(),
                           [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
        if (digits == 0 || (extension != ".mbf" && !volume))
            continue;
        if (removeStaleFile(it->path()))
            removed.push_back(it->path());
    }
    std::error_code tempError;
    const fs::path temporary = fs::temp_directory_path(tempError);
    if (!tempError)
        removeOrphanedSnapshots(temporary);
    return removed;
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
