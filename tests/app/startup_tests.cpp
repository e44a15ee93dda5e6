// SPDX-License-Identifier: GPL-3.0-or-later
// The real main window at start-up and while running, on files and
// databases that fail: what the user reads, the exit code, and that no bet
// is lost or half-written.
#include "BetListModel.h"
#include "BetTable.h"
#include "HelpService.h"
#include "PelorinApplication.h"
#include "RecordBuilders.h"
#include "TMarkSixForm.h"
#include "TestSupport.h"
#include "orvelDatabase.h"

#include <SQLiteCpp/Database.h>

#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <fstream>
#include <iterator>

namespace {

// Reads in binary mode so the result is the file's exact bytes, which lets a test compare the
// database before and after a run.
std::string readAll(const char* file)
{
    std::ifstream in(file, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// Fills Pelorin.mem with count bets and lets db go out of scope, so the tests work on the file
// afterwards without this connection. A failed ASSERT_TRUE returns from this helper only, not from
// the test that called it.
void storeBets(int count)
{
    orvelDatabase db;
    ASSERT_TRUE(db.open("Pelorin"));
    std::vector<MarkRecord> bets;
    // The sixth number runs from 6 to 45 and then repeats: i = 39 gives 45 and i = 40 gives 6
    // again. It never collides with the fixed 1 to 5.
    for (int i = 0; i < count; ++i)
        bets.push_back(bet(1, 2, 3, 4, 5, 6 + i % 40));
    BetTable(db).append(bets);
    db.commit();
}

// Records a notice's text and closes it.
std::function<void(QWidget*)> readNotice(QString* text)
{
    // The lambda keeps only the pointer, so the caller's QString must still exist when the notice
    // appears.
    return [text](QWidget* box) {
        *text = box->findChild<QLabel*>(QStringLiteral("msg"))->text();
        QTest::keyClick(box, Qt::Key_Return);
    };
}

std::function<void(QWidget*)> pickBet()
{
    return [](QWidget* picker) {
        for (int n : { 3, 9, 17, 25, 31, 40 })
            QTest::mouseClick(child<QWidget>(picker, QStringLiteral("Panel%1").arg(n).toLatin1().constData()),
                              Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(picker, "okButton"), Qt::LeftButton);
    };
}

class StartupTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        // The empty viewer stands in for the whole test, and the one it replaced is kept for
        // TearDown to put back.
        m_previousViewer = setHelpViewer([](int) {});
    }
    void TearDown() override
    {
        setHelpViewer(m_previousViewer);
        TempFolderTest::TearDown();
    }
    // The click can open a modal window that holds this call until it is closed, so its answer has
    // to be arranged before calling.
    void click(TMarkSixForm& form, const char* name)
    {
        QTest::mouseClick(child<QPushButton>(&form, name), Qt::LeftButton);
    }

private:
    HelpViewer m_previousViewer;
};

TEST_F(StartupTest, ADamagedFileIsRefusedWithItsReasonAndExitCodeOne)
{
    storeBets(5000);
    {
        // Opening with both in and out keeps the existing contents; out alone would truncate the
        // file. The inner scope closes the stream, so the damage is on disk before the program
        // starts.
        std::fstream f("Pelorin.mem", std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(4096); // page 2
        f << std::string(4096, '\xA5');
    }
    const std::string before = readAll("Pelorin.mem");
    orvelDatabase db;
    QString notice;
    auto came = answerNextModal(readNotice(&notice));
    EXPECT_EQ(runPelorin(db), 1);
    EXPECT_TRUE(*came);
    EXPECT_EQ(notice, QStringLiteral("資料庫開啟錯誤.\n資料庫檔案已損壞. 請從備份修復."));
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing the whole binary file.
    EXPECT_TRUE(readAll("Pelorin.mem") == before);
}

TEST_F(StartupTest, DamageOnlyTheFullPageCheckFindsIsRefusedAsDamage)
{
    storeBets(5000);
    {
        // Index pages, which no list load reads, come last in the file.
        SQLite::Database raw("Pelorin.mem", SQLite::OPEN_READWRITE);
        raw.exec("CREATE INDEX byNo ON Award(no);"
                 "WITH RECURSIVE n(v) AS (SELECT 1 UNION ALL SELECT v + 1 FROM n WHERE v < 3000)"
                 " INSERT INTO Award (no, m1, m2, m3, m4, m5, m6, special, drawDate) SELECT v, 1, 2, 3, 4, "
                 "5, 6, 7, -1 FROM n;");
    }
    {
        std::fstream f("Pelorin.mem", std::ios::binary | std::ios::in | std::ios::out);
        // Lands 8 bytes into the last 4096-byte page, so that page's first eight bytes survive and
        // bytes 8 to 207 are overwritten.
        f.seekp(-4096 + 8, std::ios::end);
        f << std::string(200, '\xA5');
    }
    const std::string before = readAll("Pelorin.mem");
    orvelDatabase db;
    QString notice;
    answerNextModal(readNotice(&notice));
    EXPECT_EQ(runPelorin(db), 1);
    EXPECT_EQ(notice, QStringLiteral("資料庫開啟錯誤.\n資料庫檔案已損壞. 請從備份修復."));
    EXPECT_TRUE(readAll("Pelorin.mem") == before);
}

TEST_F(StartupTest, AValueThatCannotBeShownIsNamedInTheRefusal)
{
    storeBets(3);
    {
        SQLite::Database raw("Pelorin.mem", SQLite::OPEN_READWRITE);
        raw.exec("PRAGMA ignore_check_constraints = 1; UPDATE MarkRecord SET m3 = 300 WHERE id = 2");
    }
    orvelDatabase db;
    QString notice;
    answerNextModal(readNotice(&notice));
    EXPECT_EQ(runPelorin(db), 1);
    EXPECT_EQ(notice,
              QStringLiteral(
                  "資料庫開啟錯誤.\n資料表 「注單」 第 2 筆的 第 3 個號碼 值 300 不是程式能正確顯示的數值."));
}

TEST_F(StartupTest, ASecondCopyIsRefusedAndTheFirstGoesOnUndisturbed)
{
    orvelDatabase first;
    TMarkSixForm firstForm(first);
    firstForm.show();
    ASSERT_FALSE(firstForm.openFailed());

    orvelDatabase second;
    QString notice;
    answerNextModal(readNotice(&notice));
    EXPECT_EQ(runPelorin(second), 1);
    EXPECT_EQ(notice, QStringLiteral("資料庫開啟錯誤.\nPelorin 已在使用這個資料庫. 請先關閉另一個 Pelorin."));

    // Adding a bet through the first window after the refusal shows that its connection can still
    // write.
    answerNextModal(pickBet());
    click(firstForm, "addButton");
    EXPECT_EQ(firstForm.betModel()->betCount(), 1);
    EXPECT_EQ(storedBets().size(), 1u);
}

TEST_F(StartupTest, AnAddThatCannotBeWrittenIsExplainedAndLeavesListAndTableAsTheyWere)
{
    storeBets(2);
    orvelDatabase db;
    TMarkSixForm form(db);
    form.show();
    SQLite::Database other("Pelorin.mem", SQLite::OPEN_READWRITE);
    other.exec("BEGIN EXCLUSIVE");
    QString notice;
    // The notice's answer is arranged inside the picker's, because the picker is the next modal
    // and its OK click is what sets off the failing write.
    answerNextModal([&notice](QWidget* picker) {
        answerNextModal(readNotice(&notice), 20000); // the write waits out the busy timeout
        pickBet()(picker);
    });
    click(form, "addButton");
    other.exec("ROLLBACK");
    EXPECT_EQ(notice, QStringLiteral("加注未能完成, 已還原.\n資料庫正被其他程式使用."));
    EXPECT_EQ(form.betModel()->betCount(), 2);
    EXPECT_EQ(storedBets().size(), 2u);
    // A transaction left open by the failed add would get in the way of the next one.
    EXPECT_FALSE(db.inTransaction());

    answerNextModal(pickBet());
    click(form, "addButton");
    EXPECT_EQ(form.betModel()->betCount(), 3) << "the next add works once the lock is gone";
    EXPECT_EQ(storedBets().size(), 3u);
}

TEST_F(StartupTest, ADamagedFileFoundWhileRunningStopsEveryFurtherWrite)
{
    storeBets(5000);
    orvelDatabase db;
    TMarkSixForm form(db);
    form.show();
    ASSERT_FALSE(form.openFailed());
    {
        // Another program scribbles over the bets' pages while we run.
        std::fstream f("Pelorin.mem", std::ios::binary | std::ios::in | std::ios::out);
        // The offset counts pages from zero, so page = 3 starts at byte 12288, SQLite's fourth
        // page, and the loop ends at byte 163840. The first three pages stay intact.
        for (int page = 3; page < 40; ++page) {
            f.seekp(page * 4096);
            f << std::string(4096, '\xA5');
        }
    }
    QString notice;
    // Deleting asks first, so the chain answers Y and then reads the notice that follows.
    answerModalChain(
        { [](QWidget* question) { QTest::keyClick(question, Qt::Key_Y); }, readNotice(&notice) });
    auto* grid = child<QTableView>(&form, "markGrid");
    grid->selectRow(100);
    click(form, "deleteButton");
    EXPECT_TRUE(notice.contains(QStringLiteral("資料庫檔案已損壞, 程式已停止寫入資料庫.")))
        << notice.toStdString();
    EXPECT_TRUE(db.writesStopped());

    QString second;
    answerNextModal([&second](QWidget* picker) {
        answerNextModal(readNotice(&second));
        pickBet()(picker);
    });
    // This add comes after writing has stopped, so it must be refused with a notice of its own.
    click(form, "addButton");
    EXPECT_TRUE(second.contains(QStringLiteral("已停止寫入資料庫"))) << second.toStdString();
}

} // namespace
