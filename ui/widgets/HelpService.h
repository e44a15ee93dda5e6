// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Help: topics 0 (the main window and daily use), 1 (the past-draw
// register and the history check) and 2 (backups and restoring), and pages
// opened through the desktop.
#include <QString>
#include <QStringList>

#include <functional>

inline constexpr int kMainHelpTopic = 0;
inline constexpr int kRegisterHelpTopic = 1;
inline constexpr int kBackupHelpTopic = 2;

// The help file beside the database ("<database folder>/Pelorin.hlp"). When
// it exists it is handed to the desktop instead of the built-in help.
void setHelpFile(const QString& path);
QString helpFile();

using HelpViewer = std::function<void(int topic)>;
// Replaces the viewer; returns the previous one. The program's own viewer
// (the help file if present, else the help window) is installed from the
// start; an empty viewer shows nothing.
HelpViewer setHelpViewer(HelpViewer viewer);

void ShowHelpTopic(int topic);

// Opens every existing file of the list through the desktop, in list order;
// missing ones are skipped without a word. Returns whether any was opened,
// so the caller can show its built-in topic instead.
bool OpenHelpPages(const QStringList& paths);
