// SPDX-License-Identifier: GPL-3.0-or-later
// "匯入" and "統計" driven through the real register window.
#include "AwardListModel.h"
#include "AwardTable.h"
#include "DrawFixtures.h"
#include "NumberStatsModel.h"
#include "TAnalysisForm.h"
#include "TStatisticsForm.h"
#include "TestSupport.h"
#include "orvelCursor.h"
#include "orvelDatabase.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <algorithm>

namespace {

// Fixture for tests that drive the register window over a real database in a temporary folder.
// Each test queues its dialog handlers first and clicks the button second: the click blocks while
// the modal dialogs run, so a handler set afterwards would come too late. Once the click returns,
// the results can be read at once.
class RegisterImport : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a
        // database that did not open.
        ASSERT_TRUE(db.open("Pelorin"));
    }
    // Reads the model's rows from the top down, so comparing the result checks the order of the
    // list as well as its contents.
    static QStringList labels(TAnalysisForm& form)
    {
        QStringList out;
        for (int r = 0; r < form.drawModel()->rowCount(); ++r)
            out << form.drawModel()->index(r, AwardListModel::LabelColumn).data().toString();
        return out;
    }
    static QString status(TAnalysisForm& form) { return child<QLabel>(&form, "StatusBar1Panel0")->text(); }
    // Picks the file in the open dialog.
    static std::function<void(QWidget*)> chooseFile(const QString& path)
    {
        // The path is captured by value because the handler runs later, when the caller's
        // temporary string is gone.
        return [path](QWidget* dialog) {
            auto* files = qobject_cast<QFileDialog*>(dialog);
            ASSERT_TRUE(files) << dialog->metaObject()->className();
            // Typed as a user would: selectFile() on an open dialog waits for
            // the folder to be read before it selects anything.
            auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            // This child exists only in Qt's own file dialog; a native platform dialog would fail
            // here. The assertion leaves only this handler, not the test that queued it.
            ASSERT_TRUE(name);
            name->setText(path);
            // QFileDialog::accept() is protected. Calling it through QDialog, where it is public,
            // still reaches the file dialog's override.
            static_cast<QDialog*>(files)->accept();
        };
    }
    // The text pointer is kept until the dialog appears, so the caller's string must outlive the
    // click that opens it.
    static std::function<void(QWidget*)> answer(Qt::Key key, QString* text = nullptr)
    {
        return [key, text](QWidget* dialog) {
            // The message is read before the key is sent, since the key may close the dialog.
            if (text)
                *text = dialog->findChild<QLabel*>(QStringLiteral("msg"))->text();
            QTest::keyClick(dialog, key);
        };
    }
    orvelDatabase db;
};

TEST_F(RegisterImport, TheTwoButtonsFollowSelectedCheckAndTheOtherEightKeepTheirOrder)
{
    TAnalysisForm form(db, nullptr);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const char* order[] = { "addButton",  "deleteButton", "queryButton", "selectedCheck", "importButton",
                            "statButton", "saveButton",   "print",       "helpButton",    "exitButton" };
    // Starts below zero so that a first button at x = 0 still counts as further right.
    int left = -1;
    for (const char* name : order) {
        auto* b = child<QPushButton>(&form, name);
        ASSERT_TRUE(b);
        EXPECT_TRUE(b->isVisible()) << name;
        // Positions are taken in the form's coordinates, which keeps them comparable even if the
        // buttons have different parents.
        const QPoint at = b->mapTo(&form, QPoint(0, 0));
        EXPECT_GT(at.x(), left) << name;
        EXPECT_LE(at.x() + b->width(), form.width()) << name;
        left = at.x();
    }
    EXPECT_EQ(child<QPushButton>(&form, "importButton")->text(), QStringLiteral("匯入"));
    EXPECT_EQ(child<QPushButton>(&form, "statButton")->text(), QStringLiteral("統計"));
}

