// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small factories for the controls every window builds the same way.
#include <QMargins>
#include <QRect>
#include <QString>

#include <cstdint>
#include <vector>

class QAbstractButton;
class QAction;
class QKeySequence;
class QCoreApplication;
class QDateTimeEdit;
class QLabel;
class QPushButton;
class QWidget;

inline constexpr int kFormButtonWidth = 75;

// A named push button of fixed width that never takes Enter as the
// dialog's default: Enter belongs to the boxes (a dividend recalculates, a
// typed draw must pass its checks), and a question's No button has the
// focus of its own. A dialog whose Enter means one button (the picker's
// OK) makes that button its default itself.
QPushButton* makeFormButton(QWidget* parent, const char* name, const QString& caption,
                            int width = kFormButtonWidth);

// A label, named when the window's design names it.
QLabel* makeFormLabel(QWidget* parent, const QString& text, const char* name = nullptr);

// Makes `label` a line that says why a box refused what was typed: dark
// red, wrapped within the width the boxes around it give (a long reason
// never widens the window), and hidden until it has words to say.
void setUpReasonLine(QLabel& label);

// A key of `window` that presses `button` exactly as a click would: the
// same handler and question, and nothing while the button is disabled. The
// key acts while the window is active; an edit box with the focus keeps
// its own editing keys (Delete deletes a character there).
QAction* addButtonShortcut(QWidget* window, QAbstractButton* button, const QKeySequence& key);

// Lets a date box show every date the store accepts, as far as a date box
// can show one (from the year 100 on): at its own earliest date, 14
// September 1752, an earlier stored date would be shown as that day and
// written back as it.
void allowStoredDates(QDateTimeEdit& box);

// The date to store from a box that was given the stored date `given`
// (seconds since 1970): `given` itself while the box still shows what it
// made of it, so a date the box cannot show (before the year 100) is not
// replaced by the box's first day; otherwise what the box holds now.
std::int64_t storedDateOf(const QDateTimeEdit& box, std::int64_t given);

// The Tab order of a window's controls, in the order given.
void setTabChain(const std::vector<QWidget*>& chain);

// The frame around `window` that the placement counts: the one the
// platform reports; before the window is framed, that of a window already
// framed, or else room for a title bar above it (the window manager frames
// a window only once it is shown, and some platforms report no frames).
QMargins assumedFrame(const QWidget* window);

// Where a window goes so that all of it, frame included, lies inside the
// screen's available area: `client` is the window's geometry without the
// frame, `frame` the frame around it. A window larger than the area is
// made smaller, though not below `minimum`; then it is moved in, keeping
// its top-left corner on the area when it still does not fit.
QRect placedInsideArea(const QRect& client, const QMargins& frame, const QSize& minimum, const QRect& area);

// How far a window opened over its owner stands from it, right and down,
// so that the owner still shows behind it.
inline constexpr int kOverOwnerStep = 30;

// Where a window opened over its owner goes: `client` (its geometry without
// the frame) moved a step right of and below the owner's corner `owner`
// (also without the frame). Where the area ends before the window does, it
// steps left or up instead, and where that would leave the area too (an
// owner as large as the area) it is made smaller by the step, though not
// below `minimum`; then placedInsideArea has the last word.
QRect placedOverOwner(const QRect& client, const QRect& owner, const QMargins& frame, const QSize& minimum,
                      const QRect& area);

// Moves the window over its owner as placedOverOwner says, on the owner's
// screen.
void placeOverOwner(QWidget* window, const QWidget* owner);

// Centres the window, frame included, on the available area of its screen,
// made smaller where it does not fit (not below its minimum).
void centreOnScreen(QWidget* window);

// Puts the window inside the available area of its screen now.
void keepWindowOnScreen(QWidget* window);

// From now on every window and dialog is put inside its screen's available
// area as it is shown: at a large scale (or on a small screen) the designed
// sizes and the centring on the owner would leave parts off-screen.
void installWindowPlacement(QCoreApplication& app);
