// SPDX-License-Identifier: GPL-3.0-or-later
#include "BetListModel.h"
#include "BetTable.h"
#include "HelpService.h"
#include "NumberPanel.h"
#include "PelorinApplication.h"
#include "RecordBuilders.h"
#include "TMarkSixForm.h"
#include "TResultForm.h"
#include "TSelectNumberForm.h"
#include "TestSupport.h"
#include "TextEntry.h"
#include "orvelCursor.h"
#include "orvelDatabase.h"

#include <SQLiteCpp/Database.h>

#include <QDateTimeEdit>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTest>

#include <filesystem>
#include <fstream>

namespace {

// Drives the main window through its own widgets, in a temporary folder, and checks what it shows,
// asks and stores. A test may first put records into the database, then builds a TMarkSixForm over
// an orvelDatabase it has not opened itself, shows it, and types or clicks. Questions and notices
// block inside the call that raises them, so the answer has to be armed before that call and its
// effect checked after it. Stored results are read through storedConfig() and storedBets(), which
// are not handed the form. The fixture also swaps in a help viewer that just notes the topic asked
// for.
class MainWindowTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        // setHelpViewer() hands back the viewer it replaces, which is kept for TearDown(). The new
        // one captures `this`, so it must not stay installed once the fixture is gone.
        m_previousViewer = setHelpViewer([this](int topic) { helpTopics.push_back(topic); });
    }
    void TearDown() override
    {
        // Goes first, while the fixture that the recording viewer points to is still whole.
        setHelpViewer(m_previousViewer);
        TempFolderTest::TearDown();
    }

    // Stores bets as an earlier run of the program would have.
    void storeBets(const std::vector<MarkRecord>& bets)
    {
        // Local on purpose: the object is destroyed at the end of the function and lets go of the
        // database, so the test can then open it through its own orvelDatabase. A failed ASSERT
        // here leaves just this helper, not the calling test.
        orvelDatabase db;
        ASSERT_TRUE(db.open("Pelorin"));
        BetTable(db).append(bets);
        db.commit();
    }

    QString statusText(TMarkSixForm& form) { return child<QLabel>(&form, "StatusBar1Panel0")->text(); }

    // Closes the window, answering the question with `key`.
    bool closeAnswering(TMarkSixForm& form, Qt::Key key, QString* question = nullptr)
    {
        // Armed before close(), because close() does not return until the question is answered.
        // The flag it yields tells afterwards whether a question came up, so a window that closes
        // without asking fails the test too.
        auto asked = answerYesNo(key, question);
        const bool closed = form.close();
        EXPECT_TRUE(*asked);
        return closed;
    }

    // Shows the window as the active one with the focus in the bet list;
    // nothing when the window could not be made active.
    QTableView* showWithTheListFocused(TMarkSixForm& form)
    {
        form.show();
        form.activateWindow();
        // Key presses and focusWidget() depend on the window being the active one. Callers must
        // check the result for null before they use the grid.
        if (!makeActiveWindow(&form))
            return nullptr;
        auto* grid = child<QTableView>(&form, "markGrid");
        grid->setFocus();
        return grid;
    }

    // Topics in the order they were asked for, filled by the viewer installed in SetUp(). A test
    // that cares about one key clears it first.
    std::vector<int> helpTopics;

private:
    HelpViewer m_previousViewer;
};

TEST_F(MainWindowTest, FirstStartCreatesTheConfigRecordAndShowsAnEmptyList)
{
    // The form is given a database that is still closed and opens it itself; openFailed() below
    // tells how that went.
    orvelDatabase db;
    TMarkSixForm form(db);
    // Taken before show(), so the date in the new record must lie between this second and the one
    // read after the window is up.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    form.show();
    ASSERT_FALSE(form.openFailed());

    const Config c = storedConfig();
    EXPECT_EQ(c.no, 1);
    // A new record starts with all seven dividends at zero.
    for (std::int32_t dividend : { c.g6, c.g55, c.g5, c.g45, c.g4, c.g35, c.g3 })
        EXPECT_EQ(dividend, 0);
    EXPECT_GE(c.resultDate, before);
    EXPECT_LE(c.resultDate, QDateTime::currentSecsSinceEpoch());

    auto* grid = child<QTableView>(&form, "markGrid");
    EXPECT_EQ(grid->model()->rowCount(), 0);
    // Column 0 holds the label of the bet, so the six numbers sit in columns 1 to 6.
    const QStringList captions { "注數", "第 1 個", "第 2 個", "第 3 個", "第 4 個", "第 5 個", "第 6 個" };
    for (int col = 0; col < captions.size(); ++col)
        EXPECT_EQ(grid->model()->headerData(col, Qt::Horizontal).toString(), captions[col]);
    EXPECT_FALSE(child<QPushButton>(&form, "deleteButton")->isEnabled());
    EXPECT_EQ(statusText(form), QStringLiteral("總注數: 0"));
    // The box offers 999 while the record just stored still holds 1: the two differ until a close
    // stores what the box says.
    EXPECT_EQ(child<QLineEdit>(&form, "no")->text(), QStringLiteral("999"));
    // With no bets stored, the start opens help topic 0 once. The next test shows that a list with
    // bets opens none.
    EXPECT_EQ(helpTopics, std::vector<int> { 0 });
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Pelorin"));
}