TEST_F(RegisterImport, ImportingTheRegistersOwnFileFillsTheList)
{
    TAnalysisForm form(db, nullptr);
    form.show();
    QString question;
    answerModalChain({ chooseFile(drawFixture("register_big5.csv")), answer(Qt::Key_Y, &question) });
    QTest::mouseClick(child<QPushButton>(&form, "importButton"), Qt::LeftButton);
    // The file gives draw 12 twice, with different numbers: neither is taken.
    EXPECT_TRUE(question.startsWith(
        QStringLiteral("共 4 期: 新增 2 期, 已存在 0 期 (略過), 衝突 2 期, 錯誤 0 行.\n")))
        << question.toStdString();
    // Both lines for draw 12 count as conflicts, so 2 new + 2 conflicts make the 4 in the
    // question, and only draws 1 and 32767 reach the list.
    EXPECT_EQ(labels(form), (QStringList { QStringLiteral("第 1 期"), QStringLiteral("第 32767 期") }));
    EXPECT_EQ(status(form), QStringLiteral("總期數: 2"));
    EXPECT_TRUE(child<QPushButton>(&form, "deleteButton")->isEnabled());
    // The import has to end its own transaction before the click returns.
    EXPECT_FALSE(db.inTransaction());
}

TEST_F(RegisterImport, AnsweringNoOrCancellingTheFileLeavesTheRegisterAsItWas)
{
    insert(db, draw(5, 1, 2, 3, 4, 5, 6, 7));
    db.commit();
    TAnalysisForm form(db, nullptr);
    form.show();

    // Return takes the question's default answer, which has to be No: pressing Enter without
    // reading must not import anything.
    answerModalChain({ chooseFile(drawFixture("error_number_range.csv")), answer(Qt::Key_Return) });
    QTest::mouseClick(child<QPushButton>(&form, "importButton"), Qt::LeftButton);
    EXPECT_EQ(status(form), QStringLiteral("總期數: 1"));

    // Rejecting the file dialog ends the import before any question, so one handler is enough.
    answerNextModal([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
    QTest::mouseClick(child<QPushButton>(&form, "importButton"), Qt::LeftButton);
    EXPECT_EQ(status(form), QStringLiteral("總期數: 1"));
    // The status text alone could hide a changed row, so the stored draw is compared in full too.
    EXPECT_EQ(AwardTable(db).loadAll(), (std::vector<Award> { draw(5, 1, 2, 3, 4, 5, 6, 7) }));
}

TEST_F(RegisterImport, DuplicatesSkippedConflictsKeptOutNewDrawsListedInOrder)
{
    insert(db, draw(5, 15, 14, 13, 12, 11, 10, 16)); // as in the file, other order
    insert(db, draw(9, 1, 2, 3, 4, 5, 6, 7)); // the file's 9 differs
    db.commit();
    TAnalysisForm form(db, nullptr);
    form.show();
    QString question;
    answerModalChain({ chooseFile(drawFixture("semicolon_day_first.csv")), answer(Qt::Key_Y) });
    QTest::mouseClick(child<QPushButton>(&form, "importButton"), Qt::LeftButton);
    // Draws 5 and 9 were there already and appear once each; only 301 and 302 are added.
    EXPECT_EQ(labels(form),
              (QStringList { QStringLiteral("第 5 期"), QStringLiteral("第 9 期"),
                             QStringLiteral("第 301 期"), QStringLiteral("第 302 期") }));

    // The second import meets the four draws left by the first. Its bad line is counted apart from
    // the draws: 1 present + 1 conflict = 2, plus 1 error. Answering Y therefore adds nothing.
    answerModalChain({ chooseFile(drawFixture("error_numbers_repeated.csv")), answer(Qt::Key_Y, &question) });
    QTest::mouseClick(child<QPushButton>(&form, "importButton"), Qt::LeftButton);
    EXPECT_TRUE(
        question.startsWith(QStringLiteral("共 2 期: 新增 0 期, 已存在 1 期 (略過), 衝突 1 期, 錯誤 1 行.\n"
                                           "第 3 行: 號碼 3 重複\n第 4 行: 第 9 期")))
        << question.toStdString();
    EXPECT_EQ(status(form), QStringLiteral("總期數: 4"));
}

TEST_F(RegisterImport, StatisticsOpenOverEveryStoredDraw)
{
    insert(db, draw(2, 1, 8, 9, 10, 11, 12, 2));
    insert(db, draw(1, 1, 2, 3, 4, 5, 6, 7));
    insert(db, draw(3, 13, 14, 15, 16, 17, 18, 1));
    db.commit();
    TAnalysisForm form(db, nullptr);
    form.show();
    DrawStatistics seen;
    // The checks inside the handler never run if no dialog opens; this flag turns that into a
    // failure.
    bool opened = false;
    answerNextModal([&](QWidget* dialog) {
        auto* stats = qobject_cast<TStatisticsForm*>(dialog);
        ASSERT_TRUE(stats) << dialog->metaObject()->className();
        opened = true;
        // Copied before the spin box narrows the range, so the checks after the click see all
        // three draws.
        seen = stats->statistics();
        // The last draw in the register's order is draw 3, whatever the insertion order.
        child<QSpinBox>(stats, "lastDraws")->setValue(1);
        EXPECT_EQ(stats->statistics().of(13).mainCount, 1);
        EXPECT_EQ(stats->statistics().of(1).specialCount, 1);
        QTest::mouseClick(child<QPushButton>(stats, "exitButton"), Qt::LeftButton);
    });
    QTest::mouseClick(child<QPushButton>(&form, "statButton"), Qt::LeftButton);
    ASSERT_TRUE(opened);
    EXPECT_EQ(seen.drawCount, 3);
    // Number 1 is a main number in draws 1 and 2 and the special in draw 3.
    EXPECT_EQ(seen.of(1).mainCount, 2);
    EXPECT_EQ(seen.of(1).specialCount, 1);
    EXPECT_EQ(seen.of(2).sinceLast, 1); // draw 2 is the middle one in draw-number order
    // Number 7 came only in draw 1, with draws 2 and 3 after it. Counting in insertion order (2,
    // 1, 3) would give 1 instead.
    EXPECT_EQ(seen.of(7).sinceLast, 2);
}

// A public results table (newest first, draw numbers with their year, the
// dividends of each division) through the window: the list runs in draw
// order, the dividends are stored, and "最近 N 期" counts the latest draws,
// not the last lines of the file.
TEST_F(RegisterImport, APublicResultsTableIsListedInDrawOrderWithItsDividends)
{
    TAnalysisForm form(db, nullptr);
    form.show();
    QString question;
    answerModalChain({ chooseFile(drawFixture("public_table.csv")), answer(Qt::Key_Y, &question) });
    QTest::mouseClick(child<QPushButton>(&form, "importButton"), Qt::LeftButton);
    EXPECT_EQ(question,
              QStringLiteral("共 4 期: 新增 4 期, 已存在 0 期 (略過), 衝突 0 期, 錯誤 0 行. "
                             "派彩未知 2 項: 無人中獎 1 項, 空白 (未知) 1 項, 無法讀取 0 項. 匯入嗎?"));
    // Draw numbers sort by value: 8003 comes first, where sorting as text would put it last.
    EXPECT_EQ(labels(form),
              (QStringList { QStringLiteral("第 8003 期"), QStringLiteral("第 25150 期"),
                             QStringLiteral("第 26011 期"), QStringLiteral("第 26012 期") }));
    EXPECT_EQ(status(form), QStringLiteral("總期數: 4"));
    const std::vector<Award> stored = AwardTable(db).loadAll();
    // Fatal, because the lines below index up to stored[3]. The rows are in draw order, so [0] is
    // 8003 and [3] is 26012.
    ASSERT_EQ(stored.size(), 4u);
    // A division without a winner is stored as no value, not as a dividend of zero.
    EXPECT_EQ(stored[3].g6, std::nullopt); // nobody won
    EXPECT_EQ(stored[3].g55, 1'234'560_units);
    EXPECT_EQ(stored[0].g6, 5'432'100_units);
    EXPECT_EQ(stored[2].g5, 6'121'050_cents) << "61,210.50 kept to the cent";

    bool opened = false;
    answerNextModal([&](QWidget* dialog) {
        auto* stats = qobject_cast<TStatisticsForm*>(dialog);
        ASSERT_TRUE(stats) << dialog->metaObject()->className();
        opened = true;
        child<QSpinBox>(stats, "lastDraws")->setValue(1);
        // 26012 drew 44; 8003, the file's last line, drew 2.
        EXPECT_EQ(stats->statistics().of(44).mainCount, 1);
        EXPECT_EQ(stats->statistics().of(2).mainCount, 0);
        QTest::mouseClick(child<QPushButton>(stats, "exitButton"), Qt::LeftButton);
    });
    QTest::mouseClick(child<QPushButton>(&form, "statButton"), Qt::LeftButton);
    EXPECT_TRUE(opened);
}

} // namespace
