// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A way back from a damaged database. When the database file was refused
// at start-up because it is damaged, and archives made by this program lie
// in the database folder, the user is asked whether to restore the newest
// (named, with the time the backup was made, as the archive stores it)
// before anything of it is extracted. On yes it is extracted beside the
// database and checked, behind a progress dialog once that takes half a
// second; should it not read back whole, the user is told and offered the
// next older one. The damaged file is kept beside the database under a new
// name, never overwritten, and the verified copy takes the database's name;
// the closing notice gives its number of bets. On no nothing in the folder
// changes. The program ends afterwards either way. The steps of the
// replacement are those of replaceDamagedDatabase (DatabaseBackup.h), which
// a start after a crash finishes.
#include <filesystem>

class QWidget;

void offerRestoreOfDamaged(QWidget* owner, const std::filesystem::path& databaseFile);