TEST_F(MainWindowTest, StoredBetsFillTheGridInTableOrder)
{
    // The numbers rise from bet to bet, so a cell read from the wrong row or column shows a
    // different number.
    storeBets({ { 1, 2, 3, 4, 5, 6 }, { 7, 8, 9, 10, 11, 12 }, { 45, 46, 47, 48, 49, 50 } });
    orvelDatabase db;
    TMarkSixForm form(db);
    form.show();
    auto* model = child<QTableView>(&form, "markGrid")->model();
    ASSERT_EQ(model->rowCount(), 3);
    // Rows count from 0 and labels from 1: row 2 reads 第 3 注.
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(model->index(r, 0).data().toString(), QStringLiteral("第 %1 注").arg(r + 1));
    // Row 2, column 1 is the first number of the third bet, 45; column 6 is its last, 50. Row 1,
    // column 3 is the third number of the second bet, 9.
    EXPECT_EQ(model->index(2, 1).data().toString(), QStringLiteral("45"));
    EXPECT_EQ(model->index(2, 6).data().toString(), QStringLiteral("50"));
    EXPECT_EQ(model->index(1, 3).data().toString(), QStringLiteral("9"));
    EXPECT_TRUE(child<QPushButton>(&form, "deleteButton")->isEnabled());
    EXPECT_EQ(statusText(form), QStringLiteral("總注數: 3"));
    EXPECT_TRUE(helpTopics.empty());
    const auto selected = child<QTableView>(&form, "markGrid")->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.front().row(), 0) << "the first bet starts out selected";
}

TEST_F(MainWindowTest, ClosingWithYesStoresTheDrawNumberAndDateForTheNextStart)
{
    // The seconds are not zero, so a date cut to the minute on its way to the file or back would
    // be noticed.
    const QDateTime drawDate(QDate(2026, 3, 14), QTime(20, 30, 5));
    {
        // The first run lives in its own block: form and database must be gone before the second
        // run below opens the same file.
        orvelDatabase db;
        TMarkSixForm form(db);
        form.show();
        auto* no = child<QLineEdit>(&form, "no");
        // The box starts out with 999 in it, so it is emptied before the digits are typed as a
        // user would type them.
        no->clear();
        QTest::keyClicks(no, QStringLiteral("123"));
        child<QDateTimeEdit>(&form, "resultDate")->setDateTime(drawDate);
        QString question;
        EXPECT_TRUE(closeAnswering(form, Qt::Key_Y, &question));
        EXPECT_EQ(question, QStringLiteral("關閉系統?"));
        EXPECT_FALSE(form.isVisible());
    }
    const Config c = storedConfig();
    EXPECT_EQ(c.no, 123);
    EXPECT_EQ(c.resultDate, drawDate.toSecsSinceEpoch());

    // The second start: a new database object and a new form, so what they show can come from
    // nowhere but the file.
    orvelDatabase db;
    TMarkSixForm again(db);
    again.show();
    EXPECT_EQ(child<QLineEdit>(&again, "no")->text(), QStringLiteral("123"));
    EXPECT_EQ(child<QDateTimeEdit>(&again, "resultDate")->dateTime(), drawDate);
}

// A date box starts at 14 September 1752 unless told otherwise: an earlier
// stored date was shown as that day and stored back so at exit. Before the
// year 100, which no date box can show, it is at least stored back as it is.
TEST_F(MainWindowTest, AnEarlyStoredDrawDateIsShownAndStoredBackAsItIs)
{
    for (const QDateTime& early :
         { QDateTime(QDate(1700, 3, 1), QTime(20, 30, 5)), QDateTime(QDate(100, 1, 2), QTime(12, 0)),
           QDateTime(QDate(50, 6, 15), QTime(12, 0)) }) {
        SCOPED_TRACE(early.toString(Qt::ISODate).toStdString());
        {
            // This block writes the early date as an earlier run would have left it. It ends
            // before the form's database object is made, so the two do not hold the file at once.
            orvelDatabase db;
            ASSERT_TRUE(db.open("Pelorin"));
            orvelCursor<Config> config(db, CursorType::forUpdate);
            // The passes share one folder. A Config record written in one pass is still there in
            // the next, so from the second pass on the date is changed in place instead of a
            // second record being added.
            if (config.select() == 0) {
                Config fresh;
                fresh.resultDate = early.toSecsSinceEpoch();
                insert(db, fresh);
            } else {
                config->resultDate = early.toSecsSinceEpoch();
                config.update();
            }
            db.commit();
        }
        orvelDatabase db;
        TMarkSixForm form(db);
        form.show();
        // Year 100 is included: 2 January 100 must be shown as it is. For the year 50 just the
        // stored value is compared, after the close.
        if (early.date().year() >= 100) {
            EXPECT_EQ(child<QDateTimeEdit>(&form, "resultDate")->dateTime(), early);
        }
        // The date box is not touched before the close, so the value written has to be the one
        // that was read.
        EXPECT_TRUE(closeAnswering(form, Qt::Key_Y));
        EXPECT_EQ(storedConfig().resultDate, early.toSecsSinceEpoch());
    }
}

