// SPDX-License-Identifier: GPL-3.0-or-later
// Test-only Qt plugin that ends a Pelorin process the way a user would.
// Loaded through QT_QPA_GENERIC_PLUGINS=pelorinautoclose (with
// QT_PLUGIN_PATH naming the folder above generic/), it lets the packaged
// program, unchanged, run headless from start-up to a normal exit: once the
// main window is up it closes any other window, asks the main window to
// close and answers yes to "關閉系統?". Any other modal dialog is reported
// on stderr and dismissed. The program knows nothing of this plugin.
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QGenericPlugin>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

constexpr int kTickMs = 100;
// Start-up is left this long to settle before the close is asked.
constexpr int kSettleMs = 500;
// A program that has not ended by then is stuck: fail instead of hanging.
constexpr int kGiveUpMs = 60000;
constexpr int kStuckExitCode = 99;

void report(const char* what, const QString& detail = {})
{
    std::fprintf(stderr, "autoclose: %s %s\n", what, qUtf8Printable(detail));
}

class Closer : public QObject {
public:
    Closer()
    {
        m_clock.start();
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, &Closer::tick);
        timer->start(kTickMs);
    }

private:
    void tick()
    {
        if (m_clock.elapsed() > kGiveUpMs) {
            report("the program did not end; giving up");
            QCoreApplication::exit(kStuckExitCode);
            return;
        }
        if (m_clock.elapsed() < kSettleMs)
            return;
        if (QWidget* modal = QApplication::activeModalWidget()) {
            answer(modal);
            return;
        }
        QWidget* main = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible())
                continue;
            if (w->inherits("TMarkSixForm"))
                main = w;
            else {
                report("closing window", w->objectName());
                w->close();
            }
        }
        // Closing runs the window's question in a nested event loop; asked
        // from a posted call, not from inside this timer's own tick, so that
        // the timer keeps firing there and can answer it.
        if (main && !m_closePending) {
            report("closing the main window");
            m_closePending = true;
            QMetaObject::invokeMethod(
                main,
                [this, main] {
                    main->close();
                    m_closePending = false;
                },
                Qt::QueuedConnection);
        }
    }

    static void answer(QWidget* modal)
    {
        const auto* msg = modal->findChild<QLabel*>(QStringLiteral("msg"));
        const QString text = msg ? msg->text() : modal->windowTitle();
        auto* yes = modal->findChild<QAbstractButton*>(QStringLiteral("YesButton"));
        if (modal->inherits("TYesNoForm") && text == QStringLiteral("關閉系統?") && yes) {
            report("answering yes to", text);
            yes->click();
        } else {
            report("dismissing dialog", text);
            modal->close();
        }
    }

    QElapsedTimer m_clock;
    bool m_closePending = false;
};

} // namespace

class AutoClosePlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "autoclose.json")
public:
    QObject* create(const QString& key, const QString&) override
    {
        if (key.compare(QStringLiteral("pelorinautoclose"), Qt::CaseInsensitive) != 0)
            return nullptr;
        return new Closer;
    }
};

#include "AutoClosePlugin.moc"
