// SPDX-License-Identifier: GPL-3.0-or-later
#include "DatabaseCheck.h"

#include "RawStatement.h"
#include "RecordTraits.h"
#include "SchemaHistory.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <future>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace {

using store_detail::Column;

OpenFailure failure(OpenFailureKind kind, std::string detail = {})
{
    OpenFailure f;
    f.kind = kind;
    f.detail = std::move(detail);
    return f;
}

// An SQLite error while checking: a damaged file unless SQLite says it could
// not read it at all.
OpenFailure fromError(const orvelError& e)
{
    const auto kind =
        e.kind() == DbErrorKind::Io || e.kind() == DbErrorKind::ReadOnly || e.kind() == DbErrorKind::Busy
        ? OpenFailureKind::Unreadable
        : OpenFailureKind::Damaged;
    return failure(kind, e.what());
}

std::string text(sqlite3_stmt* st, int column)
{
    const auto* p = sqlite3_column_text(st, column);
    return p ? reinterpret_cast<const char*>(p) : std::string();
}

// quick_check also reports rows that break a CHECK or NOT NULL constraint;
// those are values, not damage, and the value check names them precisely.
bool isConstraintReport(const std::string& line)
{
    return line.rfind("CHECK constraint failed", 0) == 0 || line.rfind("NULL value in", 0) == 0;
}

std::optional<OpenFailure> quickCheck(sqlite3* db)
{
    RawStatement st(db, "PRAGMA quick_check(100)");
    while (st.step()) {
        const std::string line = text(st.handle(), 0);
        if (line != "ok" && !isConstraintReport(line))
            return failure(OpenFailureKind::Damaged, line);
    }
    return std::nullopt;
}

std::optional<OpenFailure> checkTable(sqlite3* db, const TableLayout& layout)
{
    const std::string table(layout.table);
    const std::string sql = "PRAGMA table_info(" + table + ")";
    RawStatement st(db, sql.c_str());
    struct Info {
        std::string name, type;
        int pk;
    };
    std::vector<Info> found;
    while (st.step())
        found.push_back({ text(st.handle(), 1), text(st.handle(), 2), sqlite3_column_int(st.handle(), 5) });
    if (found.empty())
        return failure(OpenFailureKind::Foreign, "missing table " + table);
    const auto& columns = layout.columns;
    if (found.size() != columns.size() + 1)
        return failure(OpenFailureKind::Foreign, "table " + table + " has other columns");
    if (found[0].name != "id" || sqlite3_stricmp(found[0].type.c_str(), "INTEGER") != 0 || found[0].pk != 1)
        return failure(OpenFailureKind::Foreign, "table " + table + " has no id column");
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const Info& have = found[i + 1];
        const char* type = columns[i].kind == Column::Text ? "TEXT" : "INTEGER";
        if (have.name != columns[i].name || sqlite3_stricmp(have.type.c_str(), type) != 0 || have.pk != 0)
            return failure(OpenFailureKind::Foreign,
                           "table " + table + " column " + have.name + " " + have.type);
    }
    return std::nullopt;
}

// Whether the file's tables (`tables`, names) are exactly those of `version`.
std::optional<OpenFailure> checkTables(sqlite3* db, const std::set<std::string>& tables, int version)
{
    const std::vector<TableLayout> layout = schemaLayout(version);
    std::set<std::string> ours;
    for (const TableLayout& t : layout)
        ours.insert(std::string(t.table));
    for (const std::string& t : tables)
        if (!ours.count(t))
            return failure(OpenFailureKind::Foreign, "table " + t);
    for (const TableLayout& t : layout)
        if (auto f = checkTable(db, t))
            return f;
    return std::nullopt;
}

