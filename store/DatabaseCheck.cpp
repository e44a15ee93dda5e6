#include "DatabaseCheck.h"

#include "RawStatement.h"
#include "RecordTraits.h"

#include <sqlite3.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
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
    const auto kind = e.kind() == DbErrorKind::Io || e.kind() == DbErrorKind::ReadOnly || e.kind() == DbErrorKind::Busy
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

template <class T>
std::optional<OpenFailure> checkTable(sqlite3* db)
{
    const std::string table(RecordTraits<T>::table);
    const std::string sql = "PRAGMA table_info(" + table + ")";
    RawStatement st(db, sql.c_str());
    struct Info {
        std::string name, type;
        int pk;
    };
    std::vector<Info> found;
    while (st.step())
        found.push_back({text(st.handle(), 1), text(st.handle(), 2), sqlite3_column_int(st.handle(), 5)});
    if (found.empty())
        return failure(OpenFailureKind::Foreign, "missing table " + table);
    const auto& columns = RecordTraits<T>::columns;
    if (found.size() != columns.size() + 1)
        return failure(OpenFailureKind::Foreign, "table " + table + " has other columns");
    if (found[0].name != "id" || sqlite3_stricmp(found[0].type.c_str(), "INTEGER") != 0 || found[0].pk != 1)
        return failure(OpenFailureKind::Foreign, "table " + table + " has no id column");
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const Info& have = found[i + 1];
        const char* type = columns[i].kind == Column::Text ? "TEXT" : "INTEGER";
        if (have.name != columns[i].name || sqlite3_stricmp(have.type.c_str(), type) != 0 || have.pk != 0)
            return failure(OpenFailureKind::Foreign, "table " + table + " column " + have.name + " " + have.type);
    }
    return std::nullopt;
}

std::optional<OpenFailure> checkSchema(sqlite3* db, int schemaVersion, bool& fresh)
{
    std::set<std::string> tables;
    {
        RawStatement st(db, "SELECT type, name FROM sqlite_schema WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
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
    fresh = tables.empty();
    if (fresh)
        return std::nullopt;
    const std::set<std::string> ours{std::string(RecordTraits<Config>::table),
                                     std::string(RecordTraits<MarkRecord>::table),
                                     std::string(RecordTraits<Award>::table),
                                     std::string(RecordTraits<BackupRecord>::table)};
    for (const std::string& t : tables)
        if (!ours.count(t))
            return failure(OpenFailureKind::Foreign, "table " + t);
    if (auto f = checkTable<Config>(db))
        return f;
    if (auto f = checkTable<MarkRecord>(db))
        return f;
    if (auto f = checkTable<Award>(db))
        return f;
    return checkTable<BackupRecord>(db);
}

bool fits(sqlite3_stmt* st, int at, const Column& c)
{
    const int type = sqlite3_column_type(st, at);
    if (c.kind == Column::Text)
        return type == SQLITE_TEXT;
    if (type != SQLITE_INTEGER)
        return false;
    const sqlite3_int64 v = sqlite3_column_int64(st, at);
    return v >= c.lo && v <= c.hi;
}

// One plain pass over the table, the types and ranges tested in C++: at a
// million bets this costs about what loading the list does, a third of
// the same test written as an SQL condition. Only a bad row is then quoted.
template <class T>
std::optional<OpenFailure> checkValues(sqlite3* db)
{
    const auto& columns = RecordTraits<T>::columns;
    const std::string table(RecordTraits<T>::table);
    const std::string sql = "SELECT " + columnList<T>(true) + " FROM " + table + " ORDER BY id";
    RawStatement st(db, sql.c_str());
    while (st.step()) {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const int at = 1 + static_cast<int>(i);
            if (fits(st.handle(), at, columns[i]))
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
    }
    return std::nullopt;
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
    std::array<char, 100> header{};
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

FileCheck checkOpenedFile(sqlite3* db, int schemaVersion)
{
    FileCheck result;
    try {
        if ((result.failure = quickCheck(db)))
            return result;
        if ((result.failure = checkSchema(db, schemaVersion, result.fresh)) || result.fresh)
            return result;
        if ((result.failure = checkValues<Config>(db)) || (result.failure = checkValues<MarkRecord>(db))
            || (result.failure = checkValues<Award>(db)) || (result.failure = checkValues<BackupRecord>(db)))
            return result;
    } catch (const orvelError& e) {
        result.failure = fromError(e);
    }
    return result;
}
