// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The check as the main window's "核對" button runs it once the draw has
// been picked: the result window with the stored dividends, the draw date
// and number, the check itself, the modal window, and the dividends stored
// back however the window was closed.
#include "DrawCheck.h"
#include <cstddef>

class QDateTime;
class QString;
class QWidget;
class orvelDatabase;

// The window does not close while a dividend box holds no amount
// (TResultForm::done); were one read bad all the same, DividendError is
// thrown and none of the seven dividends is stored. A missing Config record
// shows dividends of 0 and is stored on closing; throws orvelError when it
// cannot be read or written.
// `listedBets` is the bet list's count (it sizes the read and its progress).
// A read the user cancels ends the check there: no window, nothing stored.
void runDrawCheck(orvelDatabase& db, QWidget* owner, const Draw& draw, const QDateTime& date,
                  const QString& drawNo, std::size_t listedBets = 0);
