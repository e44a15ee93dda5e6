// SPDX-License-Identifier: GPL-3.0-or-later
#include "GuardedConnect.h"

#include "TYesNoForm.h"
#include "orvelDatabase.h"

#include <QAction>

// Sorts a caught exception by kind before anything else, so a non-database error returns without
// touching any transaction. Recovery runs before the text is built, so reportHandlerFailure opens
// its notice only after the rollback step.
std::optional<QString> recoverFromDatabaseError(const QString& action, const std::exception_ptr& error)
{
    const std::optional<DbErrorKind> kind = databaseErrorKind(error);
    if (!kind)
        return std::nullopt;
    orvelDatabase::recoverAfterFailure(*kind);
    return databaseErrorText(action, *kind, errorDetail(error));
}

void reportHandlerFailure(QWidget* owner, const QString& action, const std::exception_ptr& error)
{
    if (const std::optional<QString> words = recoverFromDatabaseError(action, error))
        InfoBox(*words, owner);
    else
        showEscapedError(error);
}

QString actionNameOf(const QObject* sender)
{
    QString text;
    if (const auto* button = qobject_cast<const QAbstractButton*>(sender))
        text = button->text();
    else if (const auto* act = qobject_cast<const QAction*>(sender))
        text = act->text();
    // Drops every ampersand: "&Save" becomes "Save". A null or other sender leaves the name empty.
    text.remove(QLatin1Char('&'));
    return text.trimmed();
}
