#include "LegacyStartup.h"

#include "BusyCursor.h"
#include "TYesNoForm.h"
#include "orvelDatabase.h"

#include <QDir>
#include <QTimer>
#include <QtGlobal>

#include <exception>

bool LegacyStartup::convertIfNeeded(const std::filesystem::path& file)
{
    m_result.reset();
    if (!isLegacyDatabaseFile(file))
        return true;
    // A folder the database may not live in is refused by the open that
    // follows; nothing is written there before that.
    std::error_code ec;
    const auto folder = std::filesystem::absolute(file, ec).parent_path();
    const auto fsType = orvelDatabase::probeFileSystem(folder);
    if (!fsType || orvelDatabase::isRefusedFileSystem(*fsType))
        return true;
    try {
        BusyCursor busy;
        m_result = convertLegacyDatabase(file);
        return true;
    } catch (const std::exception& e) {
        // The window shows the general refusal; the reason goes to the log.
        qWarning("Pelorin: the old database %s was not converted: %s", file.c_str(), e.what());
        return false;
    }
}

void LegacyStartup::showNoticeLater(QWidget* owner) const
{
    if (m_result)
        QTimer::singleShot(0, owner, [owner, text = noticeText(*m_result)] { InfoBox(text, owner); });
}

QString LegacyStartup::noticeText(const LegacyConversion& result)
{
    QString text = QStringLiteral("舊版資料庫已轉換: %1 注, 過往開獎號碼 %2 期.\n舊檔保留為 %3")
                       .arg(result.bets)
                       .arg(result.awards)
                       .arg(QDir::toNativeSeparators(QString::fromStdString(result.keptAs.string())));
    if (!result.missingBackupFolders.empty()) {
        text += QStringLiteral("\n下列備份位置在這台電腦上不存在, 請在「備份」重新設定:");
        for (const std::string& folder : result.missingBackupFolders)
            text += QLatin1Char('\n') + QString::fromStdString(folder);
    }
    return text;
}
