// SPDX-License-Identifier: GPL-3.0-or-later
// A database written by an earlier release opens in this one: it is checked
// as that release wrote it, copied aside untouched, and brought up to date
// in one transaction with every row and its order kept.
#include "AwardListModel.h"
#include "AwardTable.h"
#include "BetListModel.h"
#include "BetTable.h"
#include "DatabaseCheck.h"
#include "DatabaseErrorText.h"
#include "SchemaHistory.h"
#include "SmallDisk.h"
#include "TMarkSixForm.h"
#include "TestSupport.h"
#include "orvelCursor.h"
#include "orvelDatabase.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <QTest>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

class Migration : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        fs::copy_file(versionOneFixture(), "Pelorin.mem");
    }
};

TEST(SchemaHistory, TheNewestLayoutIsWhatTheRecordsDeclare)
{
    EXPECT_EQ(schemaLayout(kCurrentSchemaVersion), declaredLayout());
    EXPECT_EQ(orvelDatabase::kSchemaVersion, kCurrentSchemaVersion);
}

TEST_F(Migration, TheFirstReleasesFileKeepsEveryRowAndItsOrderAndACopyOfItself)
{
    const std::string original = readAll("Pelorin.mem");
    const std::vector<std::string> before = versionOneRows("Pelorin.mem");
    ASSERT_EQ(storedVersion("Pelorin.mem"), 1);
    {
        orvelDatabase db;
        ASSERT_TRUE(db.open("Pelorin")) << db.openFailure().detail;
        ASSERT_TRUE(db.migration());
        EXPECT_EQ(db.migration()->fromVersion, 1);
        EXPECT_EQ(db.migration()->keptAs, fs::current_path() / "Pelorin.mem.v1");

        // The draws keep their numbers, also those outside today's range,
        // and gain an unknown date and unknown dividends.
        const std::vector<StoredAward> draws = AwardTable(db).loadByNo();
        std::vector<std::pair<RecordId, int>> numbers;
        for (const StoredAward& d : draws) {
            numbers.emplace_back(d.id, d.award.no);
            EXPECT_EQ(d.award.drawDate, kNoDateTime);
            EXPECT_FALSE(d.award.g6 || d.award.g55 || d.award.g5 || d.award.g45 || d.award.g4 || d.award.g35
                         || d.award.g3);
        }
        EXPECT_EQ(
            numbers,
            (std::vector<std::pair<RecordId, int>> { { 2, 1 }, { 5, 2 }, { 6, 2 }, { 1, 3 }, { 3, 32767 } }));
        orvelCursor<Config> config(db, CursorType::viewOnly);
        ASSERT_EQ(config.select(), 1);
        EXPECT_EQ(config->no, 24123);
        EXPECT_EQ(config->g3, 40);
        EXPECT_EQ(config->unitPrice, Config::kDefaultUnitPrice);
        EXPECT_EQ(BetTable(db).count(), 5u);
    }
    EXPECT_EQ(storedVersion("Pelorin.mem"), kCurrentSchemaVersion);
    EXPECT_EQ(versionOneRows("Pelorin.mem"), before);
    EXPECT_TRUE(readAll("Pelorin.mem.v1") == original) << "the copy is the file as it was";
    EXPECT_FALSE(fs::exists("Pelorin.mem.v1.partial"));

    // The migrated file passes the checks of its version, and a second open
    // has nothing left to do.
    {
        SQLite::Database raw("Pelorin.mem", SQLite::OPEN_READWRITE);
        const FileCheck check = checkOpenedFile(raw.getHandle(), kCurrentSchemaVersion);
        EXPECT_FALSE(check.failure) << (check.failure ? check.failure->detail : "");
        EXPECT_EQ(check.version, kCurrentSchemaVersion);
    }
    orvelDatabase again;
    ASSERT_TRUE(again.open("Pelorin"));
    EXPECT_FALSE(again.migration());
}

TEST_F(Migration, TheCopyNeverTakesANameThatIsAlreadyThere)
{
    {
        std::ofstream("Pelorin.mem.v1") << "an earlier copy";
    }
    fs::create_symlink("elsewhere", "Pelorin.mem.v1.2");
    orvelDatabase db;
    ASSERT_TRUE(db.open("Pelorin")) << db.openFailure().detail;
    ASSERT_TRUE(db.migration());
    EXPECT_EQ(db.migration()->keptAs.filename(), "Pelorin.mem.v1.3");
    EXPECT_EQ(readAll("Pelorin.mem.v1"), "an earlier copy");
    EXPECT_TRUE(fs::is_symlink("Pelorin.mem.v1.2"));
    EXPECT_FALSE(fs::exists("elsewhere"));
    EXPECT_TRUE(readAll("Pelorin.mem.v1.3") == readAll(versionOneFixture()));
}