TEST_F(MainWindowTest, ClosingWithNoKeepsEverythingAsItWas)
{
    orvelDatabase db;
    TMarkSixForm form(db);
    form.show();
    const Config before = storedConfig();
    // Differs from the stored number, so a store made in spite of the No would show up in the
    // comparison below.
    child<QLineEdit>(&form, "no")->setText(QStringLiteral("555"));
    // N, Esc and Enter all have to mean No. Enter does so because the No button has the focus, so
    // a hasty Enter does not end the program.
    for (Qt::Key key : { Qt::Key_N, Qt::Key_Escape, Qt::Key_Return }) {
        EXPECT_FALSE(closeAnswering(form, key)) << key;
        EXPECT_TRUE(form.isVisible());
    }
    const Config after = storedConfig();
    EXPECT_EQ(after.no, before.no);
    EXPECT_EQ(after.resultDate, before.resultDate);
}

TEST_F(MainWindowTest, ADrawNumberThatIsNotAWholeNumberKeepsTheWindowOpenForCorrection)
{
    orvelDatabase db;
    TMarkSixForm form(db);
    form.show();
    auto* no = child<QLineEdit>(&form, "no");
    // A letter, nothing at all, a number past 32 bits (the largest is 2147483647) and a fraction.
    // setText() puts them in without asking the box's validator, so the check made at the close is
    // what gets tested.
    for (const char* text : { "12a", "", "99999999999", "1.5" }) {
        no->setText(QString::fromLatin1(text));
        QString notice;
        // Two boxes follow each other within one close(): the question, answered with Yes, and
        // then the notice, whose text is kept before Enter dismisses it.
        answerModalChain({ [](QWidget* question) { QTest::keyClick(question, Qt::Key_Y); },
                           [&notice](QWidget* box) {
                               notice = box->findChild<QLabel*>(QStringLiteral("msg"))->text();
                               QTest::keyClick(box, Qt::Key_Return);
                           } });
        EXPECT_FALSE(form.close()) << text;
        EXPECT_EQ(notice, QStringLiteral("期數必須是數值.")) << text;
        EXPECT_TRUE(form.isVisible());
        // The focus goes back to the box, so the user can correct the number at once.
        EXPECT_EQ(form.focusWidget(), no);
        // Still the value from the first start: a refused number changes nothing in the file.
        EXPECT_EQ(storedConfig().no, 1);
    }
    // A negative whole number is accepted at the close, although the box drops a typed minus sign;
    // setText() is the way to get it in here.
    no->setText(QStringLiteral("-42"));
    // F4 answers this question with Yes, just as Y does.
    EXPECT_TRUE(closeAnswering(form, Qt::Key_F4));
    EXPECT_EQ(storedConfig().no, -42);
}

TEST_F(MainWindowTest, TheDrawNumberBoxRefusesLettersAsTheyAreTyped)
{
    orvelDatabase db;
    TMarkSixForm form(db);
    form.show();
    auto* no = child<QLineEdit>(&form, "no");
    EXPECT_EQ(no->text(), QStringLiteral("999")) << "a new database starts there";
    no->setFocus();
    no->selectAll();
    // The digits 2, 4, 1, 2 and 3 get through; letters, minus, blank and comma are dropped one at
    // a time, which leaves 24123.
    QTest::keyClicks(no, QStringLiteral("2a4b-1 2,3x"));
    EXPECT_EQ(no->text(), QStringLiteral("24123"));
    // A pasted text with anything but digits in it is refused whole.
    enterText(no, TextEntry::Pasted, QStringLiteral("26O45"));
    // The letter O between the digits spoils the whole paste: the box ends up empty and not with
    // 2645, a number the user did not mean.
    EXPECT_EQ(no->text(), QString());
    enterText(no, TextEntry::Pasted, QStringLiteral("26045"));
    EXPECT_EQ(no->text(), QStringLiteral("26045"));
    // The check window's box, where the number is stored from, alike.
    TResultForm result(db, nullptr);
    result.noEdit()->clear();
    QTest::keyClicks(result.noEdit(), QStringLiteral("26o45"));
    EXPECT_EQ(result.noEdit()->text(), QStringLiteral("2645"));
}

