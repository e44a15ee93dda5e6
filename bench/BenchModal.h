// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Driving a window that waits in exec(): the benchmark starts the action
// (a button click) and answers the dialogs it opens from a timer, as a user
// would, so the figures go through the same modal loops the user sees.
#include <functional>

class QWidget;

// Waits (polling the event loop, up to `timeoutMs`) until the active modal
// widget has the object name `name`, then hands it to `act`. Returns a flag
// that turns true once `act` ran, so a caller can tell the dialog never came.
std::function<bool()> whenModal(const char* name, std::function<void(QWidget*)> act, int timeoutMs = 60000);
// The same for the first active modal widget that `matches` accepts (two
// dialogs of one class in a row share a name).
std::function<bool()> whenModal(std::function<bool(QWidget*)> matches, std::function<void(QWidget*)> act,
                                int timeoutMs = 60000);

// A left click on the child `name` of `parent`; false when there is none.
bool clickChild(QWidget* parent, const char* name);
