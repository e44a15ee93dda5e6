// SPDX-License-Identifier: GPL-3.0-or-later
#include "RescueOffer.h"

#include "AmountFormat.h"
#include "ArchiveReader.h"
#include <QCursor>

#include "BusyCursor.h"
#include "DatabaseBackup.h"
#include "TYesNoForm.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <ctime>
#include <optional>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Candidate {
    fs::path archive;
    fs::path verified; // the extracted, checked database
    ArchivedDatabase contents;
};

struct Search {
    std::optional<Candidate> found;
    // Set when the verified copy could not be written because a symlink is
    // at its name: no archive can help until it is gone.
    std::optional<fs::path> symlink;
};

// The archives of the folder, newest backup first: by the time stored in
// the archive (when the backup was made), not the file's time, which a
// copy or a download sets to the day it was made. Archives whose first
// entry cannot be read come last, by file time.
std::vector<fs::path> byBackupTime(const fs::path& folder, const std::string& entryName)
{
    std::vector<std::pair<std::time_t, fs::path>> dated;
    std::vector<fs::path> undated;
    for (fs::path& archive : archivesIn(folder)) {
        if (const auto when = ArchiveReader::entryTime(archive, entryName))
            dated.emplace_back(*when, std::move(archive));
        else
            undated.push_back(std::move(archive));
    }
    std::stable_sort(dated.begin(), dated.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<fs::path> ordered;
    for (auto& d : dated)
        ordered.push_back(std::move(d.second));
    ordered.insert(ordered.end(), undated.begin(), undated.end());
    return ordered;
}

// The newest archive of the folder that extracts and checks out, already
// extracted next to the database. Archives split into volumes count only
// when all their volumes are there: nobody is asked for disks here.
Search newestSoundArchive(const fs::path& databaseFile)
{
    Search search;
    const fs::path verified = rescueCopyPath(databaseFile);
    const std::string entryName = databaseFile.filename().string();
    for (const fs::path& archive : byBackupTime(databaseFile.parent_path(), entryName)) {
        ArchiveReader reader;
        reader.events.onNeedDisk = [&archive](int volume) { return fs::exists(volumePath(archive, volume)); };
        Candidate c { archive, verified, {} };
        const ArchiveResult result = extractDatabase(reader, archive, entryName, verified, &c.contents);
        if (result.ok()) {
            search.found = std::move(c);
            return search;
        }
        if (result.failure == ArchiveFailure::SymlinkInTheWay) {
            search.symlink = result.file;
            return search;
        }
    }
    return search;
}

} // namespace

void offerRestoreOfDamaged(QWidget* owner, const fs::path& databaseFile)
{
    Search search;
    {
        BusyCursor busy;
        search = newestSoundArchive(databaseFile);
    }
    if (search.symlink) {
        InfoBox(
            QStringLiteral("無法用備份檔修復: %1 是符號連結, 程式不會經由它寫入檔案. 請移除它後重新執行程式.")
                .arg(QString::fromStdString(search.symlink->filename().string())),
            owner);
        return;
    }
    if (!search.found)
        return;
    const Candidate& found = *search.found;
    std::error_code ec;
    const QString when = QLocale().toString(QDateTime::fromSecsSinceEpoch(found.contents.archive.modified),
                                            QStringLiteral("yyyy/MM/dd HH:mm"));
    const QString question = QStringLiteral("資料庫已損壞. 要用最新的備份檔 %1 (%2, 共 %3 注) 修復嗎?")
                                 .arg(QString::fromStdString(found.archive.filename().string()), when)
                                 .arg(CountText(found.contents.bets));
    if (!YesNoBox(question, owner)) {
        fs::remove(found.verified, ec);
        return;
    }
    fs::path kept;
    try {
        kept = replaceDamagedDatabase(databaseFile, found.verified);
    } catch (const fs::filesystem_error&) {
        // replaceDamagedDatabase put back whatever had moved.
        fs::remove(found.verified, ec);
        InfoBox(QStringLiteral("修復失敗. 請重新執行程式."), owner);
        return;
    }
    InfoBox(QStringLiteral("修復完成. 損壞的資料庫已另存為 %1. 請重新執行程式.")
                .arg(QString::fromStdString(kept.filename().string())),
            owner);
}
