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

#include <cstddef>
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

// Whether a step's progress dialog (shown or still waiting to show) lives
// under `window`: a step is then running in it. A close that reaches the
// window from within the program (the window system's is kept away by the
// dialog's modality) must wait, or it would end the step halfway.
bool stepRunningIn(const QWidget* window);