// FAT and exFAT have no hard links (link() says EPERM): the copy still
// never replaces a name that is taken, and the migration goes ahead.
TEST_F(Migration, WithoutHardLinksTheCopyTakesAFreeNameAllTheSame)
{
    {
        std::ofstream("Pelorin.mem.v1") << "an earlier copy";
    }
    orvelDatabase db;
    db.setHardLink([](const char*, const char* to) {
        struct stat st { };
        errno = ::lstat(to, &st) == 0 ? EEXIST : EPERM;
        return -1;
    });
    ASSERT_TRUE(db.open("Pelorin")) << openFailureText(db.openFailure()).toStdString();
    ASSERT_TRUE(db.migration());
    EXPECT_EQ(db.migration()->keptAs.filename(), "Pelorin.mem.v1.2");
    EXPECT_TRUE(readAll("Pelorin.mem.v1.2") == readAll(versionOneFixture()));
    EXPECT_EQ(readAll("Pelorin.mem.v1"), "an earlier copy");
    EXPECT_FALSE(fs::exists("Pelorin.mem.v1.partial"));
    EXPECT_EQ(storedVersion("Pelorin.mem"), kCurrentSchemaVersion);
}

// Only a plain file of its own counts as a copy: a second name of the file
// itself would change with the migration, and a link could be changed or
// removed by whoever owns its target.
TEST_F(Migration, ASecondNameOfTheFileOrALinkIsNoCopy)
{
    const std::string original = readAll("Pelorin.mem");
    fs::create_hard_link("Pelorin.mem", "Pelorin.mem.v1");
    fs::copy_file("Pelorin.mem", "identical");
    fs::create_symlink("identical", "Pelorin.mem.v1.2");
    orvelDatabase db;
    ASSERT_TRUE(db.open("Pelorin")) << openFailureText(db.openFailure()).toStdString();
    ASSERT_TRUE(db.migration());
    EXPECT_EQ(db.migration()->keptAs.filename(), "Pelorin.mem.v1.3");
    EXPECT_TRUE(readAll("Pelorin.mem.v1.3") == original);
}

// A file that fails the checks of its own version is refused as before,
// and nothing is copied or changed.
TEST_F(Migration, AnOldFileWithABadValueIsRefusedUntouched)
{
    {
        SQLite::Database raw("Pelorin.mem", SQLite::OPEN_READWRITE);
        raw.exec("PRAGMA ignore_check_constraints = 1; UPDATE Award SET special = 200 WHERE id = 3");
    }
    const std::string before = readAll("Pelorin.mem");
    orvelDatabase db;
    EXPECT_FALSE(db.open("Pelorin"));
    EXPECT_EQ(db.openFailure().kind, OpenFailureKind::BadValue);
    EXPECT_TRUE(readAll("Pelorin.mem") == before);
    EXPECT_FALSE(fs::exists("Pelorin.mem.v1"));
}

