// SPDX-License-Identifier: GPL-3.0-or-later
#include "SchemaHistory.h"

#include <cstdint>
#include <limits>
#include <stdexcept>

namespace {

using store_detail::Column;

constexpr long long kInt8Min = std::numeric_limits<std::int8_t>::min();
constexpr long long kInt8Max = std::numeric_limits<std::int8_t>::max();
constexpr long long kInt16Min = std::numeric_limits<std::int16_t>::min();
constexpr long long kInt16Max = std::numeric_limits<std::int16_t>::max();
constexpr long long kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr long long kInt32Max = std::numeric_limits<std::int32_t>::max();

constexpr Column integer(std::string_view name, long long lo, long long hi, bool nullable = false)
{
    return { name, Column::Integer, lo, hi, nullable };
}

// The tables version 1 wrote, frozen: a later change to RecordTraits must
// not change how a version-1 file is read.
std::vector<TableLayout> version1()
{
    return {
        { "Config",
          { integer("no", kInt32Min, kInt32Max), store_detail::dateTime("resultDate"),
            integer("g6", kInt32Min, kInt32Max), integer("g55", kInt32Min, kInt32Max),
            integer("g5", kInt32Min, kInt32Max), integer("g45", kInt32Min, kInt32Max),
            integer("g4", kInt32Min, kInt32Max), integer("g35", kInt32Min, kInt32Max),
            integer("g3", kInt32Min, kInt32Max) } },
        { "MarkRecord",
          { integer("m1", kInt8Min, kInt8Max), integer("m2", kInt8Min, kInt8Max),
            integer("m3", kInt8Min, kInt8Max), integer("m4", kInt8Min, kInt8Max),
            integer("m5", kInt8Min, kInt8Max), integer("m6", kInt8Min, kInt8Max) } },
        { "Award",
          { integer("no", kInt16Min, kInt16Max), integer("m1", kInt8Min, kInt8Max),
            integer("m2", kInt8Min, kInt8Max), integer("m3", kInt8Min, kInt8Max),
            integer("m4", kInt8Min, kInt8Max), integer("m5", kInt8Min, kInt8Max),
            integer("m6", kInt8Min, kInt8Max), integer("special", kInt8Min, kInt8Max) } },
        { "BackupRecord",
          { store_detail::dateTime("lastBackupDate"), store_detail::boolean("everytime"),
            store_detail::boolean("everyday"), integer("lastBackup", kInt8Min, kInt8Max),
            integer("totalBackup", kInt8Min, kInt8Max), store_detail::text("path"),
            store_detail::text("path2"), store_detail::boolean("backupPath"),
            store_detail::boolean("backupPath2") } },
    };
}

std::vector<TableLayout> version2()
{
    std::vector<TableLayout> tables = version1();
    tables[0].columns.push_back(integer("unitPrice", 1, 1'000'000));
    tables[2].columns[0] = integer("no", kInt32Min, kInt32Max);
    tables[2].columns.push_back(store_detail::dateTime("drawDate"));
    for (std::string_view g : { "g6", "g55", "g5", "g45", "g4", "g35", "g3" })
        tables[2].columns.push_back(integer(g, 0, kInt32Max, true));
    return tables;
}

// Version 2's dividends are whole units; version 3 keeps them in cents,
// up to the same largest amount.
std::vector<TableLayout> version3()
{
    std::vector<TableLayout> tables = version2();
    for (Column& c : tables[2].columns) {
        if (c.nullable)
            c.hi = kInt32Max * Cents::kPerUnit;
    }
    return tables;
}

template <class T>
TableLayout declared()
{
    const auto& columns = RecordTraits<T>::columns;
    return { RecordTraits<T>::table, std::vector<Column>(columns.begin(), columns.end()) };
}

// Rebuilds a table in the next version's layout: SQLite cannot change a
// column's CHECK, so the rows move into a new table with their ids, and the
// new table takes the old one's name. `select` gives the new columns'
// values, in order, from the old row.
void rebuild(SQLite::Database& db, const TableLayout& next, const std::string& select)
{
    const std::string table(next.table);
    const std::string moving = table + "_next";
    db.exec(createTableSql(next, moving));
    db.exec("INSERT INTO " + moving + " SELECT id, " + select + " FROM " + table + " ORDER BY id");
    db.exec("DROP TABLE " + table);
    db.exec("ALTER TABLE " + moving + " RENAME TO " + table);
}

// 1 -> 2: the draw number widens to 32 bits (values kept), dates and
// dividends start unknown; the stake per bet starts at its default.
void toVersion2(SQLite::Database& db)
{
    const std::vector<TableLayout> next = version2();
    rebuild(db, next[0], "no, resultDate, g6, g55, g5, g45, g4, g35, g3, 10");
    rebuild(db, next[2], "no, m1, m2, m3, m4, m5, m6, special, -1, NULL, NULL, NULL, NULL, NULL, NULL, NULL");
}

// 2 -> 3: every known dividend of a past draw becomes its amount in cents;
// an unknown one stays unknown.
void toVersion3(SQLite::Database& db)
{
    const std::vector<TableLayout> next = version3();
    std::string select = "no, m1, m2, m3, m4, m5, m6, special, drawDate";
    for (std::string_view g : { "g6", "g55", "g5", "g45", "g4", "g35", "g3" }) {
        select += ", ";
        select += g;
        select += " * " + std::to_string(Cents::kPerUnit);
    }
    rebuild(db, next[2], select);
}

} // namespace

std::vector<TableLayout> schemaLayout(int version)
{
    switch (version) {
    case 1:
        return version1();
    case 2:
        return version2();
    case 3:
        return version3();
    default:
        throw std::out_of_range("no schema version " + std::to_string(version));
    }
}

std::vector<TableLayout> declaredLayout()
{
    return { declared<Config>(), declared<MarkRecord>(), declared<Award>(), declared<BackupRecord>() };
}

std::string createTableSql(const TableLayout& layout, std::string_view name)
{
    // `id` aliases the rowid, so it survives VACUUM and keeps the insertion
    // order that condition-less selects promise.
    std::string sql = "CREATE TABLE ";
    sql += name;
    sql += " (id INTEGER PRIMARY KEY";
    for (const Column& c : layout.columns) {
        sql += ", ";
        sql += c.name;
        sql += ' ';
        sql += store_detail::columnDefinition(c);
    }
    sql += ")";
    return sql;
}

void migrateSchema(SQLite::Database& db, int fromVersion)
{
    for (int v = fromVersion; v < kCurrentSchemaVersion; ++v) {
        switch (v) {
        case 1:
            toVersion2(db);
            break;
        case 2:
            toVersion3(db);
            break;
        default:
            throw std::out_of_range("no step from schema version " + std::to_string(v));
        }
    }
    db.exec("PRAGMA user_version=" + std::to_string(kCurrentSchemaVersion));
}

std::vector<SchemaChange> schemaChangesSince(int fromVersion)
{
    std::vector<SchemaChange> changes;
    if (fromVersion < 2)
        changes.push_back(SchemaChange::DrawYearsDatesAndDividends);
    if (fromVersion < 3)
        changes.push_back(SchemaChange::DividendsInCents);
    return changes;
}
