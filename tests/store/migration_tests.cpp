// SPDX-License-Identifier: GPL-3.0-or-later
// A database written by an earlier release opens in this one: it is checked
// as that release wrote it, copied aside untouched, and brought up to date
// in one transaction with every row and its order kept.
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

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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
