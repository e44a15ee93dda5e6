// SPDX-License-Identifier: GPL-3.0-or-later
#include "ErrorDisplay.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

void showEscapedError(const QString& message)
{
    // Errors raised while an error box is already up would stack boxes
    // without end; the first one is what the user needs to read.
    static int depth = 0;
    if (depth > 0 || !qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fprintf(stderr, "Pelorin: %s\n", message.toLocal8Bit().constData());
        return;
    }
    ++depth;
    QMessageBox::critical(QApplication::activeWindow(), QStringLiteral("Pelorin"), message);
    --depth;
}

void showEscapedError(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        showEscapedError(QString::fromUtf8(e.what()));
    } catch (...) {
        showEscapedError(QStringLiteral("未知的錯誤."));
    }
}
