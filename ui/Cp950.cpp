// SPDX-License-Identifier: GPL-3.0-or-later
#include "Cp950.h"

#include <QStringEncoder>

qsizetype cp950ByteLength(const QString& text)
{
    QStringEncoder big5("Big5");
    if (big5.isValid())
        return QByteArray(big5.encode(text)).size();
    qsizetype n = 0;
    for (QChar c : text)
        n += c.unicode() < 0x80 ? 1 : 2;
    return n;
}

QByteArray cp950Bytes(const QString& text)
{
    QStringEncoder big5("Big5");
    if (big5.isValid())
        return big5.encode(text);
    // Without the converter only ASCII is known, as when files are written.
    QByteArray bytes;
    for (QChar c : text)
        bytes.append(c.unicode() < 0x80 ? static_cast<char>(c.unicode()) : '?');
    return bytes;
}
