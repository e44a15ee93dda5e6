// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Importing a results file into the register, as its "匯入" button does:
// choose a file, read and check every line, ask once with the whole picture
// (TYesNoForm, No focused), then write every accepted draw in one
// transaction. The caller refills its list when draws were written.
//
// Long work shows the busy pointer; writing shows a progress bar with a
// cancel button once it has taken more than a second (cancel writes
// nothing).
#include "orvelDatabase.h"

#include <QString>

class QWidget;

// Returns the number of draws written, new and updated (0 when nothing was).
int importDrawsFromChosenFile(QWidget* owner, orvelDatabase& db);
int importDrawFile(QWidget* owner, orvelDatabase& db, const QString& path);
