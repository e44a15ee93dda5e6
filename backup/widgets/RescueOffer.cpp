// SPDX-License-Identifier: GPL-3.0-or-later
#include "RescueOffer.h"

#include "AmountFormat.h"
#include "ArchiveReader.h"
#include "DatabaseBackup.h"
#include "StepProgress.h"
#include "TBackupForm.h"
#include "TYesNoForm.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <QString>

#include <algorithm>
#include <ctime>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Candidate {
    fs::path archive;
    std::time_t made = 0; // when the backup was made, as the archive stores it
};

// The archives of the folder that start with the database's entry, newest
// backup first: by the time stored in the archive, not the file's time,
// which a copy or a download sets to the day it was made. An archive
// whose first entry is not the database cannot give it back, so it is not
// offered.
std::vector<Candidate> byBackupTime(const fs::path& folder, const std::string& entryName)
{
    std::vector<Candidate> dated;
    for (fs::path& archive : archivesIn(folder)) {
        if (const auto when = ArchiveReader::entryTime(archive, entryName))
            dated.push_back({ std::move(archive), *when });
    }
    std::stable_sort(dated.begin(), dated.end(),
                     [](const auto& a, const auto& b) { return a.made > b.made; });
    return dated;
}

QString nameOf(const fs::path& file)
{
    return QString::fromStdString(file.filename().string());
}

QString symlinkText(const fs::path& link)
{
    return QStringLiteral("無法用備份檔修復: %1 是符號連結, 程式不會經由它寫入檔案. 請移除它後重新執行程式.")
        .arg(nameOf(link));
}

// Extracts and checks the archive into `verified` behind the progress
// dialog every long step shows. Archives split into volumes count only when
// all their volumes are there: nobody is asked for disks here.
ArchiveResult extractShowingProgress(QWidget* owner, const Candidate& c, const std::string& entryName,
                                     const fs::path& verified, ArchivedDatabase* contents)
{
    const std::unique_ptr<QProgressDialog> progress =
        makeStepProgress(owner, QStringLiteral("rescueProgress"), QStringLiteral("修復"),
                         QStringLiteral("正在讀取備份檔 %1...").arg(nameOf(c.archive)), QString(), 100);
    ArchiveReader reader;
    reader.events.onNeedDisk = [&c](int volume) { return fs::exists(volumePath(c.archive, volume)); };
    reader.events.onProgress = [&progress](int percent) {
        stepGoesOn(*progress, static_cast<std::size_t>(percent));
        // The check of a large file reports the same value for a while;
        // the window paints on all the same.
        if (progress->isVisible())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    return extractDatabase(reader, c.archive, entryName, verified, contents);
}

} // namespace

void offerRestoreOfDamaged(QWidget* owner, const fs::path& databaseFile)
{
    const fs::path verified = rescueCopyPath(databaseFile);
    // No archive can help while a link is at the copy's name: say so
    // rather than ask a question whose yes could only fail.
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(verified, ec))) {
        InfoBox(symlinkText(verified), owner);
        return;
    }
    const std::string entryName = databaseFile.filename().string();
    const std::vector<Candidate> candidates = byBackupTime(databaseFile.parent_path(), entryName);
    const Candidate* unusable = nullptr; // the archive the user chose that did not read back
    for (const Candidate& c : candidates) {
        const QString when = backupTimeText(c.made);
        const QString question = unusable
            ? QStringLiteral("備份檔 %1 已損壞或不完整, 無法使用. 要改用較舊的備份檔 %2 (%3) 修復嗎?")
                  .arg(nameOf(unusable->archive), nameOf(c.archive), when)
            : QStringLiteral("資料庫已損壞. 要用最新的備份檔 %1 (%2) 修復嗎?").arg(nameOf(c.archive), when);
        if (!YesNoBox(question, owner))
            return;
        ArchivedDatabase contents;
        const ArchiveResult result = extractShowingProgress(owner, c, entryName, verified, &contents);
        if (result.failure == ArchiveFailure::SymlinkInTheWay) {
            InfoBox(symlinkText(result.file), owner);
            return;
        }
        if (result.failure == ArchiveFailure::NoSpace) {
            InfoBox(QStringLiteral("無法用備份檔修復: ") + archiveFailureReason(result)
                        + QStringLiteral(" 請重新執行程式."),
                    owner);
            return;
        }
        if (!result.ok()) {
            unusable = &c;
            continue;
        }
        fs::path kept;
        try {
            kept = replaceDamagedDatabase(databaseFile, verified);
        } catch (const fs::filesystem_error&) {
            // replaceDamagedDatabase put back whatever had moved.
            fs::remove(verified, ec);
            InfoBox(QStringLiteral("修復失敗. 請重新執行程式."), owner);
            return;
        }
        InfoBox(QStringLiteral("修復完成, 共 %1 注. 損壞的資料庫已另存為 %2. 請重新執行程式.")
                    .arg(CountText(contents.bets), nameOf(kept)),
                owner);
        return;
    }
    if (unusable)
        InfoBox(QStringLiteral("備份檔 %1 已損壞或不完整, 無法使用, 也沒有其他備份檔. 請重新執行程式.")
                    .arg(nameOf(unusable->archive)),
                owner);
}
