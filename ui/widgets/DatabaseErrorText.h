// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The words for database failures. The store reports why it failed (an
// OpenFailure at start-up, a DbErrorKind while running); these functions
// turn that into the Traditional Chinese the user reads. SQLite's own text
// appears only as a detail line.
#include "OpenFailure.h"
#include "orvelDatabase.h"
#include "orvelError.h"

#include <QString>

#include <exception>
#include <optional>

// The notice shown when the database cannot be opened at start-up: the
// fixed first line "資料庫開啟錯誤." and the reason beneath it.
QString openFailureText(const OpenFailure& failure);
// The reason alone (one or two short sentences).
QString openFailureReason(const OpenFailure& failure);

// The notice after a database of an older version was brought up to date:
// what changed and where the untouched copy is.
QString schemaMigrationText(const SchemaMigration& migration);

// What went wrong, for an error of the given kind while running.
QString databaseErrorReason(DbErrorKind kind);

// The full notice for a failed action ("加注", "刪除", ...; may be empty):
// what failed, why, and SQLite's text as detail.
QString databaseErrorText(const QString& action, DbErrorKind kind, const QString& detail);

// The exception's own text (what()), for the detail line.
QString errorDetail(const std::exception_ptr& error);

// The kind of a database error, or nothing when the exception is not one
// (orvelError and SQLiteCpp's exceptions are).
std::optional<DbErrorKind> databaseErrorKind(const std::exception_ptr& error);
