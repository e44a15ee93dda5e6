// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two settings records: Config (the main window's draw, the check
// window's dividends, the back-test's stake) and BackupRecord (the backup
// window's choices and the rotation's counter). Each is one row, the first
// of its table; every window reads and writes them here.
//
// Rules:
//  - A table may hold no row: a new database has none until the main window
//    and the automatic backup first store theirs. Loading then gives
//    nothing, and each caller decides what that means (which values a first
//    row starts from is the caller's rule, not the store's).
//  - Saving writes over the first row, or adds the row when there is none,
//    so a missing row never makes a second one appear later.
//  - Neither commits: saving opens the write transaction if none is open and
//    leaves it to the caller, who knows which other changes belong with it.
//    Loading writes nothing.
#include "Records.h"

#include <optional>

class orvelDatabase;

std::optional<Config> loadConfig(orvelDatabase& db);
void saveConfig(orvelDatabase& db, const Config& config);

std::optional<BackupRecord> loadBackupSettings(orvelDatabase& db);
void saveBackupSettings(orvelDatabase& db, const BackupRecord& settings);