// "核對" judges the draw number before the numbers are picked: a text that is
// none is named (however it got into the box), and a plain number beside
// draws numbered by year is asked about, No first, naming the newest draw.
TEST_F(MainWindowTest, CheckingAsksAboutAPlainDrawNumberBeforeThePickerOpens)
{
    orvelDatabase db;
    TMarkSixForm form(db);
    form.show();
    auto* no = child<QLineEdit>(&form, "no");
    struct Case {
        const char* box;
        std::vector<Award> addToRegister;
        int key; // the answer to the notice or question
        const char* words; // of the notice or question; "" when none
        bool pickerOpens;
    };
    // Names both the number in the box, 999, and the newest draw in the register, 26045.
    const char* const question = "第 999 期不是年份期數; 最新一期是第 26045 期. 仍然核對嗎?";
    // The cases build on each other, so their order matters. Draws added by one case stay in the
    // register: 998 keeps the numbering plain, and once 25104 and 26045 are added, 999 stands out
    // in that case and in the two after it that add nothing.
    const Case cases[] = {
        // A check needs no draw number: whatever the box holds goes into the
        // check window, whose 存入記錄 judges it.
        { "abc", {}, 0, "", true },
        { "", {}, 0, "", true },
        { "0", {}, 0, "", true },
        { "999", {}, 0, "", true },
        { "999", { draw(998, 1, 2, 3, 4, 5, 6, 7) }, 0, "", true }, // plain numbers throughout
        { "999",
          { draw(25104, 1, 2, 3, 4, 5, 6, 7), draw(26045, 1, 2, 3, 4, 5, 6, 7) },
          Qt::Key_Return,
          question,
          false },
        { "999", {}, Qt::Key_N, question, false },
        { "999", {}, Qt::Key_Y, question, true },
        { "26046", {}, 0, "", true },
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.box) + " / " + c.words;
        for (const Award& a : c.addToRegister)
            insert(db, a);
        // Committed before the click, so the check finds the draws of this case in the register.
        db.commit();
        no->setText(QString::fromUtf8(c.box));
        ShownWindows shown;
        QString words;
        std::vector<std::function<void(QWidget*)>> answers;
        // With empty words no answer is armed for a notice, and shown.classes() below would list
        // one that came all the same.
        if (*c.words)
            answers.push_back([&words, key = c.key](QWidget* box) {
                if (auto* msg = box->findChild<QLabel*>(QStringLiteral("msg"))) {
                    words = msg->text();
                    QTest::keyClick(box, static_cast<Qt::Key>(key));
                } else {
                    // An unexpected dialog is still closed; otherwise the click below would wait
                    // on it and the test would hang instead of failing.
                    static_cast<QDialog*>(box)->reject(); // not the notice or question looked for
                }
            });
        // The picker is merely cancelled: that it opened is what counts here, and no check window
        // is to follow.
        if (c.pickerOpens)
            answers.push_back([](QWidget* picker) { static_cast<QDialog*>(picker)->reject(); });
        // Armed before the click, which does not return until the last of the dialogs is closed.
        answerModalChain(answers);
        QTest::mouseClick(child<QPushButton>(&form, "queryButton"), Qt::LeftButton);

        // The windows have to come in this order, the question before the picker, and no other
        // window beside them.
        std::vector<std::string> expected;
        if (*c.words)
            expected.push_back("TYesNoForm");
        if (c.pickerOpens)
            expected.push_back("TSelectNumberForm");
        EXPECT_EQ(shown.classes(), expected) << name;
        EXPECT_EQ(words, QString::fromUtf8(c.words)) << name;
        EXPECT_EQ(no->text(), QString::fromUtf8(c.box)) << name << ": the box keeps what it held";
        if (!c.pickerOpens) {
            EXPECT_EQ(form.focusWidget(), no) << name << ": the box to mend has the focus";
        }
    }
}

// Answers the close question with yes, records the notice that follows and
// answers the "close anyway?" question with `last`.
void answerFailedClose(int last, QString* notice, QString* question, int timeoutMs = 5000)
{
    // Returns at once, before a dialog is up. The lambdas therefore copy the pointers and the key,
    // and the strings pointed to must live until the caller's close() is over.
    answerNextModal([=](QWidget* ask) {
        // The answer to the notice is armed before Y is pressed, because that key press sets off
        // the store and the notice that follows. The answer to the last question is armed before
        // Enter for the same reason.
        answerNextModal(
            [=](QWidget* box) {
                *notice = box->findChild<QLabel*>(QStringLiteral("msg"))->text();
                answerYesNo(last, question);
                QTest::keyClick(box, Qt::Key_Return);
            },
            timeoutMs);
        QTest::keyClick(ask, Qt::Key_Y);
    });
}

