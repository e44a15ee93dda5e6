#include "BenchModal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace {

void poll(QString name, std::function<void(QWidget*)> act, std::shared_ptr<bool> done, QElapsedTimer since,
          int timeoutMs)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal->objectName() == name) {
        *done = true;
        act(modal);
        return;
    }
    if (since.elapsed() > timeoutMs)
        return;
    // A zero timeout would spin; the dialog's own show takes longer anyway.
    QTimer::singleShot(1, [=] { poll(name, act, done, since, timeoutMs); });
}

} // namespace

std::function<bool()> whenModal(const char* name, std::function<void(QWidget*)> act, int timeoutMs)
{
    auto done = std::make_shared<bool>(false);
    QElapsedTimer since;
    since.start();
    const QString wanted = QString::fromLatin1(name);
    QTimer::singleShot(0, [=] { poll(wanted, act, done, since, timeoutMs); });
    return [done] { return *done; };
}

bool clickChild(QWidget* parent, const char* name)
{
    auto* w = parent->findChild<QWidget*>(QLatin1String(name));
    if (!w)
        return false;
    QTest::mouseClick(w, Qt::LeftButton);
    return true;
}
