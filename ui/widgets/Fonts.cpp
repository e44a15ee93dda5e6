// SPDX-License-Identifier: GPL-3.0-or-later
#include "Fonts.h"

#include <QStringList>

void installFontSubstitutes()
{
    // Tried in this order when the requested family is not installed.
    const QStringList fallback { QStringLiteral("AR PL UMing TW"), QStringLiteral("AR PL UMing HK"),
                                 QStringLiteral("Noto Serif CJK TC") };
    // Substitution goes by the requested name, so the Chinese and English names each need an
    // entry.
    QFont::insertSubstitutions(QStringLiteral("新細明體"), fallback);
    QFont::insertSubstitutions(QStringLiteral("細明體"), fallback);
    QFont::insertSubstitutions(QStringLiteral("PMingLiU"), fallback);
    QFont::insertSubstitutions(QStringLiteral("MingLiU"), fallback);
}

QFont designFont(int pixels, bool bold, const char* family)
{
    QFont f(QString::fromUtf8(family));
    // A pixel size, unlike a point size, is not converted through the screen's logical DPI.
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}