TEST_F(MainWindowTest, AFailedStoreAtCloseExplainsAndNoKeepsTheWindowAsItWas)
{
    orvelDatabase db;
    TMarkSixForm form(db);
    form.show();
    child<QLineEdit>(&form, "no")->setText(QStringLiteral("77"));
    // Set on the form's own connection, so reading goes on while the store at the close is refused
    // by SQLite.
    db.forRead().exec("PRAGMA query_only = 1"); // every write now fails
    QString notice, question;
    answerFailedClose(Qt::Key_Return, &notice, &question); // Enter: No has the focus
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(notice.startsWith(QStringLiteral("資料庫不能寫入"))) << notice.toStdString();
    EXPECT_EQ(question, QStringLiteral("資料未能儲存. 仍要關閉系統?"));
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(child<QLineEdit>(&form, "no")->text(), QStringLiteral("77"));
    EXPECT_FALSE(db.inTransaction()) << "nothing half-done stays";
    // Writing is allowed again, and a second close with the same form must now store 77: the
    // failed attempt has left form and database usable.
    db.forRead().exec("PRAGMA query_only = 0");
    EXPECT_TRUE(closeAnswering(form, Qt::Key_Y));
    EXPECT_EQ(storedConfig().no, 77);
}

TEST_F(MainWindowTest, AWriteLockHeldByAnotherProgramAtCloseLetsTheUserQuitWithoutStoring)
{
    orvelDatabase db;
    TMarkSixForm form(db);
    form.show();
    child<QLineEdit>(&form, "no")->setText(QStringLiteral("77"));
    // A plain SQLite connection, as another program would make, which knows nothing of this
    // program's own lock file.
    SQLite::Database other("Pelorin.mem", SQLite::OPEN_READWRITE);
    // An exclusive transaction keeps other connections from writing until it ends, so the store at
    // the close cannot succeed.
    other.exec("BEGIN EXCLUSIVE");
    QString notice, question;
    answerFailedClose(Qt::Key_Y, &notice, &question, 20000); // the store waits out the busy timeout
    EXPECT_TRUE(form.close());
    EXPECT_TRUE(notice.startsWith(QStringLiteral("資料庫正被其他程式使用."))) << notice.toStdString();
    EXPECT_EQ(question, QStringLiteral("資料未能儲存. 仍要關閉系統?"));
    EXPECT_FALSE(form.isVisible());
    // Ended before the record is read, since the exclusive lock would hold up that reading as
    // well.
    other.exec("ROLLBACK");
    EXPECT_EQ(storedConfig().no, 1) << "nothing was stored";
}

TEST_F(MainWindowTest, ADatabaseThatCannotBeOpenedEndsWithExitCodeOne)
{
    {
        std::ofstream junk("Pelorin.mem", std::ios::binary);
        // 8192 bytes without a SQLite header: enough to be a file of some pages, but no database.
        junk << std::string(8192, '\x5a');
    }
    orvelDatabase db;
    QString notice;
    // Armed before runPelorin(), which shows the notice before it returns its exit code.
    auto came = answerYesNo(Qt::Key_Return, &notice);
    EXPECT_EQ(runPelorin(db), 1);
    EXPECT_TRUE(*came);
    // Just the first line of the notice is compared; what follows it is left open.
    EXPECT_EQ(notice.section(QLatin1Char('\n'), 0, 0), QStringLiteral("資料庫開啟錯誤."));
    EXPECT_EQ(std::filesystem::file_size("Pelorin.mem"), 8192u) << "the file is left as it was";
}

TEST_F(MainWindowTest, ARefusedFileSystemEndsWithExitCodeOne)
{
    orvelDatabase db;
    // The probe answers for the real file system with a fixed value that open() refuses. The
    // refusal must come early, before a database file is created, as the last check shows.
    db.setFileSystemProbe([](const std::filesystem::path&) { return std::optional<std::int64_t>(0x9660); });
    QString notice;
    // Esc dismisses the notice as Enter did in the test before.
    answerYesNo(Qt::Key_Escape, &notice);
    EXPECT_EQ(runPelorin(db), 1);
    EXPECT_EQ(notice.section(QLatin1Char('\n'), 0, 0), QStringLiteral("資料庫開啟錯誤."));
    EXPECT_FALSE(std::filesystem::exists("Pelorin.mem"));
}

TEST_F(MainWindowTest, ExitButtonAsksBeforeClosing)
{
    orvelDatabase db;
    TMarkSixForm form(db);
    form.show();
    QString question;
    // The exit button has to go through the same question as closing the window, so No must leave
    // it open.
    answerYesNo(Qt::Key_N, &question);
    QTest::mouseClick(child<QPushButton>(&form, "exitButton"), Qt::LeftButton);
    EXPECT_EQ(question, QStringLiteral("關閉系統?"));
    EXPECT_TRUE(form.isVisible());
}

