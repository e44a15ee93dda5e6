// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A way back from a damaged database. When the database file was refused
// at start-up because it is damaged, and archives made by this program lie
// in the database folder, the user is offered the newest archive that reads
// back whole (named, with the time the backup was made, as the archive
// stores it, and its number of bets). On yes the
// damaged file is kept beside the database under a new name, never
// overwritten, and the verified copy takes the database's name; on no
// nothing in the folder changes. The program ends afterwards either way.
// The steps of the replacement are those of replaceDamagedDatabase
// (DatabaseBackup.h), which a start after a crash finishes.
#include <filesystem>

class QWidget;

void offerRestoreOfDamaged(QWidget* owner, const std::filesystem::path& databaseFile);
