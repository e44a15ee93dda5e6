// SPDX-License-Identifier: GPL-3.0-or-later
#include "LegacyStartup.h"

#include "AmountFormat.h"
#include "BusyCursor.h"
#include "FastDbReader.h"
#include "NewFile.h"
#include "TYesNoForm.h"

#include <QDir>
#include <QTimer>
#include <QtGlobal>

#include <cerrno>
#include <cstring>
#include <exception>

#include <unistd.h>

std::optional<OpenFailure> LegacyStartup::convertIfNeeded(const std::filesystem::path& file)
{
    m_result.reset();
    if (!isLegacyDatabaseFile(file))
        return std::nullopt;
    OpenFailure failure;
    // The new file is written beside the old one: a folder this user cannot
    // write is refused as such rather than as a failed conversion.
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    if (::access(folder.c_str(), W_OK) != 0) {
        failure.kind = OpenFailureKind::ReadOnly;
        failure.detail = std::strerror(errno);
        return failure;
    }
    try {
        BusyCursor busy;
        m_result = convertLegacyDatabase(file);
        return std::nullopt;
    } catch (const FastDbError& e) {
        // An old file that cannot be read is refused like any damaged
        // database: a backup is what can help.
        failure.kind = e.reason() == FastDbError::Reason::Unreadable ? OpenFailureKind::Unreadable
                                                                     : OpenFailureKind::Damaged;
        failure.detail = e.what();
    } catch (const FileError& e) {
        // Something is in the way at a temporary name: named, as everywhere.
        const int error = e.error();
        failure.kind = error == ELOOP || error == EISDIR || error == EEXIST ? OpenFailureKind::NameInTheWay
                                                                            : OpenFailureKind::PreOpenStep;
        failure.file = e.file().string();
        failure.error = error;
        failure.detail = e.what();
    } catch (const std::exception& e) {
        // Writing or putting the new file in place failed (a full disk, say).
        failure.kind = OpenFailureKind::PreOpenStep;
        failure.detail = e.what();
    }
    qWarning("Pelorin: the old database %s was not converted: %s", file.c_str(), failure.detail.c_str());
    return failure;
}

void LegacyStartup::showNoticeLater(QWidget* owner) const
{
    if (m_result)
        QTimer::singleShot(0, owner, [owner, text = noticeText(*m_result)] { InfoBox(text, owner); });
}

QString LegacyStartup::noticeText(const LegacyConversion& result)
{
    QString text = QStringLiteral("舊版資料庫已轉換: %1 注, 過往開獎號碼 %2 期.\n舊檔保留為 %3")
                       .arg(CountText(result.bets), CountText(result.awards),
                            QDir::toNativeSeparators(QString::fromStdString(result.keptAs.string())));
    if (!result.missingBackupFolders.empty()) {
        text += QStringLiteral("\n下列備份位置在這台電腦上不存在, 請在「備份」重新設定:");
        for (const std::string& folder : result.missingBackupFolders)
            text += QLatin1Char('\n') + QString::fromStdString(folder);
    }
    return text;
}
