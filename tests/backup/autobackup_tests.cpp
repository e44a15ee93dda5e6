// SPDX-License-Identifier: GPL-3.0-or-later
// Automatic backups: the settings record, the daily and exit runs and their
// rotation, on a clock the tests set.
#include "ArchiveReader.h"
#include "ArchiveWriter.h"
#include "AutoBackup.h"
#include "BackupTime.h"
#include "DatabaseBackup.h"
#include "TestSupport.h"
#include "orvelCursor.h"
#include "orvelDatabase.h"

#include <ctime>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Checks the automatic backup rules on fixed local dates: reading and setting a time of day, when
// the next run is due, and what the start and exit runs write. The fixture opens a one-bet
// database in its own subfolder and gives AutoBackup a clock the test can set and a callback that
// writes real archives and notes their paths. The runs keep their state in one settings record,
// where lastBackup is the slot to write next and lastBackupDate decides whether the daily run is
// due. Tests create that record with loadOrCreate before they change it.
DateTime localTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    std::tm parts {};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    // Lets the C library work out daylight saving; a fixed 0 or 1 could shift the result by an
    // hour in some time zones.
    parts.tm_isdst = -1;
    return std::mktime(&parts);
}

TEST(BackupTime, TimeOfDayText)
{
    EXPECT_EQ(TimeOfDayText(-1), "00:00");
    EXPECT_EQ(TimeOfDayText(localTime(2024, 3, 10, 7, 5)), "07:05");
    EXPECT_EQ(TimeOfDayText(localTime(2024, 3, 10, 23, 59, 59)), "23:59");
}

TEST(BackupTime, ApplyTimeOfDayRebuildsTheSameDateOrRefusesAndKeepsTheValue)
{
    const DateTime now = localTime(2024, 3, 10, 15, 30, 12);
    DateTime value = localTime(2024, 2, 1, 10, 20, 30);
    // Both parts need two digits with a colon between: 7:05 lacks the leading zero, and 07:x5
    // fails after a good hour. A refusal must not leave the value half changed.
    for (const char* refused : { "7:05", "ab:cd", "07-05", "", "07:x5", "0" }) {
        EXPECT_FALSE(ApplyTimeOfDay(value, refused, now)) << refused;
        EXPECT_EQ(value, localTime(2024, 2, 1, 10, 20, 30)) << refused;
    }
    ASSERT_TRUE(ApplyTimeOfDay(value, "07:05", now));
    // The old 30 seconds drop to 0, and the date stays 1 February: now has no say while the value
    // holds a date.
    EXPECT_EQ(value, localTime(2024, 2, 1, 7, 5, 0));
    ASSERT_TRUE(ApplyTimeOfDay(value, "08:59", now));
    EXPECT_EQ(value, localTime(2024, 2, 1, 8, 59, 59)) << "minute 59 keeps second 59";
    DateTime unset = kNoDateTime;
    ASSERT_TRUE(ApplyTimeOfDay(unset, "00:00", now));
    EXPECT_EQ(unset, localTime(2024, 3, 10)) << "an unset value takes today's date";
    EXPECT_EQ(TodayMidnight(now), localTime(2024, 3, 10));
}

// When the next automatic backups run, from the same rule the start and
// the exit follow.
TEST(AutoBackupNextRun, FollowsTheDailyDayAndTheExitSetting)
{
    using Daily = NextAutoBackup::Daily;
    struct Case {
        const char* name;
        bool everyday;
        bool everytime;
        DateTime lastBackupDate;
        Daily daily;
    };
    // Calendar days count, not hours. 9 March 23:59 is under 16 hours before this now, yet a start
    // today is due, while 10 March 23:59:59, still ahead, counts as made today.
    const DateTime now = localTime(2024, 3, 10, 15, 30);
    const Case cases[] = {
        { "new database: today at 00:00", true, false, localTime(2024, 3, 10), Daily::FirstStartTomorrow },
        { "made today at the stored time", true, true, localTime(2024, 3, 10, 6, 30),
          Daily::FirstStartTomorrow },
        { "made today at 23:59", true, false, localTime(2024, 3, 10, 23, 59, 59), Daily::FirstStartTomorrow },
        { "made yesterday", true, false, localTime(2024, 3, 9, 23, 59), Daily::NextStartToday },
        { "a later day (clock set back)", true, true, localTime(2024, 3, 11), Daily::NextStartToday },
        { "never made", true, false, kNoDateTime, Daily::FirstStartTomorrow },
        { "daily off", false, true, localTime(2024, 3, 1), Daily::Off },
        { "nothing automatic", false, false, localTime(2024, 3, 1), Daily::Off },
    };
    for (const Case& c : cases) {
        BackupRecord settings;
        settings.everyday = c.everyday;
        settings.everytime = c.everytime;
        settings.lastBackupDate = c.lastBackupDate;
        const NextAutoBackup next = AutoBackup::nextRun(settings, now);
        EXPECT_EQ(next.daily, c.daily) << c.name;
        EXPECT_EQ(next.atEveryExit, c.everytime) << c.name;
    }
}

class AutoBackupTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        openIn("data");
    }
    // The database name is relative, so the current directory is changed around open and then set
    // back to folder(). Archives written beside the database thus stay apart from the other
    // locations the tests use.
    void openIn(const char* name)
    {
        fs::create_directory(folder() / name);
        fs::current_path(folder() / name);
        ASSERT_TRUE(db.open("Pelorin"));
        fs::current_path(folder());
        insert(db, MarkRecord { 1, 2, 3, 4, 5, 6 });
        db.commit();
    }
    // The clock reads now at each call, so a test can move the date after building the object.
    AutoBackup autoBackup()
    {
        return AutoBackup(db, [this] { return now; });
    }
    // Writes real archives and records where.
    AutoBackup::WriteArchive writer()
    {
        return [this](const fs::path& archive) {
            written.push_back(archive);
            ArchiveWriter w;
            EXPECT_TRUE(backupDatabase(db, archive, w).ok());
            // Ends the transaction the backup worked in, so its lock does not last into the next
            // run.
            db.commit();
        };
    }
    BackupRecord stored()
    {
        orvelCursor<BackupRecord> c(db);
        EXPECT_EQ(c.select(), 1u);
        return c.get();
    }
    void store(const std::function<void(BackupRecord&)>& change)
    {
        orvelCursor<BackupRecord> c(db, CursorType::forUpdate);
        ASSERT_EQ(c.select(), 1u);
        change(c.get());
        c.update();
        db.commit();
    }
    fs::path dbFolder() const { return fs::path(db.databaseFolder()); }

    orvelDatabase db;
    DateTime now = localTime(2024, 3, 10, 15, 30);
    std::vector<fs::path> written;
};

TEST_F(AutoBackupTest, FirstStartMakesTheRecordAndNoArchiveThatDay)
{
    AutoBackup a = autoBackup();
    const BackupRecord made = a.loadOrCreate();
    EXPECT_EQ(made.lastBackupDate, localTime(2024, 3, 10));
    EXPECT_TRUE(made.everyday);
    EXPECT_FALSE(made.everytime);
    EXPECT_EQ(made.lastBackup, 0);
    EXPECT_EQ(made.totalBackup, 7);
    EXPECT_FALSE(made.backupPath || made.backupPath2);
    EXPECT_EQ(stored(), made);
    // The new record already carries today's date, so the daily run looks done for the rest of the
    // day, even at 23:59.
    a.runStartup(writer());
    now = localTime(2024, 3, 10, 23, 59);
    a.runStartup(writer());
    EXPECT_TRUE(written.empty());
    EXPECT_EQ(a.loadOrCreate(), made) << "a later creation reads the one record";
}

TEST_F(AutoBackupTest, DatabaseFolderEndingInDbKeepsThree)
{
    db.close();
    orvelDatabase other;
    fs::create_directory("mydb");
    fs::current_path("mydb");
    ASSERT_TRUE(other.open("Pelorin"));
    fs::current_path(folder());
    // The default total depends on the folder name: under data it is 7, under mydb 3.
    EXPECT_EQ(AutoBackup(other, [this] { return now; }).loadOrCreate().totalBackup, 3);
}

TEST_F(AutoBackupTest, ALaterDayWritesSlotZeroIntoTheDatabaseFolderOnce)
{
    AutoBackup a = autoBackup();
    a.loadOrCreate();
    now = localTime(2024, 3, 11, 9, 0);
    a.runStartup(writer());
    ASSERT_EQ(written, (std::vector<fs::path> { dbFolder() / "Pelorin0.mbf" }));
    EXPECT_TRUE(fs::exists(dbFolder() / "Pelorin0.mbf"));
    EXPECT_EQ(stored().lastBackup, 1);
    // Midnight rather than 09:00: the day comes from the clock, the time of day from the old
    // record.
    EXPECT_EQ(stored().lastBackupDate, localTime(2024, 3, 11));
    a.runStartup(writer());
    EXPECT_EQ(written.size(), 1u) << "one daily backup a day";

    // A date in the future (a clock set back) does not stop the backups.
    now = localTime(2024, 3, 5, 9, 0);
    // The stored date is the 11th, six days ahead of this clock. The run is due because the days
    // differ; a test for a later day would hold backups back until the 12th.
    a.runStartup(writer());
    EXPECT_EQ(written.size(), 2u);

    ArchiveReader reader;
    ArchivedDatabase found;
    ASSERT_TRUE(
        extractDatabase(reader, dbFolder() / "Pelorin0.mbf", "Pelorin.mem", folder() / "x.mem", &found).ok());
    EXPECT_EQ(found.bets, 1);
}

