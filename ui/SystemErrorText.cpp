// SPDX-License-Identifier: GPL-3.0-or-later
#include "SystemErrorText.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstring>

namespace {

// The errors tried when words are turned back into a number. Each has its own case in the switch
// below, so recognised words never end as a bare error code.
const int kKnown[] = { ENOENT,  EACCES, EPERM,  EROFS,        ENOSPC, EDQUOT, EISDIR,
                       ENOTDIR, EEXIST, ELOOP,  ENAMETOOLONG, EFBIG,  EIO,    EBUSY,
                       EMFILE,  ENFILE, ENOMEM, EINVAL,       EXDEV,  ENXIO,  ENODEV };

} // namespace

// Works backwards: finds the errno whose C library text equals the given words, then words that
// number in Chinese. "No space left on device" leads to ENOSPC and so to "磁碟已滿".
QString systemErrorText(const QString& systemWords)
{
    for (int error : kKnown) {
        // Qt passes some of them on through its own catalogue.
        const char* english = std::strerror(error);
        // strerror() gives bytes in the locale's encoding, hence fromLocal8Bit. The whole text
        // must match; words with anything added, such as a file name, are not recognised.
        if (systemWords == QString::fromLocal8Bit(english)
            || systemWords == QCoreApplication::translate("QIODevice", english))
            return systemErrorText(error);
    }
    return systemWords;
}

QString systemErrorText(int error)
{
    switch (error) {
    case ENOENT:
        return QStringLiteral("找不到檔案或資料夾");
    case EACCES:
        return QStringLiteral("沒有權限");
    case EPERM:
        return QStringLiteral("不允許這項操作");
    case EROFS:
        return QStringLiteral("唯讀的檔案系統");
    case ENOSPC:
        return QStringLiteral("磁碟已滿");
    case EDQUOT:
        return QStringLiteral("超出磁碟配額");
    case EISDIR:
        return QStringLiteral("這是資料夾");
    case ENOTDIR:
        return QStringLiteral("路徑中有一部分不是資料夾");
    case EEXIST:
        return QStringLiteral("檔案已存在");
    case ELOOP:
        return QStringLiteral("是符號連結");
    case ENAMETOOLONG:
        return QStringLiteral("檔名太長");
    case EFBIG:
        return QStringLiteral("檔案太大");
    case EIO:
        return QStringLiteral("讀寫磁碟時發生錯誤");
    case EBUSY:
        return QStringLiteral("檔案正被使用");
    // The limit of the process and that of the whole system read the same to the user.
    case EMFILE:
    case ENFILE:
        return QStringLiteral("開啟的檔案太多");
    case ENOMEM:
        return QStringLiteral("記憶體不足");
    case EINVAL:
        return QStringLiteral("無效的引數");
    case EXDEV:
        return QStringLiteral("不能跨磁碟移動");
    case ENXIO:
    case ENODEV:
        return QStringLiteral("裝置不存在");
    default:
        break;
    }
    // An unlisted number stays visible: 200 gives "系統錯誤碼 200".
    return QStringLiteral("系統錯誤碼 %1").arg(error);
}