TEST_F(MainWindowTest, LayoutHasEveryControlInItsPlace)
{
    orvelDatabase db;
    TMarkSixForm form(db);
    form.show();
    const std::pair<const char*, const char*> buttons[] = {
        { "analysis", "過往中獎號碼分析" }, { "print", "列印" },       { "addButton", "加注" },
        { "deleteButton", "減注" },         { "queryButton", "核對" }, { "saveButton", "儲存" },
        { "combineBitBtn", "智慧組合" },    { "XiButton1", "備份" },   { "helpButton", "說明" },
        { "exitButton", "離開" },
    };
    // Starts below zero, so a button at the very left edge, x = 0, still counts as being to the
    // right of it.
    int lastX = -1;
    for (auto [name, caption] : buttons) {
        auto* b = child<QPushButton>(&form, name);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), QString::fromUtf8(caption));
        // A new row begins with addButton, so the comparison starts again at the left edge.
        // Without this, addButton would be measured against the last button of the row above.
        if (QByteArray(name) == "addButton")
            lastX = -1;
        // x() is relative to the parent, so positions are compared just among buttons that sit on
        // the same panel.
        if (b->parentWidget()->objectName() == QStringLiteral("Panel1")) {
            EXPECT_GT(b->x(), lastX) << name << " is out of order";
            lastX = b->x();
        }
    }
    EXPECT_EQ(child<QPushButton>(&form, "exitButton")->width(), 145);
    EXPECT_EQ(child<QPushButton>(&form, "combineBitBtn")->width(), 99);
    EXPECT_EQ(child<QPushButton>(&form, "analysis")->width(), 177);
    // Wider than its first 33 pixels: it holds the largest draw number.
    auto* no = child<QLineEdit>(&form, "no");
    EXPECT_GT(no->width(), no->fontMetrics().horizontalAdvance(QStringLiteral("2147483647")));
    auto* grid = child<QTableView>(&form, "markGrid");
    EXPECT_EQ(grid->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(grid->horizontalHeader()->defaultSectionSize(), 90);
    // The label column and six numbers.
    EXPECT_EQ(grid->model()->columnCount(), 7);
}

// ---------------------------------------------------------------- keyboard

// 加注 from the keyboard: six typed numbers and Enter add the bet; Enter
// after picking with the mouse adds it too; Esc adds nothing.
TEST_F(MainWindowTest, TheKeyboardPicksBetsThroughAddAndEscCancels)
{
    orvelDatabase db;
    TMarkSixForm form(db);
    form.show();
    auto* add = child<QPushButton>(&form, "addButton");

    // The picker has to open with the focus on its panel base, so the user can type without a
    // click first. The returned flag proves that the dialog came at all.
    auto seen = answerNextModal([](QWidget* dialog) {
        auto* picker = qobject_cast<TSelectNumberForm*>(dialog);
        ASSERT_NE(picker, nullptr);
        ASSERT_EQ(picker->focusWidget(), picker->panelBase());
        // A blank ends each number but the last. 40 is still open when Enter comes, so the first
        // Enter ends it and it takes a second one to press OK.
        QTest::keyClicks(picker->focusWidget(), QStringLiteral("3 9 17 25 31 40"));
        QTest::keyClick(picker->focusWidget(), Qt::Key_Return); // ends 40
        QTest::keyClick(picker->focusWidget(), Qt::Key_Return); // OK
    });
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_TRUE(*seen);
    EXPECT_EQ(storedBets(), (std::vector<MarkRecord> { { 3, 9, 17, 25, 31, 40 } }));

    seen = answerNextModal([](QWidget* dialog) {
        // Clicked out of order; the bet is expected in rising order, 1 13 22 35 44 50, so picking
        // order does not reach the table.
        for (int n : { 50, 1, 22, 13, 44, 35 })
            QTest::mouseClick(dialog->findChild<NumberPanel*>(QStringLiteral("Panel%1").arg(n)),
                              Qt::LeftButton);
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
    });
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_TRUE(*seen);
    EXPECT_EQ(storedBets(),
              (std::vector<MarkRecord> { { 3, 9, 17, 25, 31, 40 }, { 1, 13, 22, 35, 44, 50 } }));

    seen = answerNextModal([](QWidget* dialog) {
        // The trailing blank completes the sixth number, so the bet is ready to be added and it is
        // Esc alone that prevents it.
        QTest::keyClicks(dialog->focusWidget(), QStringLiteral("4 5 6 7 8 9 "));
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
    });
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_TRUE(*seen);
    EXPECT_EQ(storedBets().size(), 2u);
    EXPECT_EQ(statusText(form), "總注數: 2");
}

