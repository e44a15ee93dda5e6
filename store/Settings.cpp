// SPDX-License-Identifier: GPL-3.0-or-later
#include "Settings.h"

#include "orvelCursor.h"

namespace {

// The row with the lowest id wins, since a select without a condition orders by id.
template <class T>
std::optional<T> loadFirstRow(orvelDatabase& db)
{
    orvelCursor<T> cursor(db);
    if (cursor.select() == 0)
        return std::nullopt;
    return cursor.get();
}

template <class T>
void saveFirstRow(orvelDatabase& db, const T& record)
{
    // A view-only cursor would make update() throw.
    orvelCursor<T> cursor(db, CursorType::forUpdate);
    if (cursor.select() == 0) {
        insert(db, record);
        return;
    }
    // get() refers into the cursor's snapshot, so this assignment changes memory only; update()
    // then writes every column back under the row's existing id.
    cursor.get() = record;
    cursor.update();
}

} // namespace

std::optional<Config> loadConfig(orvelDatabase& db)
{
    return loadFirstRow<Config>(db);
}

void saveConfig(orvelDatabase& db, const Config& config)
{
    saveFirstRow(db, config);
}

std::optional<BackupRecord> loadBackupSettings(orvelDatabase& db)
{
    return loadFirstRow<BackupRecord>(db);
}

void saveBackupSettings(orvelDatabase& db, const BackupRecord& settings)
{
    saveFirstRow(db, settings);
}
