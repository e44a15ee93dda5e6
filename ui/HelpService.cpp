/*
 * Holds one help file path and one topic viewer for the whole program, each created at its first
 * use.
 */
#include "HelpService.h"

#include <utility>

namespace {
QString& helpFilePath()
{
    static QString path;
    return path;
}
HelpViewer& viewer()
{
    static HelpViewer v;
    return v;
}
} // namespace

void setHelpFile(const QString& path)
{
    helpFilePath() = path;
}

QString helpFile()
{
    return helpFilePath();
}

HelpViewer setHelpViewer(HelpViewer v)
{
    return std::exchange(viewer(), std::move(v));
}

void ShowHelpTopic(int topic)
{
    // Calling an empty std::function would throw std::bad_function_call.
    if (viewer())
        viewer()(topic);
}
