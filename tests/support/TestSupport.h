// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shared test helpers: every test runs in its own temporary folder (its
// current folder and database folder), and modal dialogs are answered from
// a timer while the code under test waits in exec().
#include "DesktopOpen.h"
#include "HelpService.h"
#include "Records.h"
#include "TempFolderTest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Waits (up to the timeout) for a new modal dialog on top of the current one
// and hands it to `act`. The returned flag tells whether it ever came.
std::shared_ptr<bool> answerNextModal(std::function<void(QWidget*)> act, int timeoutMs = 5000);

// Answers a TYesNoForm by the key given (Qt::Key_Y, Qt::Key_Escape, ...),
// after recording its message.
std::shared_ptr<bool> answerYesNo(int key, QString* message = nullptr);

// Answers a chain of dialogs in order: each one waits for the one before.
void answerModalChain(std::vector<std::function<void(QWidget*)>> acts);

// The text of the first modal `act` leads to (a question's words, or the
// dialog's class), which is then closed unanswered.
QString firstModalOf(const std::function<void()>& act);

// Records every window (dialog or top-level window) shown while it lives,
// so a test can say what a click opened. After a click returns every modal
// it opened has closed again, so asking for the active modal window then
// proves nothing; and a modal window nobody answers would block the click
// until the test's timeout. A modal window that no answerNextModal took
// within `graceMs` is therefore closed (rejected) by the watch and recorded
// as unanswered: the test fails on the record instead of hanging.
class ShownWindows : public QObject {
public:
    explicit ShownWindows(int graceMs = 5000);
    ~ShownWindows() override;
    ShownWindows(const ShownWindows&) = delete;
    ShownWindows& operator=(const ShownWindows&) = delete;

    struct Window {
        QString className;
        QString objectName;
        QString message; // a question's or notice's words, if it has them
        bool modal = false;
        bool unanswered = false; // closed by the watch
    };
    const std::vector<Window>& windows() const { return m_windows; }
    // The class of each window in the order shown; an unanswered one is
    // marked "(unanswered)". Standard strings, so a failure prints them.
    std::vector<std::string> classes() const;
    // Every window with its name, words and how it went, for failure messages.
    std::string describe() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void check();

    // A modal window shown and not yet closed: the watch closes it once the
    // deadline passes unless an answer took it meanwhile.
    struct Pending {
        QPointer<QWidget> window;
        std::size_t index; // in m_windows
        QDeadlineTimer deadline;
    };
    int m_graceMs;
    std::vector<Window> m_windows;
    std::vector<Pending> m_pending;
    QTimer* m_timer;
};

// An action typing `key` into `target` with `window` made the active window
// first: keys reach a window's shortcuts only while it is active, and the
// offscreen platform does not hand activation back after a dialog closes.
std::function<void()> keyInActiveWindow(QWidget* window, QWidget* target, int key,
                                        Qt::KeyboardModifiers mods = Qt::NoModifier);

// What the folder's database holds, read as another program would (a plain
// read-only SQLite connection): the program under test keeps the folder's
// lock, so a second orvelDatabase could not open it meanwhile.
std::vector<MarkRecord> storedBets();
Config storedConfig();

// `count` valid bets, the same for the same seed: each number is drawn from
// its own band of eight (1–8, 9–16, …), so a bet's six numbers differ.
std::vector<MarkRecord> someBets(int count, unsigned seed);

template <class T>
T* child(QWidget* parent, const char* name)
{
    T* w = parent->findChild<T*>(QLatin1String(name));
    if (!w)
        ADD_FAILURE() << "no child named " << name;
    return w;
}

// Stands in for the desktop while alive: files the program hands to the
// desktop to open are kept in opened, and help topics go nowhere.
class DesktopStandIn {
public:
    DesktopStandIn()
        : m_previousOpener(setDesktopOpener([this](const QString& path) { opened.append(path); }))
        , m_previousViewer(setHelpViewer({}))
    {
    }
    ~DesktopStandIn()
    {
        setDesktopOpener(m_previousOpener);
        setHelpViewer(m_previousViewer);
    }
    DesktopStandIn(const DesktopStandIn&) = delete;
    DesktopStandIn& operator=(const DesktopStandIn&) = delete;

    QStringList opened;

private:
    DesktopOpener m_previousOpener;
    HelpViewer m_previousViewer;
};

// The database release 0.1 wrote (schema version 1): bets, draws, settings
// and backup record, with gaps in the ids (tests/fixtures/version1).
std::filesystem::path versionOneFixture();
// Every row of the columns version 1 has, table by table, in id order with
// the id, as text: what a migration must keep, whichever version the file
// is now. Opens the file for writing, so a journal left by a crash is
// rolled back first, as any next open would.
std::vector<std::string> versionOneRows(const std::filesystem::path& file);
// PRAGMA user_version of the file.
int storedVersion(const std::filesystem::path& file);
