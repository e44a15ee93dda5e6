#pragma once
// A way back from a damaged database. When the database file was refused
// at start-up because it is damaged, and archives made by this program lie
// in the database folder, the user is offered the newest archive that reads
// back whole (named, with its date and its number of bets). On yes the
// damaged file is kept beside the database under a new name, never
// overwritten, and the verified copy takes the database's name; on no
// nothing in the folder changes. The program ends afterwards either way.
#include <filesystem>

class QWidget;

void offerRestoreOfDamaged(QWidget* owner, const std::filesystem::path& databaseFile);