TEST_F(TempFolderTest, AMigrationWithNoRoomForTheCopyIsRefusedAndLeavesTheFileAsItWas)
{
    SmallDisk disk(folder() / "small", 64 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    fs::copy_file(versionOneFixture(), "Pelorin.mem");
    {
        // Fill what is left, so the copy cannot be written.
        std::ofstream fill("filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (fill.write(block.data(), block.size()))
            ;
    }
    const std::string before = readAll("Pelorin.mem");
    orvelDatabase db;
    EXPECT_FALSE(db.open("Pelorin"));
    EXPECT_EQ(db.openFailure().kind, OpenFailureKind::NotMigrated);
    EXPECT_EQ(db.openFailure().error, ENOSPC);
    EXPECT_TRUE(openFailureText(db.openFailure()).contains(QStringLiteral("磁碟已滿")));
    EXPECT_TRUE(readAll("Pelorin.mem") == before);
    EXPECT_EQ(storedVersion("Pelorin.mem"), 1);
    EXPECT_FALSE(fs::exists("Pelorin.mem.v1"));
    EXPECT_FALSE(fs::exists("Pelorin.mem.v1.partial"));
}

// Room for the copy but not for the steps: the notice says the copy is
// kept and the update ran out of room, and the next attempts use that copy
// instead of needing room for another.
TEST_F(TempFolderTest, AMigrationThatRunsOutOfRoomAfterTheCopyNamesThatStepAndReusesTheCopy)
{
    SmallDisk disk(folder() / "small", 256 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    fs::copy_file(versionOneFixture(), "Pelorin.mem");
    const std::string before = readAll("Pelorin.mem");
    {
        // Fill the disk, then free exactly the pages the copy takes.
        const int fill = ::open("filler", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fill, 0);
        const std::string block(4096, 'x');
        off_t size = 0;
        while (::write(fill, block.data(), block.size()) == static_cast<ssize_t>(block.size()))
            size += static_cast<off_t>(block.size());
        const off_t copyPages = (static_cast<off_t>(before.size()) + 4095) / 4096 * 4096;
        ASSERT_GT(size, copyPages);
        ASSERT_EQ(::ftruncate(fill, size - copyPages), 0);
        ::close(fill);
    }
    const fs::path kept = fs::current_path() / "Pelorin.mem.v1";
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        orvelDatabase db;
        EXPECT_FALSE(db.open("Pelorin"));
        EXPECT_EQ(db.openFailure().kind, OpenFailureKind::NotMigrated);
        const QString text = openFailureText(db.openFailure());
        EXPECT_TRUE(
            text.contains(QStringLiteral("原檔的副本已保留為 ") + QString::fromStdString(kept.string())))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("更新時磁碟已滿"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("未能先保留"))) << text.toStdString();
        EXPECT_TRUE(readAll("Pelorin.mem") == before);
        EXPECT_TRUE(readAll(kept) == before);
        EXPECT_FALSE(fs::exists("Pelorin.mem.v1.2"));
    }
    fs::remove("filler");
    orvelDatabase db;
    ASSERT_TRUE(db.open("Pelorin")) << openFailureText(db.openFailure()).toStdString();
    ASSERT_TRUE(db.migration());
    EXPECT_EQ(db.migration()->keptAs, kept);
    EXPECT_FALSE(fs::exists("Pelorin.mem.v1.2"));
}

// A file as the second release wrote it, in the frozen layout of version 2:
// whole dividends (the largest of them, 0, unknown and everyday ones), dates,
// bets with a gap in their ids.
void makeVersionTwoFile(const fs::path& file)
{
    SQLite::Database raw(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    for (const TableLayout& t : schemaLayout(2))
        raw.exec(createTableSql(t, t.table));
    raw.exec("INSERT INTO Config VALUES (1, 24123, 1704369600, 8000000, 0, 40000, 9600, 640, 320, 40, 25);"
             "INSERT INTO MarkRecord VALUES (1, 1, 2, 3, 4, 5, 6), (4, 7, 8, 9, 10, 11, 12);"
             "INSERT INTO Award VALUES"
             " (1, 24002, 3, 12, 25, 33, 41, 44, 7, 1704369600, 8000000, 1234560, 52800, 9600, 640, 320, 40),"
             " (2, 24001, 1, 9, 17, 28, 36, 50, 22, -1, 2147483647, 0, NULL, NULL, 1, NULL, 0),"
             " (7, 3, 2, 11, 19, 27, 38, 45, 6, -1, NULL, NULL, NULL, NULL, NULL, NULL, NULL);"
             "INSERT INTO BackupRecord VALUES (1, -1, 0, 1, 0, 3, '', '', 0, 0);"
             "PRAGMA user_version = 2;");
}

// Every row of a table as text, by id, the way SQLite quotes its values.
std::vector<std::string> rowsOf(const fs::path& file, const char* table)
{
    SQLite::Database raw(file.string(), SQLite::OPEN_READONLY);
    SQLite::Statement st(raw, std::string("SELECT * FROM ") + table + " ORDER BY id");
    std::vector<std::string> rows;
    while (st.executeStep()) {
        std::string row;
        for (int i = 0; i < st.getColumnCount(); ++i)
            row += (i ? " " : "")
                + (st.getColumn(i).isNull() ? std::string("NULL") : st.getColumn(i).getString());
        rows.push_back(row);
    }
    return rows;
}

// Version 3 keeps a past draw's dividends in cents: every whole dividend of
// a version-2 file is the same amount afterwards (times 100 as stored, the
// same text in the grid), unknown stays unknown, and the rest is untouched.
TEST_F(TempFolderTest, ASecondReleaseFileKeepsEveryDividendAsTheSameAmountInCents)
{
    makeVersionTwoFile("Pelorin.mem");
    const std::string original = readAll("Pelorin.mem");
    const std::vector<std::string> config = rowsOf("Pelorin.mem", "Config");
    const std::vector<std::string> bets = rowsOf("Pelorin.mem", "MarkRecord");
    const std::vector<std::string> backup = rowsOf("Pelorin.mem", "BackupRecord");
    {
        orvelDatabase db;
        ASSERT_TRUE(db.open("Pelorin")) << db.openFailure().detail;
        ASSERT_TRUE(db.migration());
        EXPECT_EQ(db.migration()->fromVersion, 2);
        EXPECT_EQ(db.migration()->keptAs, fs::current_path() / "Pelorin.mem.v2");
        const QString notice = schemaMigrationText(*db.migration());
        EXPECT_TRUE(notice.contains(QStringLiteral("派彩現可記錄至小數後兩位"))) << notice.toStdString();
        EXPECT_FALSE(notice.contains(QStringLiteral("期數可包括年份"))) << "that came with version 2";
    }
    EXPECT_EQ(storedVersion("Pelorin.mem"), orvelDatabase::kSchemaVersion);
    EXPECT_EQ(rowsOf("Pelorin.mem", "Award"),
              (std::vector<std::string> {
                  "1 24002 3 12 25 33 41 44 7 1704369600 800000000 123456000 5280000 960000 64000 32000 4000",
                  "2 24001 1 9 17 28 36 50 22 -1 214748364700 0 NULL NULL 100 NULL 0",
                  "7 3 2 11 19 27 38 45 6 -1 NULL NULL NULL NULL NULL NULL NULL" }));
    EXPECT_EQ(rowsOf("Pelorin.mem", "Config"), config) << "the check window's dividends stay whole";
    EXPECT_EQ(rowsOf("Pelorin.mem", "MarkRecord"), bets);
    EXPECT_EQ(rowsOf("Pelorin.mem", "BackupRecord"), backup);
    EXPECT_TRUE(readAll("Pelorin.mem.v2") == original) << "the copy is the file as it was";

    // The register shows them as before, and the file passes its checks.
    orvelDatabase db;
    ASSERT_TRUE(db.open("Pelorin")) << db.openFailure().detail;
    EXPECT_FALSE(db.migration());
    AwardListModel model;
    model.setDraws(AwardTable(db).loadByNo());
    QStringList shown;
    for (int row = 0; row < model.rowCount(); ++row)
        for (int c = AwardListModel::FirstDividendColumn; c <= AwardListModel::LastDividendColumn; ++c)
            shown << model.index(row, c).data().toString();
    EXPECT_EQ(shown,
              (QStringList { "",
                             "",
                             "",
                             "",
                             "",
                             "",
                             "", // draw 3
                             "2,147,483,647",
                             "0",
                             "",
                             "",
                             "1",
                             "",
                             "0", // draw 24001
                             "8,000,000",
                             "1,234,560",
                             "52,800",
                             "9,600",
                             "640",
                             "320",
                             "40" }));
}

// The real start-up: the old bets are in view, one notice says what
// changed and where the copy is, and the next start says nothing.
TEST_F(Migration, TheStartShowsTheBetsAndOneNoticeOfWhatChangedAndWhereTheCopyIs)
{
    for (int start = 0; start < 2; ++start) {
        QString notice;
        orvelDatabase db;
        TMarkSixForm form(db);
        auto came = answerYesNo(Qt::Key_Return, &notice);
        form.show();
        ASSERT_FALSE(form.openFailed());
        EXPECT_EQ(QTest::qWaitFor([&] { return *came; }, start == 0 ? kTestWaitMs : 300), start == 0);
        ASSERT_EQ(form.betModel()->betCount(), 5);
        EXPECT_EQ(form.betModel()->betAt(1).bet, (MarkRecord { 3, 9, 17, 25, 31, 40 }));
        if (start == 0) {
            EXPECT_TRUE(notice.startsWith(QStringLiteral("資料庫已更新為新版本的格式")))
                << notice.toStdString();
            EXPECT_TRUE(notice.contains(QStringLiteral("派彩")));
            EXPECT_TRUE(
                notice.endsWith(QString::fromStdString((fs::current_path() / "Pelorin.mem.v1").string())))
                << notice.toStdString();
        }
    }
}

} // namespace
