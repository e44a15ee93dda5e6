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

// How long a helper here waits for a modal, a window or its activation
// before it fails the test with what it saw. Generous: a sanitized build
// beside as many busy processes as cores runs many times slower than a
// quiet machine, and a wait ends as soon as what it waits for came.
constexpr int kTestWaitMs = 20000;

// Waits (up to the timeout) for a new modal dialog on top of the current one
// and hands it to `act`, once the dialog is the active window (so keys reach
// its shortcuts). The returned flag tells whether it ever came. A dialog
// that opens after the wait gave up is left to the modal guard. Being
// active, the dialog's focus widget has the focus: QFileDialog::selectFile()
// then leaves the name box as it is, so type the name into "fileNameEdit".
std::shared_ptr<bool> answerNextModal(std::function<void(QWidget*)> act, int timeoutMs = kTestWaitMs);

// Answers a TYesNoForm by the key given (Qt::Key_Y, Qt::Key_Escape, ...),
// after recording its message. A question the key left open fails the test
// and is closed (cancelled), so the click that asked it returns. A step's
// progress dialog shown first (a slow machine keeps a step past its half
// second) is left to its step: the key is for the question after it.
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
// If the window does not become active the test fails and no key is sent.
std::function<void()> keyInActiveWindow(QWidget* window, QWidget* target, int key,
                                        Qt::KeyboardModifiers mods = Qt::NoModifier);

// Makes `window`'s top-level window the application's active window, the
// one whose shortcuts keys reach, and waits until it is. On failure the test
// fails naming what was active and what was open, and false is returned.
// QTest::qWaitForWindowActive does not do for a dialog: it counts a dialog
// active as soon as the window that owns it is, before the activation the
// platform queued for the dialog arrived.
bool makeActiveWindow(QWidget* window, int timeoutMs = kTestWaitMs);

// Every visible window now (class, name, modality, words, active), one a
// line, for failure messages.
std::string describeOpenWindows();

// The last resort against a test that would wait forever, installed by the
// widget test main. A modal window (a progress dialog aside: work, not a
// question) that stays open 30 s while no answer helper works on it is
// closed (rejected, as its Esc would) and fails the running test with what
// it was, so a question no helper answered cannot block a click for good. A
// test still running after 240 s fails with the open windows, which are
// closed, and if its thread takes no events even then, the program ends
// with a message naming the test, before CTest's time-out of 300 s.
// PELORIN_TEST_MODAL_LIMIT_MS and PELORIN_TEST_LIMIT_S set other limits.
void installTestGuards();
// Sets the modal limit while alive (a test of the guard itself).
class ModalLimit {
public:
    explicit ModalLimit(int ms);
    ~ModalLimit();
    ModalLimit(const ModalLimit&) = delete;
    ModalLimit& operator=(const ModalLimit&) = delete;

private:
    int m_previous;
};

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
