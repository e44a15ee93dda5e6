// SPDX-License-Identifier: GPL-3.0-or-later
// The automatic backups as the main window runs them, without a window:
// the runner writes through the writer it is given, in one volume, tells
// the notice about each archive that failed and goes on with the next.
#include "ArchiveReader.h"
#include "ArchiveWriter.h"
#include "AutoBackupRunner.h"
#include "BetTable.h"
#include "DatabaseBackup.h"
#include "TempFolderTest.h"
#include "orvelCursor.h"
#include "orvelDatabase.h"

#include <ctime>
#include <functional>
#include <set>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Drives AutoBackupRunner against a real database in a temporary folder and checks the archives on
// disk, the stored settings and the failures told. Setup opens the database, fills it with 2000
// bets and hooks the writer's events, so progress and disk requests land in lists. A test then
// calls atStartup or atExit on a new runner, and the settings record in the database carries slot
// and date from one run to the next. That record must exist before a test changes it, so a start
// or an exit comes first.
class AutoBackupRunnerTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        ASSERT_TRUE(db.open("Pelorin"));
        // Enough bets that a small volume limit would split the archive.
        std::vector<MarkRecord> bets;
        // The six ranges rise without overlapping, so a record holds six different numbers in
        // ascending order: i = 9 gives 2, 11, 21, 25, 34, 41.
        for (int i = 0; i < 2000; ++i)
            bets.push_back(
                MarkRecord { static_cast<std::int8_t>(1 + i % 8), static_cast<std::int8_t>(9 + i % 7),
                             static_cast<std::int8_t>(17 + i % 5), static_cast<std::int8_t>(25 + i % 3),
                             static_cast<std::int8_t>(33 + i % 8), static_cast<std::int8_t>(41 + i % 9) });
        BetTable(db).append(bets);
        db.commit();
        writer.events.onProgress = [this](int percent) { progress.push_back(percent); };
        writer.events.onNeedDisk = [this](int volume) {
            asked.push_back(volume);
            return true;
        };
    }
    // Returns a new runner on each call, so a later run can learn of an earlier one's slot and
    // date just from the database. The clock lambda reads now when called, which lets a test move
    // the day.
    AutoBackupRunner runner()
    {
        return AutoBackupRunner(
            db, writer, [this](const ArchiveResult& failure) { notices.push_back(failure); },
            [this] { return now; });
    }
    // Edits the settings record in place and commits, so the next run reads the change. Without a
    // record the assertion leaves this helper, while the test itself goes on.
    void store(const std::function<void(BackupRecord&)>& change)
    {
        orvelCursor<BackupRecord> c(db, CursorType::forUpdate);
        ASSERT_EQ(c.select(), 1u);
        change(c.get());
        c.update();
        db.commit();
    }
    BackupRecord stored()
    {
        orvelCursor<BackupRecord> c(db);
        EXPECT_EQ(c.select(), 1u);
        return c.get();
    }
    std::int64_t betsIn(const fs::path& archive)
    {
        ArchiveReader reader;
        ArchivedDatabase found;
        const ArchiveResult read =
            extractDatabase(reader, archive, "Pelorin.mem", folder() / "check.mem", &found);
        EXPECT_TRUE(read.ok()) << archive << ": " << read.detail;
        fs::remove(folder() / "check.mem");
        return found.bets;
    }
    // Leaves out the database, its lock file and folders. Other names stay in, so a leftover
    // temporary file or a second volume would spoil the comparison with the expected set.
    std::set<std::string> archiveNames(const fs::path& where) const
    {
        std::set<std::string> out;
        for (const auto& e : fs::directory_iterator(where))
            if (e.path().extension() != ".mem" && e.path().extension() != ".lock" && !e.is_directory())
                out.insert(e.path().filename().string());
        return out;
    }

    orvelDatabase db;
    ArchiveWriter writer;
    std::time_t now = std::time(nullptr);
    std::vector<int> progress;
    std::vector<int> asked;
    std::vector<ArchiveResult> notices;
};

TEST_F(AutoBackupRunnerTest, AStartMakesTheSettingsAndTheNextDayItsArchiveThroughTheGivenWriter)
{
    runner().atStartup();
    EXPECT_EQ(stored().lastBackup, 0) << "the first start makes the record and no archive";
    EXPECT_TRUE(archiveNames(folder()).empty());

    // A day on, the stored date is no longer today, so this start is due: it writes slot 0 and
    // moves lastBackup to 1.
    now += 86400;
    writer.setMaxSize(kSmallestVolume); // what a manual backup on a small disk may have left
    runner().atStartup();
    EXPECT_EQ(archiveNames(folder()), std::set<std::string> { "Pelorin0.mbf" })
        << "one volume, whatever the writer held";
    EXPECT_TRUE(asked.empty()) << "nobody is there to change disks";
    EXPECT_EQ(betsIn(folder() / "Pelorin0.mbf"), 2000);
    ASSERT_FALSE(progress.empty()) << "the writer given was not the one used";
    EXPECT_EQ(progress.back(), 100);
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(stored().lastBackup, 1);
    EXPECT_FALSE(db.inTransaction()) << "the backup's lock outlived the run";

    runner().atStartup();
    EXPECT_EQ(archiveNames(folder()).size(), 1u) << "one daily backup a day";
}

TEST_F(AutoBackupRunnerTest, AnExitWritesTheNextSlotOnlyWhenEveryExitIsSet)
{
    // This exit leaves a settings record behind with everytime off, and store needs that record.
    runner().atExit();
    EXPECT_TRUE(archiveNames(folder()).empty());
    store([](BackupRecord& r) {
        r.everytime = true;
        r.lastBackup = 4;
    });
    // lastBackup names the slot to write next, not the one written last: the first exit writes 4
    // and moves it to 5.
    runner().atExit();
    runner().atExit();
    EXPECT_EQ(archiveNames(folder()), (std::set<std::string> { "Pelorin4.mbf", "Pelorin5.mbf" }));
    EXPECT_TRUE(notices.empty());
}

TEST_F(AutoBackupRunnerTest, AnArchiveThatFailsIsToldAndTheRunGoesOnWithTheNextLocation)
{
    fs::create_directory(folder() / "one");
    fs::create_directory(folder() / "two");
    runner().atStartup();
    store([this](BackupRecord& r) {
        r.everytime = true;
        r.backupPath = r.backupPath2 = true;
        r.path = (folder() / "one").string();
        r.path2 = (folder() / "two").string();
    });
    // A link where the first archive is written under its temporary name.
    const fs::path link = folder() / "one" / "Pelorin0.mbf.partial";
    // The target does not exist, so a write that followed the link would create it and the check
    // on elsewhere would show it.
    fs::create_symlink(folder() / "elsewhere", link);

    runner().atExit();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].failure, ArchiveFailure::SymlinkInTheWay);
    EXPECT_EQ(notices[0].file, link);
    EXPECT_FALSE(fs::exists(folder() / "elsewhere")) << "written through the link";
    EXPECT_FALSE(fs::exists(folder() / "one" / "Pelorin0.mbf"));
    EXPECT_EQ(betsIn(folder() / "two" / "Pelorin0.mbf"), 2000);
    EXPECT_EQ(stored().lastBackup, 1) << "a failed run still takes its slot";
    EXPECT_FALSE(db.inTransaction());
}

} // namespace
