// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one way a control is wired to its handler.
//
//   connectGuarded(addButton, &QPushButton::clicked, this, &TMarkSixForm::addButtonClick);
//   connectGuarded(box, &QLineEdit::textChanged, this, [this](const QString& t) { ... });
//
// The handler runs through runGuarded(), so nothing it throws unwinds
// through Qt's frames:
//  - a database error (orvelError, SQLite::Exception) rolls back the open
//    transaction of every open database, so nothing half-done stays; a
//    damaged file also stops every further write (orvelDatabase::
//    recoverAfterFailure). The user then reads, in a notice owned by the
//    context window, what failed (the action: the sender button's caption
//    unless one is given), why in Chinese, and SQLite's text as detail.
//    Handlers that mirror the database in a model must change the model
//    only after their commit returned (or reload it when they catch), so the
//    list and the table still agree after the rollback.
//  - anything else is shown by the application's standard error display.
//
// The handler may be a member function of the context or any callable; it
// receives the signal's arguments if it takes them.
#include "DatabaseErrorText.h"
#include "ErrorDisplay.h"

#include <QAbstractButton>
#include <QObject>
#include <QWidget>

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

// After a database error (nothing happens for any other exception): rolls
// back the open transaction of every open database and, for a damaged file,
// stops every further write; answers the words of the failure of `action`
// (may be empty). Everything that catches a database error itself instead
// of leaving it to the guard goes through here.
std::optional<QString> recoverFromDatabaseError(const QString& action, const std::exception_ptr& error);

// Shows a failure of a handler that ran for `action` in `owner`.
void reportHandlerFailure(QWidget* owner, const QString& action, const std::exception_ptr& error);

template <class F>
void runGuarded(QWidget* owner, const QString& action, F&& handler)
{
    try {
        std::forward<F>(handler)();
    } catch (...) {
        reportHandlerFailure(owner, action, std::current_exception());
    }
}

// The caption a button shows, without its mnemonic marker.
QString actionNameOf(const QObject* sender);

template <class Sender, class Signal, class Context, class Handler>
QMetaObject::Connection connectGuarded(Sender* sender, Signal signal, Context* context, Handler handler,
                                       QString action = {})
{
    static_assert(std::is_base_of_v<QWidget, Context>, "the context window owns the error notice");
    return QObject::connect(sender, signal, context, [sender, context, handler, action](auto&&... args) {
        const QString name = action.isEmpty() ? actionNameOf(sender) : action;
        runGuarded(context, name, [&] {
            if constexpr (std::is_member_function_pointer_v<Handler>) {
                if constexpr (std::is_invocable_v<Handler, Context*, decltype(args)...>)
                    std::invoke(handler, context, std::forward<decltype(args)>(args)...);
                else
                    std::invoke(handler, context);
            } else if constexpr (std::is_invocable_v<Handler, decltype(args)...>) {
                std::invoke(handler, std::forward<decltype(args)>(args)...);
            } else {
                std::invoke(handler);
            }
        });
    });
}