TEST_F(AutoBackupTest, TheStoredTimeOfDayIsKept)
{
    AutoBackup a = autoBackup();
    a.loadOrCreate();
    store([](BackupRecord& r) { ApplyTimeOfDay(r.lastBackupDate, "06:30", 0); });
    now = localTime(2024, 3, 12, 5, 0);
    // The start at 05:00 runs although 06:30 has not come: the stored time is carried to the new
    // date, not waited for.
    a.runStartup(writer());
    EXPECT_EQ(stored().lastBackupDate, localTime(2024, 3, 12, 6, 30));
}

TEST_F(AutoBackupTest, OneArchiveAlwaysWritesSlotZero)
{
    AutoBackup a = autoBackup();
    a.loadOrCreate();
    store([](BackupRecord& r) {
        r.totalBackup = 1;
        r.everytime = true;
    });
    a.runExit(writer());
    a.runExit(writer());
    now = localTime(2024, 3, 11);
    a.runStartup(writer());
    // Two exits and a start share one name, since with a total of 1 the step from slot 0 wraps
    // straight back to 0. The exits leave the date alone, so the start on the 11th is still due.
    EXPECT_EQ(written, std::vector<fs::path>(3, dbFolder() / "Pelorin0.mbf"));
    EXPECT_EQ(stored().lastBackup, 0);
}

TEST_F(AutoBackupTest, LoweredTotalFinishesTheOldSlotThenWrapsAndKeepsOldArchives)
{
    AutoBackup a = autoBackup();
    a.loadOrCreate();
    for (int slot : { 3, 4, 5, 6 })
        std::ofstream(dbFolder() / ("Pelorin" + std::to_string(slot) + ".mbf")) << "old";
    store([](BackupRecord& r) {
        r.totalBackup = 3;
        r.lastBackup = 5;
        r.everytime = true;
    });
    // Slot 5 is written although it lies past the total of 3. The total counts when moving on: 5 +
    // 1 is beyond it, so the next slot is 0.
    a.runExit(writer());
    EXPECT_EQ(stored().lastBackup, 0);
    a.runExit(writer());
    EXPECT_EQ(written, (std::vector<fs::path> { dbFolder() / "Pelorin5.mbf", dbFolder() / "Pelorin0.mbf" }));
    for (int slot : { 3, 4, 6 })
        EXPECT_TRUE(fs::exists(dbFolder() / ("Pelorin" + std::to_string(slot) + ".mbf")));
}

TEST_F(AutoBackupTest, BothLocationsGetTheSameSlot)
{
    fs::create_directory("one");
    fs::create_directory("two");
    AutoBackup a = autoBackup();
    a.loadOrCreate();
    store([this](BackupRecord& r) {
        r.backupPath = r.backupPath2 = true;
        r.path = (folder() / "one").string();
        // The spaces around the path must be trimmed, or the folder would not be found.
        r.path2 = " " + (folder() / "two").string() + " ";
        r.lastBackup = 2;
    });
    now = localTime(2024, 3, 11);
    a.runStartup(writer());
    EXPECT_EQ(
        written,
        (std::vector<fs::path> { folder() / "one" / "Pelorin2.mbf", folder() / "two" / "Pelorin2.mbf" }));
    // Ticked locations replace the database folder rather than add to it.
    EXPECT_FALSE(fs::exists(dbFolder() / "Pelorin2.mbf"));
    EXPECT_EQ(stored().lastBackup, 3);
}

TEST_F(AutoBackupTest, MissingTickedFolderGetsNothingButTheSlotAdvances)
{
    AutoBackup a = autoBackup();
    a.loadOrCreate();
    store([this](BackupRecord& r) {
        r.backupPath = true;
        r.path = (folder() / "gone").string();
        r.backupPath2 = false;
        r.path2 = folder().string(); // not ticked: not used
    });
    now = localTime(2024, 3, 11);
    a.runStartup(writer());
    // The missing folder is not created, and the database folder does not stand in for it. Slot
    // and date still move on, so another start that day would not try again.
    EXPECT_TRUE(written.empty());
    EXPECT_EQ(stored().lastBackup, 1);
    EXPECT_EQ(stored().lastBackupDate, localTime(2024, 3, 11));
}

TEST_F(AutoBackupTest, EveryExitWritesTheNextSlotWhenSetAndNothingOtherwise)
{
    AutoBackup a = autoBackup();
    a.loadOrCreate();
    // With everytime off the slot does not move either, so the three exits below begin at 0.
    a.runExit(writer());
    EXPECT_TRUE(written.empty());
    EXPECT_EQ(stored().lastBackup, 0);
    store([](BackupRecord& r) { r.everytime = true; });
    for (int i = 0; i < 3; ++i)
        a.runExit(writer());
    EXPECT_EQ(written,
              (std::vector<fs::path> { dbFolder() / "Pelorin0.mbf", dbFolder() / "Pelorin1.mbf",
                                       dbFolder() / "Pelorin2.mbf" }));
    // If an exit moved this date, one made after midnight would make the next start that day skip
    // its daily archive.
    EXPECT_EQ(stored().lastBackupDate, localTime(2024, 3, 10)) << "the exit backup leaves the daily date";
}

} // namespace
