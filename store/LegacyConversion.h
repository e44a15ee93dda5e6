// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Turns a database file written by the earlier generation of the program
// (FastDB's file format) into this program's SQLite database, in place.
//
// Rules it keeps, so no step can lose the user's data:
//  - The old file is only read. The new database is written under a
//    temporary name, read back and compared row by row with what the old
//    file holds, and only then put in place by one rename.
//  - Before that rename the old file gets a second name beside it
//    ("Pelorin.mem.fastdb"; ".fastdb.2" and so on when that exists), which is
//    never another existing file: nothing is overwritten. A name that is
//    already the old file itself (a conversion cut off right after this
//    step) is used as it is.
//  - Any failure leaves the folder as it was (no temporary file, the old
//    file untouched under its own name).
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

struct LegacyConversion {
    std::size_t configs = 0;
    std::size_t bets = 0;
    std::size_t awards = 0;
    std::size_t backups = 0;
    // Where the old file is kept.
    std::filesystem::path keptAs;
    // Backup folders named in the old settings that do not exist on this
    // computer (as the settings spell them, UTF-8).
    std::vector<std::string> missingBackupFolders;
};

// Whether the file holds an old-format database, judged from its header
// alone. An SQLite file, an empty or missing file is not one.
bool isLegacyDatabaseFile(const std::filesystem::path& file);

// Converts `file` as described above. Throws FastDbError when the old file
// cannot be read, orvelError when the new database cannot be written,
// verified or put in place (FileError when a link, a folder or another
// file is at a temporary name).
LegacyConversion convertLegacyDatabase(const std::filesystem::path& file);