TEST_F(MainWindowTest, ShortcutsPressTheirButtons)
{
    storeBets(someBets(3, 7));
    orvelDatabase db;
    TMarkSixForm form(db);
    QTableView* grid = showWithTheListFocused(form);
    ASSERT_NE(grid, nullptr);
    // Returns the key press as something to call later, because firstModalOf() needs to set up its
    // watch before the key goes down. Where no such watch is wanted, the result is called at once
    // with a second pair of brackets.
    const auto press = [&form, grid](int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        return keyInActiveWindow(&form, grid, key, mods);
    };

    // Delete asks what 減注 asks, and Yes deletes.
    const QString byButton = firstModalOf(
        [&form] { QTest::mouseClick(child<QPushButton>(&form, "deleteButton"), Qt::LeftButton); });
    // The first bet is selected from the start, so the question is about bet 1.
    EXPECT_EQ(byButton, QStringLiteral("刪除第 1 注?"));
    EXPECT_EQ(firstModalOf(press(Qt::Key_Delete)), byButton);
    // Looking at the questions has not confirmed them: three bets remain until Yes is given below.
    EXPECT_EQ(storedBets().size(), 3u);
    auto yes = answerYesNo(Qt::Key_Y);
    press(Qt::Key_Delete)();
    EXPECT_TRUE(*yes);
    EXPECT_EQ(storedBets().size(), 2u);

    helpTopics.clear();
    press(Qt::Key_F1)();
    EXPECT_EQ(helpTopics, std::vector<int> { 0 });

    EXPECT_EQ(firstModalOf(press(Qt::Key_S, Qt::ControlModifier)), QStringLiteral("QFileDialog"));
    // Without a printer the printout is offered as a PDF; with one the
    // print dialog comes.
    const QString print = firstModalOf(press(Qt::Key_P, Qt::ControlModifier));
    EXPECT_TRUE(print == QStringLiteral("沒有安裝印表機, 改為存成 PDF 檔案嗎?")
                || print == QStringLiteral("QPrintDialog"))
        << print.toStdString();
    EXPECT_EQ(firstModalOf(press(Qt::Key_B, Qt::ControlModifier)), QStringLiteral("TBackupForm"));

    // In the draw-number box Delete deletes a character, and no bet; in the
    // date box it is the box's own key too.
    auto unwanted = answerYesNo(Qt::Key_Y);
    // The dialogs above may have taken the activation away, and the focus checks need the window
    // active again.
    form.activateWindow();
    ASSERT_TRUE(makeActiveWindow(&form));
    child<QDateTimeEdit>(&form, "resultDate")->setFocus();
    // The key goes to whatever has the focus inside the date box, where a user's key press would
    // land.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    auto* no = child<QLineEdit>(&form, "no");
    no->setFocus();
    no->setText(QStringLiteral("24123"));
    // With the cursor in front of 24123, Delete takes the 2 and leaves 4123.
    no->setCursorPosition(0);
    QTest::keyClick(no, Qt::Key_Delete);
    EXPECT_FALSE(*unwanted);
    EXPECT_EQ(no->text(), QStringLiteral("4123"));
    EXPECT_EQ(storedBets().size(), 2u);
    form.hide();
}

TEST_F(MainWindowTest, TabFollowsTheControlsLeftToRightTopToBottom)
{
    // Some bets are needed: without them deleteButton is disabled, and Tab passes over a disabled
    // button.
    storeBets(someBets(2, 3));
    orvelDatabase db;
    TMarkSixForm form(db);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(makeActiveWindow(&form));
    child<QWidget>(&form, "resultDate")->setFocus();
    QStringList walked;
    // Fourteen names make a full round: thirteen controls and the first one again. The limit of 20
    // leaves room for the extra Tabs spent inside the date box and ends the walk if the focus gets
    // stuck.
    for (int i = 0; i < 20 && walked.size() < 14; ++i) {
        // The date box's inner edit stands for the box, whose Tab first
        // walks its own day, month and year.
        QWidget* w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        const QString name =
            (w->objectName().startsWith(QLatin1String("qt_")) ? w->parentWidget() : w)->objectName();
        // Repeats in a row are folded into one name, since the date box keeps the focus for
        // several Tabs.
        if (walked.isEmpty() || walked.back() != name)
            walked << name;
        QTest::keyClick(w, Qt::Key_Tab);
    }
    EXPECT_EQ(walked.join(QLatin1Char(' ')).toStdString(),
              "resultDate no analysis print markGrid addButton deleteButton queryButton saveButton "
              "combineBitBtn XiButton1 helpButton exitButton resultDate");
    form.hide();
}

