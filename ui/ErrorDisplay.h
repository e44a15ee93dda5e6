#pragma once
// The application's display of an error that escaped a handler: a critical
// box with the message; the window that ran the handler stays usable.
#include <QString>

#include <exception>
#include <utility>

void showEscapedError(const QString& message);
void showEscapedError(const std::exception_ptr& error);

// Runs a handler and shows whatever it throws, so no exception unwinds
// through Qt's own frames.
template <class F>
void guarded(F&& handler)
{
    try {
        std::forward<F>(handler)();
    } catch (...) {
        showEscapedError(std::current_exception());
    }
}
