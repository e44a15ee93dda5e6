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