// A file's tables are checked against the layout of the version it says it
// is: an older file must be exactly what that version wrote before it may
// be migrated. A file with tables but no version stamp is read as the
// first version (which may not have stamped it); one whose tables are a
// later version's lost its stamp, and a negative stamp was never written
// by this program: both are refused rather than read as a version guessed.
std::optional<OpenFailure> checkSchema(sqlite3* db, int schemaVersion, FileCheck& result)
{
    std::set<std::string> tables;
    {
        RawStatement st(db,
                        "SELECT type, name FROM sqlite_schema WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
        while (st.step()) {
            const std::string type = text(st.handle(), 0);
            const std::string name = text(st.handle(), 1);
            if (type == "table")
                tables.insert(name);
            else if (type != "index")
                return failure(OpenFailureKind::Foreign, type + " " + name);
        }
    }
    RawStatement version(db, "PRAGMA user_version");
    version.step();
    const int stored = sqlite3_column_int(version.handle(), 0);
    if (stored > schemaVersion)
        return failure(OpenFailureKind::Newer, "user_version " + std::to_string(stored));
    result.fresh = tables.empty();
    if (result.fresh)
        return std::nullopt;
    if (stored < 0) {
        OpenFailure f = failure(OpenFailureKind::BadVersionStamp, "user_version " + std::to_string(stored));
        f.value = std::to_string(stored);
        return f;
    }
    result.version = std::max(stored, kFirstSchemaVersion);
    auto f = checkTables(db, tables, result.version);
    if (f && stored == 0) {
        for (int later = kFirstSchemaVersion + 1; later <= schemaVersion; ++later) {
            if (!checkTables(db, tables, later)) {
                OpenFailure lost =
                    failure(OpenFailureKind::BadVersionStamp,
                            "user_version 0 on the tables of version " + std::to_string(later));
                lost.value = "0";
                lost.version = later;
                return lost;
            }
        }
    }
    return f;
}

// A row's values as the check read them, for a caller that keeps them.
using RowValues = std::vector<sqlite3_int64>;

bool fits(sqlite3_value* v, const Column& c, sqlite3_int64& read)
{
    const int type = sqlite3_value_type(v);
    if (c.kind == Column::Text)
        return type == SQLITE_TEXT;
    if (type == SQLITE_NULL && c.nullable) {
        read = 0;
        return true;
    }
    if (type != SQLITE_INTEGER)
        return false;
    read = sqlite3_value_int64(v);
    return read >= c.lo && read <= c.hi;
}

// One plain pass over the table, the types and ranges tested in C++ (a
// third of the cost of the same test written as an SQL condition); only a
// bad row is then quoted. Each good row goes to keep(id, values).
//
// The values are read through sqlite3_column_value: one call per column
// instead of two. The connection is used by one thread only, which is what
// reading an unprotected value requires.
template <class Keep>
std::optional<OpenFailure> checkValues(sqlite3* db, const TableLayout& layout, Keep&& keep)
{
    const auto& columns = layout.columns;
    const std::string table(layout.table);
    std::string list = "id";
    for (const Column& c : columns)
        list += ", " + std::string(c.name);
    const std::string sql = "SELECT " + list + " FROM " + table + " ORDER BY id";
    RawStatement st(db, sql.c_str());
    RowValues values(columns.size());
    while (st.step()) {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const int at = 1 + static_cast<int>(i);
            if (fits(sqlite3_column_value(st.handle(), at), columns[i], values[i]))
                continue;
            OpenFailure f = failure(OpenFailureKind::BadValue);
            f.table = table;
            f.rowId = sqlite3_column_int64(st.handle(), 0);
            f.column = columns[i].name;
            const std::string quote =
                "SELECT quote(" + f.column + ") FROM " + table + " WHERE id = " + std::to_string(f.rowId);
            RawStatement q(db, quote.c_str());
            if (q.step())
                f.value = text(q.handle(), 0);
            f.detail = table + " id " + std::to_string(f.rowId) + " " + f.column + " = " + f.value;
            return f;
        }
        keep(sqlite3_column_int64(st.handle(), 0), values);
    }
    return std::nullopt;
}

std::optional<OpenFailure> checkValues(sqlite3* db, const TableLayout& layout)
{
    return checkValues(db, layout, [](sqlite3_int64, const RowValues&) {});
}

// The bets' count, once per check (it sizes the kept list and the progress).
std::size_t betCount(sqlite3* db)
{
    RawStatement count(db, "SELECT count(*) FROM MarkRecord");
    count.step();
    return static_cast<std::size_t>(sqlite3_column_int64(count.handle(), 0));
}

std::optional<OpenFailure> checkAllValues(sqlite3* db, int version, const OpenCheckOptions& options,
                                          std::size_t& total)
{
    std::vector<StoredBet>* bets = options.bets;
    for (const TableLayout& layout : schemaLayout(version)) {
        if ((bets || options.progress) && layout.table == RecordTraits<MarkRecord>::table) {
            total = betCount(db);
            if (bets)
                bets->reserve(total);
            std::size_t read = 0;
            const auto keep = [bets, &options, total, &read](sqlite3_int64 id, const RowValues& n) {
                // In range: checked just before.
                if (bets)
                    bets->push_back({ id,
                                      { static_cast<std::int8_t>(n[0]), static_cast<std::int8_t>(n[1]),
                                        static_cast<std::int8_t>(n[2]), static_cast<std::int8_t>(n[3]),
                                        static_cast<std::int8_t>(n[4]), static_cast<std::int8_t>(n[5]) } });
                if (options.progress && ++read % OpenCheckOptions::kProgressRows == 0)
                    options.progress(read, total);
            };
            if (auto f = checkValues(db, layout, keep))
                return f;
        } else if (auto f = checkValues(db, layout)) {
            return f;
        }
    }
    return std::nullopt;
}

