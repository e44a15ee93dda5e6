#pragma once
// Help: topics 0 (the main window and daily use) and 1 (the past-draw
// register and the history check), and pages opened through the desktop.
#include <QString>
#include <QStringList>

#include <functional>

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
// missing ones are skipped without a word, so a help page that was never
// installed costs the user nothing.
void OpenHelpPages(const QStringList& paths);
