// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Why orvelDatabase::open() refused the database. The store reports the
// reason; the windows choose the words (openFailureText in ui/).
//
// Every refusal leaves the file as it was: nothing is written to a file
// that is refused (no table, no user_version, no journal).
#include <cstdint>
#include <string>

enum class OpenFailureKind {
    None,
    // The current folder is on a network or optical file system, or cannot
    // be determined.
    RefusedFolder,
    // Another running copy of the program holds this folder's database.
    InUse,
    // The folder's lock file (`file`) cannot serve as one: a folder, a
    // symbolic link or something else that is not a plain file is at its
    // name (`error` 0, EISDIR or ELOOP), or the system refused to open it
    // for another reason (`error`).
    LockUnusable,
    // The file or its folder cannot be written by this user (or the file
    // system is mounted read-only).
    ReadOnly,
    // The file cannot be read at all (no read permission, I/O error).
    Unreadable,
    // Not a database, or a database that fails its integrity check. The only
    // kind for which restoring a backup can help.
    Damaged,
    // An SQLite database whose tables are not this program's.
    Foreign,
    // This program's database, written by a newer version of it.
    Newer,
    // The version stamp (PRAGMA user_version, in `value`) is none this
    // program ever wrote: negative, or 0 (lost, as a dump and reload loses
    // it) on tables of a later version than the first (`version`). Reading
    // the file as some version would be a guess, and migrating it on a
    // guess could damage it.
    BadVersionStamp,
    // A stored value the program cannot show faithfully (wrong type, out of
    // the field's range); table, rowId, column and value name it.
    BadValue,
    // A step run before the checks (e.g. converting an older format) failed;
    // detail says why.
    PreOpenStep,
    // Something other than a plain file is at a name the program writes
    // beside the database (`file`: the journal, or a temporary name of the
    // conversion); `error` is ELOOP for a symbolic link, EISDIR for a
    // folder, EEXIST for anything else. Nothing is written through it.
    NameInTheWay,
    // A file of an older schema version could not be brought up to date;
    // `migrationStep` says where it stopped, `file` and `error` what failed
    // there (see MigrationStep). It is left as it was.
    NotMigrated,
};

enum class MigrationStep {
    // The file itself could not be read for its copy (`file` is the
    // database; `error` ELOOP when it is a symbolic link).
    ReadingFile,
    // The copy could not be written or named (`file` the name concerned;
    // `error` ENOSPC when the disk is full, ELOOP or EISDIR when a link or a
    // folder is at the name, EEXIST when every name is taken).
    KeepingCopy,
    // The copy is kept (`file`) and stays for the next attempt, but the
    // steps failed and were rolled back (`error` ENOSPC when the disk is
    // full, else 0 and `detail` says why).
    Converting,
};

struct OpenFailure {
    OpenFailureKind kind = OpenFailureKind::None;
    // For BadValue: where the value is and what it is (as SQLite quotes it:
    // 300, 'abc', X'00', NULL, 1.5).
    std::string table;
    std::int64_t rowId = 0;
    std::string column;
    std::string value;
    // For BadVersionStamp: the version whose tables the file holds, 0 when
    // they were not looked at.
    int version = 0;
    // SQLite's or the system's own text, shown only as detail.
    std::string detail;
    // For LockUnusable and NameInTheWay: the file's path and the system's
    // error number; for NotMigrated, see MigrationStep.
    std::string file;
    int error = 0;
    MigrationStep migrationStep = MigrationStep::KeepingCopy;

    explicit operator bool() const { return kind != OpenFailureKind::None; }
};
