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
#include <QString>

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>

class QProgressDialog;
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

// What a step run by runStepInThread reports through, from its own thread.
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

private:
    friend bool runStepInThread(QProgressDialog&, const std::function<void(StepReport&)>&);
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
