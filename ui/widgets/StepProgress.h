// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The progress dialog every long step shows (opening a large list, reading
// it for a check, writing a large entry, importing, printing), so that all
// of them behave alike:
//  - it appears only once the step has lasted kProgressDelayMs, so a short
//    step shows nothing at all;
//  - it is window-modal over the owner: nothing else can change the data
//    meanwhile, and the owner cannot be closed in the middle of the step;
//  - it never closes or resets itself at its maximum: the step ends it.
// The step calls setValue() as it goes; once the dialog is up, each new
// value also lets the window repaint and the cancel button be pressed.
//
// The three ways of running long work live here: a step that writes in one
// transaction (runWriteStep), a step that holds the window until it ends but
// runs in a thread of its own (runStepInThread), and a step that runs beside
// a window that goes on being used (BackgroundStep).
#include <QObject>
#include <QString>

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>

class QAbstractButton;
class QProgressBar;
class QProgressDialog;
class QThread;
class QTimer;
class QWidget;

// How long a step runs before its progress dialog shows: a step that ends
// sooner never flashes one up, and a longer one never leaves the user
// without word for more than half a second.
inline constexpr int kProgressDelayMs = 500;

// `cancel` is the cancel button's text, or empty for a step that cannot be
// cancelled. The dialog's range is 0 to `maximum` (0 to 0: a busy bar that
// only shows the step goes on) and its value starts at 0. Counts beyond
// what the bar holds are shown as its end.
std::unique_ptr<QProgressDialog> makeStepProgress(QWidget* owner, const QString& objectName,
                                                  const QString& title, const QString& text,
                                                  const QString& cancel, std::size_t maximum);

// What a step calls as it goes: shows `done` (the dialog appears once the
// delay is over, and repaints and takes the cancel once it is up) and
// answers whether to go on, false once the user cancelled. After a cancel
// the value is left alone, since setting one would bring the dialog back.
bool stepGoesOn(QProgressDialog& progress, std::size_t done);

// What a step run by runStepInThread or BackgroundStep reports through, from
// its own thread.
class StepReport {
public:
    // The dialog's maximum, once the step knows it (0 until then: a busy bar).
    void setTotal(std::size_t total) { m_total = total; }
    // Shows `done`; false once the user cancelled.
    bool goesOn(std::size_t done)
    {
        m_done = done;
        return !m_cancelled;
    }
    // Set once the user cancelled, for a step that looks at a flag itself.
    const std::atomic<bool>& cancelFlag() const { return m_cancelled; }

private:
    friend bool runStepInThread(QProgressDialog&, const std::function<void(StepReport&)>&);
    friend class BackgroundStep;
    std::atomic<std::size_t> m_total { 0 };
    std::atomic<std::size_t> m_done { 0 };
    std::atomic<bool> m_cancelled { false };
};

// Runs `step` in a thread of its own, for a step that would hold the window
// still for seconds (one long call with no place to let events in). This
// thread meanwhile shows what the step reports on `progress` and keeps the
// windows painted; it takes input only while the dialog is up, whose
// modality keeps it away from everything but the cancel button: nothing
// can start under the step. Returns once the step
// has ended: false when the user cancelled (whether or not the step still
// finished), true otherwise. An exception the step threw is thrown here.
bool runStepInThread(QProgressDialog& progress, const std::function<void(StepReport&)>& step);

// Whether a step's progress dialog (shown or still waiting to show) lives
// under `window`: a step is then running in it. A close that reaches the
// window from within the program (the window system's is kept away by the
// dialog's modality) must wait, or it would end the step halfway.
bool stepRunningIn(const QWidget* window);

// The words of a step that writes in one transaction: its progress dialog's
// name, title and text, the notice after a cancel, and the first line of the
// notice after a failure (the reason follows on the next line).
struct WriteStepText {
    QString objectName;
    QString title;
    QString text;
    QString cancelled;
    QString failed;
};

// What a write step calls as it goes: false abandons the step.
using WriteProgress = std::function<bool(std::size_t written)>;

// Runs a step that writes `total` units in one transaction, behind the wait
// cursor and a progress dialog with a cancel button. `step` answers false
// when the user cancelled through its progress; it rolls its own writes back
// whenever it does not commit them. A cancel or a failure is told in a
// notice saying that nothing was written: a database error in the program's
// words, after every open transaction was rolled back and, for a damaged
// file, every further write stopped (as after any failed handler), and
// running out of memory as such. Anything else is thrown once the dialog is
// gone, for the handler's own error display. True when the step ran to its
// end.
bool runWriteStep(QWidget* owner, const WriteStepText& words, std::size_t total,
                  const std::function<bool(const WriteProgress&)>& step);

// A step that runs in a worker thread while its window goes on being used,
// and is started again whenever what it computes changes (the back-test).
// Its progress shows on a bar in the window, with a cancel button beside
// it, once the step has lasted kProgressDelayMs; both are hidden otherwise.
// The end of the step arrives queued, on the window's thread.
class BackgroundStep : public QObject {
    Q_OBJECT
public:
    // `action` names the step in the notice of a failure; the bar's range
    // is the progress shown, from 0 to its maximum.
    BackgroundStep(QWidget* owner, QProgressBar* bar, QAbstractButton* cancel, const QString& action);
    // Ends the step running; the owner must stop it sooner when the step
    // reads the owner's own members.
    ~BackgroundStep() override;

    // Starts `step` in a thread of its own, after stopping the step running.
    // `ended(cancelled)` runs once the step has ended, unless it was
    // stopped or replaced meanwhile; an exception the step threw is thrown
    // there instead, and shown as any failed handler's.
    void start(std::function<void(StepReport&)> step, std::function<void(bool cancelled)> ended);
    // What the cancel button's handler calls: the step is asked to stop and
    // ends (soon) as cancelled.
    void cancel();
    // Asks the step running to stop and waits for its thread (a step looks
    // at its flag often, so only moments); its end is never told.
    void stop();
    bool running() const { return m_thread != nullptr; }

signals:
    // Sent by the worker thread as its last act; queued to this object.
    // QThread::finished carries a private tag that a queued connection hands
    // a handler as a null reference, hence a signal of its own.
    void stepEnded(quint64 generation);

private:
    struct Run;

    void showProgress();
    void finish(quint64 generation);
    void hideProgress();
    // Asks the step to stop and waits for its thread.
    void endThread();

    QProgressBar* m_bar;
    QAbstractButton* m_cancel;
    QTimer* m_delay;
    QTimer* m_poll;
    QThread* m_thread = nullptr;
    std::shared_ptr<Run> m_run;
    std::function<void(bool)> m_ended;
    quint64 m_generation = 0;
};
