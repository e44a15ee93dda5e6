// SPDX-License-Identifier: GPL-3.0-or-later
#include "HelpService.h"

#include "DesktopOpen.h"
#include "THelpForm.h"

#include <QFileInfo>

#include <utility>

namespace {
QString& helpFilePath()
{
    static QString path;
    return path;
}

void programViewer(int topic)
{
    // Looked up on each call, so a help file that appears or vanishes counts from the next
    // request. The desktop gets only the file; the topic number is used just for the built-in
    // window.
    const QString file = helpFile();
    if (!file.isEmpty() && QFileInfo(file).isFile()) {
        openWithDesktop(file);
        return;
    }
    THelpForm::showTopic(topic);
}

HelpViewer& viewer()
{
    static HelpViewer v = programViewer;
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
    // Handing the returned viewer back to this function restores it.
    return std::exchange(viewer(), std::move(v));
}

void ShowHelpTopic(int topic)
{
    // Calling an empty std::function would throw std::bad_function_call.
    if (viewer())
        viewer()(topic);
}

bool OpenHelpPages(const QStringList& paths)
{
    bool opened = false;
    for (const QString& path : paths) {
        if (QFileInfo(path).isFile()) {
            openWithDesktop(path);
            opened = true;
        }
    }
    return opened;
}
