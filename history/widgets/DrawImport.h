// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Importing a results file into the register, as its "匯入" button does:
// choose a file, read and check every line, ask once with the whole picture
// (TYesNoForm, No focused), then write every accepted draw in one
// transaction. The caller refills its list when draws were written.
//
// The file is read and checked off the window's thread, a piece at a time,
// so the window keeps answering; reading and writing each show a progress
// dialog with a cancel button once they have taken half a second (cancel
// writes nothing).
#include "orvelDatabase.h"

#include <QString>

#include <functional>

class QWidget;

// Returns the number of draws written, new and updated (0 when nothing was).
int importDrawsFromChosenFile(QWidget* owner, orvelDatabase& db);
// `eachPiece`, when given, is called on the reading thread before each
// piece of the file is read: a test holds the reading there to see what
// the window does meanwhile.
int importDrawFile(QWidget* owner, orvelDatabase& db, const QString& path,
                   const std::function<void()>& eachPiece = {});
