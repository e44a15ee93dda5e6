// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every schema the program has written, by version (PRAGMA user_version),
// and the steps that bring a file of one version to the next.
//
//  - Version 1: release 0.1. Past draws have a 16-bit number and no date or
//    dividends; the settings have no stake per bet.
//  - Version 2: past draws have a 32-bit number (the year in it: 24123),
//    a date and seven dividends that may be unknown; the settings have the
//    stake per bet (unitPrice).
//  - Version 3: a past draw's dividends are whole cents (8,000,000.00 is
//    800000000), so that a published dividend with a fraction ("319,882.5")
//    is kept exactly.
//
// The open check reads a file against the layout of *its* version, so an
// older file is checked as strictly as a current one before it is migrated.
// The newest layout must equal what RecordTraits declares (a test holds
// them together). Adding a version: freeze today's layout here as the
// previous version's, write the step from it, raise kSchemaVersion.
#include "RecordTraits.h"

#include <SQLiteCpp/Database.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

struct TableLayout {
    std::string_view table;
    std::vector<store_detail::Column> columns; // after the id

    friend bool operator==(const TableLayout&, const TableLayout&) = default;
};

inline constexpr int kFirstSchemaVersion = 1;
inline constexpr int kCurrentSchemaVersion = 3;

// The four tables of a version (kFirstSchemaVersion .. kCurrentSchemaVersion),
// in the order Config, MarkRecord, Award, BackupRecord.
std::vector<TableLayout> schemaLayout(int version);

// The same, made from RecordTraits: what this build reads and writes.
std::vector<TableLayout> declaredLayout();

// "CREATE TABLE name (id INTEGER PRIMARY KEY, ...)" for a layout.
std::string createTableSql(const TableLayout& layout, std::string_view name);

// Runs the steps from `fromVersion` up to the current version and stamps
// the version, inside the caller's transaction: they become durable
// together or not at all. Row ids, and with them every list's order, are
// kept.
void migrateSchema(SQLite::Database& db, int fromVersion);

// What each step changes, in words for the notice: one line per step.
enum class SchemaChange {
    DrawYearsDatesAndDividends, // version 1 -> 2
    DividendsInCents, // version 2 -> 3
};
std::vector<SchemaChange> schemaChangesSince(int fromVersion);
