// SPDX-License-Identifier: GPL-3.0-or-later
#include "GuardedConnect.h"

#include "TYesNoForm.h"
#include "orvelDatabase.h"

#include <QAction>

void reportHandlerFailure(QWidget* owner, const QString& action, const std::exception_ptr& error)
{
    const std::optional<DbErrorKind> kind = databaseErrorKind(error);
    if (!kind) {
        showEscapedError(error);
        return;
    }
    orvelDatabase::recoverAfterFailure(*kind);
    InfoBox(databaseErrorText(action, *kind, errorDetail(error)), owner);
}

QString actionNameOf(const QObject* sender)
{
    QString text;
    if (const auto* button = qobject_cast<const QAbstractButton*>(sender))
        text = button->text();
    else if (const auto* act = qobject_cast<const QAction*>(sender))
        text = act->text();
    text.remove(QLatin1Char('&'));
    return text.trimmed();
}
