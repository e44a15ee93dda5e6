// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Handing a file to the desktop's program for its kind (a spreadsheet for
// .csv, a browser for .htm): the one way the program opens files it does
// not show itself. The opener can be replaced, so tests see what would have
// been opened instead of starting programs.
#include <QString>

#include <functional>

using DesktopOpener = std::function<void(const QString& path)>;

// Replaces the opener; returns the previous one. An empty opener opens
// nothing.
DesktopOpener setDesktopOpener(DesktopOpener opener);

// Asks the desktop to open the file. Like a shell "open", whether a program
// was found is not the caller's business: nothing is reported.
void openWithDesktop(const QString& path);
