// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application's display of an error that escaped a handler: a critical
// box with the message; the window that ran the handler stays usable.
#include <QString>

#include <exception>

void showEscapedError(const QString& message);
void showEscapedError(const std::exception_ptr& error);

// Handlers are wired through connectGuarded() (GuardedConnect.h).