// Home and End reach the first and last bet, and with Shift (Ctrl or not)
// they extend the selection from where it started, as Shift and an arrow
// do: as one range, so a list of millions selects to its end at once.
TEST_F(MainWindowTest, ShiftHomeAndEndExtendTheSelectionToTheEndsOfTheList)
{
    storeBets(someBets(6, 11));
    orvelDatabase db;
    TMarkSixForm form(db);
    QTableView* grid = showWithTheListFocused(form);
    ASSERT_NE(grid, nullptr);
    // Gives first and last selected row, counted from 0, and insists on a single range; an empty
    // selection gives -1 and -1.
    const auto span = [grid] {
        const QItemSelection selection = grid->selectionModel()->selection();
        EXPECT_EQ(selection.size(), 1) << "one range of rows";
        return selection.isEmpty() ? std::make_pair(-1, -1)
                                   : std::make_pair(selection.front().top(), selection.front().bottom());
    };
    struct Case {
        int startDowns;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        std::pair<int, int> selected;
    };
    // Six bets fill rows 0 to 5. One Down from the top and Shift+End select rows 1 to 5; four
    // Downs and Shift+Home select 0 to 4. Without Shift the selection moves as a single row.
    const Case cases[] = {
        { 1, Qt::Key_End, Qt::ShiftModifier, { 1, 5 } },
        { 1, Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier, { 1, 5 } },
        { 4, Qt::Key_Home, Qt::ShiftModifier, { 0, 4 } },
        { 4, Qt::Key_Home, Qt::ShiftModifier | Qt::ControlModifier, { 0, 4 } },
        { 2, Qt::Key_End, Qt::NoModifier, { 5, 5 } },
        { 2, Qt::Key_Home, Qt::ControlModifier, { 0, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "key " << c.key << " mods " << c.mods.toInt() << " from row " << c.startDowns);
        // Back to the first row alone, so a selection left by the case before has no part in this
        // one.
        QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < c.startDowns; ++i)
            QTest::keyClick(grid, Qt::Key_Down);
        ASSERT_EQ(span(), std::make_pair(c.startDowns, c.startDowns));
        QTest::keyClick(grid, c.key, c.mods);
        EXPECT_EQ(span(), c.selected);
        EXPECT_EQ(grid->currentIndex().row(), c.key == Qt::Key_End ? 5 : 0);
    }

    // The selection keeps its start: Shift+Up takes back the last bet, and
    // 減注 asks about the run that is selected.
    QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
    // Starts at row 1; Shift+End selects 1 to 5, and Shift+Up moves the far end back to 4. The
    // question counts from 1, hence bets 2 to 5.
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(grid, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(span(), std::make_pair(1, 4));
    EXPECT_EQ(firstModalOf(
                  [&form] { QTest::mouseClick(child<QPushButton>(&form, "deleteButton"), Qt::LeftButton); }),
              QStringLiteral("刪除第 2 注至第 5 注?"));
    form.hide();
}

// A database in a deep folder shows its folder shortened in the middle in
// the status bar: the window keeps its designed width and its buttons stay
// in place, and the whole path is in the tooltip.
TEST_F(MainWindowTest, ADeepDatabaseFolderIsShortenedInTheMiddleAndDoesNotWidenTheWindow)
{
    std::filesystem::path deep = folder();
    for (int i = 0; i < 12; ++i)
        deep /= "一個相當深的資料夾" + std::to_string(i);
    deep /= "最後";
    std::filesystem::create_directories(deep);
    // The database is opened by a bare name, so it is created in this folder and its long path is
    // the one to be shown.
    std::filesystem::current_path(deep);
    const QString path = QDir::toNativeSeparators(QString::fromStdString(deep.string()));

    orvelDatabase db;
    TMarkSixForm form(db);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_FALSE(form.openFailed());
    // Lets pending layout and paint events run, so the widths and the shortened text below are the
    // final ones.
    QApplication::processEvents();
    auto* label = child<QLabel>(&form, "databaseFolderLabel");
    // Guards the test itself: if the path fitted into the window, nothing would need shortening
    // and the checks below would prove nothing.
    ASSERT_GT(label->fontMetrics().horizontalAdvance(path), 800)
        << "the folder must be longer than the window";

    EXPECT_EQ(form.width(), 800);
    auto* exit = child<QPushButton>(&form, "exitButton");
    // The right edge of the last button, in window coordinates, must not lie beyond the window.
    EXPECT_LE(exit->mapTo(&form, QPoint(exit->width(), 0)).x(), form.width());
    const QString shown = label->text();
    // The start of the path stays, the last folder 最後 stays, and an ellipsis character stands for
    // the part between.
    EXPECT_TRUE(shown.startsWith(QStringLiteral("資料庫: ") + path.left(4))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("最後"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->width());
    EXPECT_EQ(label->toolTip(), path + QDir::separator() + QStringLiteral("Pelorin.mem"));
    form.hide();
}

} // namespace