// Runs a step, turning an SQLite error into the reason to refuse the file.
template <class F>
std::optional<OpenFailure> guarded(F&& step)
{
    try {
        return step();
    } catch (const orvelError& e) {
        return fromError(e);
    }
}

// quick_check on a connection of its own, for a worker thread. Read-only:
// the check never writes, whatever it finds.
std::optional<OpenFailure> quickCheckFile(const std::filesystem::path& file)
{
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, &sqlite3_close);
    if (rc != SQLITE_OK)
        return fromError(orvelError(raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc), dbErrorKindOf(rc)));
    sqlite3_busy_timeout(db.get(), 5000);
    return guarded([&] {
        RawStatement(db.get(), "PRAGMA mmap_size=1073741824").step();
        return quickCheck(db.get());
    });
}

// The checks one after the other, damage first.
FileCheck checkInTurn(sqlite3* db, int schemaVersion, const OpenCheckOptions& options)
{
    FileCheck result;
    if ((result.failure = guarded([&] { return quickCheck(db); })))
        return result;
    result.failure = guarded([&] { return checkSchema(db, schemaVersion, result); });
    if (result.failure || result.fresh)
        return result;
    std::size_t total = 0;
    result.failure = guarded([&] { return checkAllValues(db, result.version, options, total); });
    return result;
}

// quick_check beside the value check. The schema goes first, on `db`: its
// read rolls back a crash's journal before the second connection opens.
FileCheck checkAlongside(sqlite3* db, int schemaVersion, const OpenCheckOptions& options)
{
    FileCheck result;
    result.failure = guarded([&] { return checkSchema(db, schemaVersion, result); });
    if (result.failure || result.fresh) {
        // Refused or new: no list to load, so no hurry; damage still wins.
        if (auto damage = guarded([&] { return quickCheck(db); })) {
            result.failure = std::move(damage);
            result.fresh = false;
        }
        return result;
    }
    if (sqlite3_threadsafe() == 0) // an SQLite built for one thread only
        return checkInTurn(db, schemaVersion, options);
    std::future<std::optional<OpenFailure>> damage;
    try {
        damage = std::async(std::launch::async, quickCheckFile, options.file);
    } catch (const std::system_error&) {
        return checkInTurn(db, schemaVersion, options); // no thread to be had
    }
    std::size_t total = 0;
    result.failure = guarded([&] { return checkAllValues(db, result.version, options, total); });
    if (options.progress) {
        while (damage.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
            options.progress(total, total);
    }
    if (auto found = damage.get())
        result.failure = std::move(found);
    return result;
}

} // namespace

FileCheck checkFileHeader(const std::filesystem::path& file)
{
    FileCheck result;
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        if (ec == std::errc::no_such_file_or_directory) {
            result.fresh = true;
            return result;
        }
        result.failure = failure(OpenFailureKind::Unreadable, ec.message());
        return result;
    }
    if (size == 0) {
        result.fresh = true;
        return result;
    }
    std::ifstream in(file, std::ios::binary);
    std::array<char, 100> header {};
    if (!in) {
        result.failure = failure(OpenFailureKind::Unreadable, std::strerror(errno));
        return result;
    }
    in.read(header.data(), header.size());
    if (in.gcount() < static_cast<std::streamsize>(header.size())
        || std::memcmp(header.data(), "SQLite format 3", 16) != 0) {
        result.failure = failure(OpenFailureKind::Damaged, "not an SQLite database");
        return result;
    }
    // Bytes 18 and 19: file format write/read version, 2 for WAL.
    if (header[18] == 2 || header[19] == 2)
        result.failure = failure(OpenFailureKind::Foreign, "write-ahead log database");
    return result;
}

FileCheck checkOpenedFile(sqlite3* db, int schemaVersion, const OpenCheckOptions& options)
{
    if (options.bets)
        options.bets->clear();
    FileCheck result = options.file.empty() ? checkInTurn(db, schemaVersion, options)
                                            : checkAlongside(db, schemaVersion, options);
    if (result.failure && options.bets)
        options.bets->clear();
    return result;
}
