#include "RescueOffer.h"

#include "ArchiveReader.h"
#include <QCursor>

#include "BusyCursor.h"
#include "DatabaseBackup.h"
#include "TYesNoForm.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace {

struct Candidate {
    fs::path archive;
    fs::path verified; // the extracted, checked database
    ArchivedDatabase contents;
};

// The newest archive of the folder that extracts and checks out, already
// extracted next to the database. Archives split into volumes count only
// when all their volumes are there: nobody is asked for disks here.
std::optional<Candidate> newestSoundArchive(const fs::path& databaseFile)
{
    fs::path verified = databaseFile;
    verified += ".rescue";
    for (const fs::path& archive : archivesIn(databaseFile.parent_path())) {
        ArchiveReader reader;
        reader.events.onNeedDisk = [&archive](int volume) { return fs::exists(volumePath(archive, volume)); };
        Candidate c{archive, verified, {}};
        if (extractDatabase(reader, archive, databaseFile.filename().string(), verified, &c.contents).ok())
            return c;
    }
    return std::nullopt;
}

} // namespace

void offerRestoreOfDamaged(QWidget* owner, const fs::path& databaseFile)
{
    std::optional<Candidate> found;
    {
        BusyCursor busy;
        found = newestSoundArchive(databaseFile);
    }
    if (!found)
        return;
    std::error_code ec;
    const QString when = QLocale().toString(QDateTime::fromSecsSinceEpoch(found->contents.archive.modified),
                                            QStringLiteral("yyyy/MM/dd HH:mm"));
    const QString question = QStringLiteral("資料庫已損壞. 要用最新的備份檔 %1 (%2, 共 %3 注) 修復嗎?")
                                 .arg(QString::fromStdString(found->archive.filename().string()), when)
                                 .arg(found->contents.bets);
    if (!YesNoBox(question, owner)) {
        fs::remove(found->verified, ec);
        return;
    }
    fs::path kept;
    try {
        kept = keepDamagedDatabase(databaseFile);
        fs::rename(found->verified, databaseFile);
    } catch (const fs::filesystem_error&) {
        // Whatever moved goes back where it was.
        if (!kept.empty() && !fs::exists(databaseFile, ec))
            fs::rename(kept, databaseFile, ec);
        fs::remove(found->verified, ec);
        InfoBox(QStringLiteral("修復失敗. 請重新執行程式."), owner);
        return;
    }
    InfoBox(QStringLiteral("修復完成. 損壞的資料庫已另存為 %1. 請重新執行程式.")
                .arg(QString::fromStdString(kept.filename().string())),
            owner);
}
