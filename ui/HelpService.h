#pragma once
// Help topics: 0 for the main window, 1 for the past-draw register. The
// help window that shows them attaches itself as the viewer.
#include <QString>

#include <functional>

void setHelpFile(const QString& path);
QString helpFile();

using HelpViewer = std::function<void(int topic)>;
// Replaces the viewer; returns the previous one.
HelpViewer setHelpViewer(HelpViewer viewer);

void ShowHelpTopic(int topic);
