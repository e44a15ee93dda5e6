// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesktopOpen.h"

#include <QDesktopServices>
#include <QUrl>

#include <utility>

namespace {
// A function-local static, built at first use; the reference lets setDesktopOpener swap it in
// place.
DesktopOpener& opener()
{
    static DesktopOpener o = [](const QString& path) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
    return o;
}
} // namespace

DesktopOpener setDesktopOpener(DesktopOpener o)
{
    return std::exchange(opener(), std::move(o));
}

void openWithDesktop(const QString& path)
{
    // Calling an empty std::function would throw std::bad_function_call.
    if (opener())
        opener()(path);
}
