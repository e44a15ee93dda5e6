// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchModal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace {

// Answers modal dialogs from the event loop while the caller is blocked in one. Each poll looks at
// the active modal widget and either hands it to the action and stops, or schedules another look a
// millisecond later until the time limit passes. The shared flag outlives the call that created
// it, and is set before the action, so it already reads true while the action runs.
void poll(std::function<bool(QWidget*)> matches, std::function<void(QWidget*)> act,
          std::shared_ptr<bool> done, QElapsedTimer since, int timeoutMs)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && matches(modal)) {
        *done = true;
        act(modal);
        return;
    }
    if (since.elapsed() > timeoutMs)
        return;
    // A zero timeout would spin; the dialog's own show takes longer anyway.
    QTimer::singleShot(1, [=] { poll(matches, act, done, since, timeoutMs); });
}

} // namespace

std::function<bool()> whenModal(std::function<bool(QWidget*)> matches, std::function<void(QWidget*)> act,
                                int timeoutMs)
{
    auto done = std::make_shared<bool>(false);
    // The clock starts here, not at the first poll, and each rescheduled poll gets a copy with the
    // same start.
    QElapsedTimer since;
    since.start();
    QTimer::singleShot(0, [=] { poll(matches, act, done, since, timeoutMs); });
    return [done] { return *done; };
}

std::function<bool()> whenModal(const char* name, std::function<void(QWidget*)> act, int timeoutMs)
{
    const QString wanted = QString::fromLatin1(name);
    return whenModal([wanted](QWidget* w) { return w->objectName() == wanted; }, std::move(act), timeoutMs);
}

bool clickChild(QWidget* parent, const char* name)
{
    auto* w = parent->findChild<QWidget*>(QLatin1String(name));
    if (!w)
        return false;
    QTest::mouseClick(w, Qt::LeftButton);
    return true;
}
