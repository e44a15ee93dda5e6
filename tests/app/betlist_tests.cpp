// SPDX-License-Identifier: GPL-3.0-or-later
// The bet list as the user edits it: real clicks on the main window, the
// number picker, the size dialog and the questions.
#include "BetTable.h"
#include "HelpService.h"
#include "RecordBuilders.h"
#include "TMarkSixForm.h"
#include "TestSupport.h"
#include "orvelCursor.h"
#include "orvelDatabase.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

using Numbers = std::array<int, 6>;

// Clicks the given number panels in the open picker, then presses OK.
std::function<void(QWidget*)> pick(std::vector<int> numbers)
{
    // The numbers are captured by value because the handler runs later, when the dialog is up and
    // the argument of pick() is gone. The clicks go in the given order, so a test can hand over
    // unsorted numbers and see what the program makes of them.
    return [numbers](QWidget* picker) {
        for (int n : numbers)
            QTest::mouseClick(child<QWidget>(picker, QStringLiteral("Panel%1").arg(n).toLatin1().constData()),
                              Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(picker, "okButton"), Qt::LeftButton);
    };
}

// Builds a handler that answers a dialog with one key. Where message is given, it is written when
// the dialog appears, so the string must outlive the click that raises the dialog, and the dialog
// must have a label named "msg".
std::function<void(QWidget*)> pressKey(Qt::Key key, QString* message = nullptr)
{
    return [key, message](QWidget* dialog) {
        // The text is read before the key is sent, because the key may close the dialog.
        if (message)
            *message = dialog->findChild<QLabel*>(QStringLiteral("msg"))->text();
        QTest::keyClick(dialog, key);
    };
}

// Drives the main window over a database seeded by start(). Tests click in the window and then
// compare two views: the grid, which is what the user sees, and storedBets(), which is what was
// kept. A change that reaches one of them but not the other fails.
class BetListTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        // An empty viewer stands in for the duration of the test; the one it replaces is kept so
        // that TearDown() can put it back.
        m_previousViewer = setHelpViewer({});
    }
    // Undoes SetUp() in reverse. The form goes before the database it was built on, and the
    // database goes before the base class cleans up, so its file is closed and its lock dropped by
    // then. The grid pointer is stale from here until the next start().
    void TearDown() override
    {
        form.reset();
        db.reset();
        setHelpViewer(m_previousViewer);
        TempFolderTest::TearDown();
    }

    // Stores the given bets through a database object of its own, then builds the window on a
    // second one, so the window has to read them from the file. The second object is passed to the
    // form without being opened here.
    void start(const std::vector<MarkRecord>& stored = {})
    {
        {
            // The inner scope matters: two objects of one process may not have the same folder's
            // file open together, and open() would refuse the second with InUse while seed still
            // lives.
            orvelDatabase seed;
            ASSERT_TRUE(seed.open("Pelorin"));
            BetTable(seed).append(stored);
            // Without the commit, the destructor's close() would roll the seeded bets back.
            seed.commit();
        }
        db = std::make_unique<orvelDatabase>();
        form = std::make_unique<TMarkSixForm>(*db);
        form->show();
        grid = child<QTableView>(form.get(), "markGrid");
    }

    // Bets A..E are told apart by their first number: 1, 11, 21, 31, 41.
    void startWithFive() { start({ betFrom(1), betFrom(11), betFrom(21), betFrom(31), betFrom(41) }); }

    // Returns column 1 of the grid from top to bottom. On the way it checks that the captions in
    // column 0 count up from 1 without a gap, so a list that isn't renumbered after a deletion
    // fails here even if its numbers are right.
    std::vector<int> gridFirstNumbers() const
    {
        std::vector<int> out;
        for (int r = 0; r < grid->model()->rowCount(); ++r) {
            EXPECT_EQ(grid->model()->index(r, 0).data().toString(), QStringLiteral("第 %1 注").arg(r + 1));
            out.push_back(grid->model()->index(r, 1).data().toInt());
        }
        return out;
    }

    std::vector<int> storedFirstNumbers() const
    {
        std::vector<int> out;
        for (const MarkRecord& r : storedBets())
            out.push_back(r.m1);
        return out;
    }

    // Selects the rows from top to bottom, both included and counted from 0: selectRows(1, 2)
    // marks the second and third bets. The old selection is cleared first because the Select flag
    // adds to what is there.
    void selectRows(int top, int bottom)
    {
        grid->clearSelection();
        grid->selectionModel()->select(
            QItemSelection(grid->model()->index(top, 0), grid->model()->index(bottom, 6)),
            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    void click(const char* name) { QTest::mouseClick(child<QPushButton>(form.get(), name), Qt::LeftButton); }

    QString status() const { return child<QLabel>(form.get(), "StatusBar1Panel0")->text(); }
    bool deleteEnabled() const { return child<QPushButton>(form.get(), "deleteButton")->isEnabled(); }
    // Gives -1 when no row or more than one is selected, so comparing it with a row number also
    // checks that nothing else is selected.
    int selectedRow() const
    {
        const auto rows = grid->selectionModel()->selectedRows();
        return rows.size() == 1 ? rows.front().row() : -1;
    }

    // Declared before form, so that the form is destroyed first even if TearDown() didn't run:
    // members go in reverse order, and the form was built on this object.
    std::unique_ptr<orvelDatabase> db;
    std::unique_ptr<TMarkSixForm> form;
    QTableView* grid = nullptr;

private:
    HelpViewer m_previousViewer;
};

TEST_F(BetListTest, AddingABetStoresTheSixNumbersAscendingAsTheLastRow)
{
    start();
    answerNextModal(pick({ 40, 3, 17, 25, 9, 31 }));
    click("addButton");
    ASSERT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), QStringLiteral("第 1 注"));
    Numbers shown {};
    for (int c = 0; c < 6; ++c)
        shown[c] = grid->model()->index(0, c + 1).data().toInt();
    EXPECT_EQ(shown, (Numbers { 3, 9, 17, 25, 31, 40 }));
    const auto stored = storedBets();
    ASSERT_EQ(stored.size(), 1u) << "the new bet is committed";
    EXPECT_EQ(numbersOf(stored[0]), (Numbers { 3, 9, 17, 25, 31, 40 }));
    EXPECT_TRUE(deleteEnabled());
    EXPECT_EQ(status(), QStringLiteral("總注數: 1"));
    EXPECT_EQ(selectedRow(), 0);

    // The new bet starts with 1, below the 3 of the first, yet must come second: numbers are
    // sorted within a bet, while the bets keep the order they were added in.
    answerNextModal(pick({ 50, 1, 2, 3, 4, 5 }));
    click("addButton");
    EXPECT_EQ(gridFirstNumbers(), (std::vector<int> { 3, 1 }));
    EXPECT_EQ(numbersOf(storedBets()[1]), (Numbers { 1, 2, 3, 4, 5, 50 }));
    EXPECT_EQ(selectedRow(), 1);
    EXPECT_EQ(status(), QStringLiteral("總注數: 2"));
}

TEST_F(BetListTest, CancellingThePickerChangesNothing)
{
    start();
    // One number is picked before BitBtn2 is pressed, so this covers dropping a half-made choice
    // and not just an untouched picker.
    answerNextModal([](QWidget* picker) {
        QTest::mouseClick(child<QWidget>(picker, "Panel7"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(picker, "BitBtn2"), Qt::LeftButton);
    });
    click("addButton");
    EXPECT_EQ(grid->model()->rowCount(), 0);
    EXPECT_TRUE(storedBets().empty());
    EXPECT_FALSE(deleteEnabled());
    EXPECT_EQ(status(), QStringLiteral("總注數: 0"));
}

TEST_F(BetListTest, DeletingRemovesExactlyTheSelectedRowsFromGridAndTable)
{
    struct Case {
        int top, bottom;
        const char* question;
        std::vector<int> left;
    };
    // Rows count from 0 and the question counts from 1: rows 1 to 2 are asked about as bets 2 to
    // 3, and 11 and 21 go. The cases cover a middle row, a middle range, the end and the start; a
    // single row has a shorter question than a range.
    const Case cases[] = {
        { 2, 2, "刪除第 3 注?", { 1, 11, 31, 41 } },
        { 1, 2, "刪除第 2 注至第 3 注?", { 1, 31, 41 } },
        { 3, 4, "刪除第 4 注至第 5 注?", { 1, 11, 21 } },
        { 0, 0, "刪除第 1 注?", { 11, 21, 31, 41 } },
    };
    for (const Case& c : cases) {
        // SetUp() has already run once for this test, and the case before has deleted rows, so the
        // fixture is taken down and built again to give each case the same five bets.
        TearDown();
        SetUp();
        startWithFive();
        selectRows(c.top, c.bottom);
        QString question;
        answerNextModal(pressKey(Qt::Key_Y, &question));
        click("deleteButton");
        EXPECT_EQ(question, QString::fromUtf8(c.question));
        EXPECT_EQ(gridFirstNumbers(), c.left) << c.question;
        EXPECT_EQ(storedFirstNumbers(), c.left) << c.question;
        EXPECT_EQ(status(), QStringLiteral("總注數: %1").arg(c.left.size()));
        EXPECT_TRUE(deleteEnabled());
    }
}

TEST_F(BetListTest, AnsweringNoDeletesNothing)
{
    startWithFive();
    selectRows(1, 3);
    // Return takes the question's default answer, which has to be the one that deletes nothing.
    answerNextModal(pressKey(Qt::Key_Return));
    click("deleteButton");
    EXPECT_EQ(gridFirstNumbers(), (std::vector<int> { 1, 11, 21, 31, 41 }));
    EXPECT_EQ(storedFirstNumbers(), (std::vector<int> { 1, 11, 21, 31, 41 }));
}

TEST_F(BetListTest, AListOutOfStepWithTheTableDeletesNothingAndSaysSo)
{
    startWithFive();
    // Another hand removes the third bet behind the list's back.
    {
        // The cursor works on the window's own database object, since a second object in this
        // process could not open the file. It counts from 0, so seek(2) is the bet that starts
        // with 21.
        orvelCursor<MarkRecord> cursor(*db, CursorType::forUpdate);
        ASSERT_EQ(cursor.select(), 5u);
        ASSERT_TRUE(cursor.seek(2));
        cursor.remove();
        db->commit();
    }
    // The list still shows 11, 21 and 31 in these rows, while the table now holds 11, 31 and 41
    // there. Deleting by position alone would take 41, a bet the user didn't choose.
    selectRows(1, 3);
    QString notice;
    // The first handler confirms the deletion; the second reads and closes the notice that follows
    // it.
    answerModalChain({ pressKey(Qt::Key_Y), pressKey(Qt::Key_Return, &notice) });
    click("deleteButton");
    EXPECT_EQ(notice, QStringLiteral("投注記錄已被更改, 沒有刪除任何一注. 請重新選擇."));
    EXPECT_EQ(storedFirstNumbers(), (std::vector<int> { 1, 11, 31, 41 }))
        << "other bets than the ones shown were deleted";
    EXPECT_EQ(gridFirstNumbers(), storedFirstNumbers()) << "the list was not reloaded";
    EXPECT_EQ(status(), QStringLiteral("總注數: 4"));
}

TEST_F(BetListTest, DeletingEveryBetLeavesOnlyTheCaptions)
{
    startWithFive();
    selectRows(0, 4);
    QString question;
    // F4 has to count as a yes here, as Y does in the other deletions.
    answerNextModal(pressKey(Qt::Key_F4, &question));
    click("deleteButton");
    EXPECT_EQ(question, QStringLiteral("刪除第 1 注至第 5 注?"));
    EXPECT_EQ(grid->model()->rowCount(), 0);
    EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("第 1 個"));
    EXPECT_TRUE(storedBets().empty());
    EXPECT_FALSE(deleteEnabled());
    EXPECT_EQ(status(), QStringLiteral("總注數: 0"));

    // New bets come after an emptied table as they would in a new one.
    answerNextModal(pick({ 1, 2, 3, 4, 5, 6 }));
    click("addButton");
    EXPECT_EQ(storedFirstNumbers(), (std::vector<int> { 1 }));
}

TEST_F(BetListTest, TheTwelveNumberWheelAppendsItsTenBetsInOrder)
{
    start({ betFrom(1) });
    // 47 is clicked first but belongs last: the wheel works on positions in the sorted choice. Its
    // second bet takes positions 1, 2, 3, 7, 8 and 9, which are 5, 8, 13, 30, 33 and 38.
    answerModalChain(
        { [](QWidget* size) { QTest::mouseClick(child<QPushButton>(size, "Button12"), Qt::LeftButton); },
          pick({ 47, 5, 8, 13, 17, 21, 26, 30, 33, 38, 41, 44 }) });
    click("combineBitBtn");
    const auto stored = storedBets();
    ASSERT_EQ(stored.size(), 11u);
    EXPECT_EQ(numbersOf(stored[0]), (Numbers { 1, 2, 3, 4, 5, 6 })) << "existing bets stay first";
    EXPECT_EQ(numbersOf(stored[1]), (Numbers { 5, 8, 13, 17, 21, 26 }));
    EXPECT_EQ(numbersOf(stored[2]), (Numbers { 5, 8, 13, 30, 33, 38 }));
    EXPECT_EQ(numbersOf(stored[10]), (Numbers { 13, 21, 26, 30, 41, 44 }));
    EXPECT_EQ(grid->model()->rowCount(), 11);
    EXPECT_EQ(grid->model()->index(10, 6).data().toInt(), 44);
    EXPECT_EQ(status(), QStringLiteral("總注數: 11"));
}

TEST_F(BetListTest, TheTwentyNumberWheelAfterThirtyBetsFillsRowsThirtyOneToOneHundredThirty)
{
    // Thirty identical bets: duplicates must be kept as separate rows.
    std::vector<MarkRecord> thirty(30, betFrom(2));
    start(thirty);
    std::vector<int> chosen;
    for (int n = 1; n <= 20; ++n)
        chosen.push_back(n * 2);
    answerModalChain(
        { [](QWidget* size) { QTest::mouseClick(child<QPushButton>(size, "Button20"), Qt::LeftButton); },
          pick(chosen) });
    click("combineBitBtn");
    ASSERT_EQ(grid->model()->rowCount(), 130);
    EXPECT_EQ(grid->model()->index(30, 0).data().toString(), QStringLiteral("第 31 注"));
    EXPECT_EQ(grid->model()->index(129, 0).data().toString(), QStringLiteral("第 130 注"));
    EXPECT_EQ(status(), QStringLiteral("總注數: 130"));
    EXPECT_EQ(selectedRow(), 129);
    const QRect last = grid->visualRect(grid->model()->index(129, 1));
    EXPECT_TRUE(grid->viewport()->rect().intersects(last)) << "the last row is scrolled into view";
    EXPECT_EQ(storedBets().size(), 130u);
    EXPECT_EQ(numbersOf(storedBets()[129]), (Numbers { 30, 32, 34, 36, 38, 40 })) << "wheel row 100: 15..20";
}

TEST_F(BetListTest, ClosingEitherCombinationDialogGeneratesNothing)
{
    startWithFive();
    // The first round closes the size dialog itself; the second chooses a size and then leaves the
    // picker with Escape.
    answerNextModal([](QWidget* size) {
        QTest::mouseClick(child<QPushButton>(size, "LMD3DCaptionButton3"), Qt::LeftButton);
    });
    click("combineBitBtn");
    answerModalChain(
        { [](QWidget* size) { QTest::mouseClick(child<QPushButton>(size, "Button16"), Qt::LeftButton); },
          [](QWidget* picker) { QTest::keyClick(picker, Qt::Key_Escape); } });
    click("combineBitBtn");
    EXPECT_EQ(storedFirstNumbers(), (std::vector<int> { 1, 11, 21, 31, 41 }));
    EXPECT_EQ(grid->model()->rowCount(), 5);
    EXPECT_EQ(status(), QStringLiteral("總注數: 5"));
}

TEST_F(BetListTest, CheckButtonPicksTheDrawShowsTheResultAndStoresTheDividends)
{
    // Bet 2 hits 1 2 3 and the special 10: class 3.5; bet 1 hits nothing.
    start({ { 20, 21, 22, 23, 24, 25 }, { 1, 2, 3, 10, 30, 40 } });
    QString hitsText, count35, amount35, drawShown;
    // Capturing by reference works because the handlers run inside click("queryButton"), while
    // these locals are still alive. The grid inside the handler is the result window's and hides
    // the fixture's member.
    answerModalChain({ pick({ 6, 5, 4, 3, 2, 1, 10 }), [&](QWidget* result) {
                          auto* grid = child<QTableView>(result, "grid");
                          ASSERT_EQ(grid->model()->rowCount(), 1) << "threshold 3 lists the winner only";
                          EXPECT_EQ(grid->model()->index(0, 0).data().toString(), QStringLiteral("第 2 注"));
                          hitsText = grid->model()->index(0, 7).data().toString();
                          drawShown = child<QLineEdit>(result, "m1")->text() + QLatin1Char(' ')
                              + child<QLineEdit>(result, "m6")->text() + QLatin1Char(' ')
                              + child<QLineEdit>(result, "s")->text();
                          auto* g35 = child<QLineEdit>(result, "g35");
                          // Selecting the old text first makes the typed amount replace it instead
                          // of joining it. Return then ends the entry, and one winner at 1,000
                          // must give an amount of 1,000.
                          g35->setFocus();
                          g35->selectAll();
                          QTest::keyClicks(g35, QStringLiteral("1,000"));
                          QTest::keyClick(g35, Qt::Key_Return);
                          count35 = child<QLineEdit>(result, "c35")->text();
                          amount35 = child<QLineEdit>(result, "a35")->text();
                          QTest::mouseClick(child<QPushButton>(result, "BitBtn1"), Qt::LeftButton);
                      } });
    click("queryButton");
    EXPECT_EQ(drawShown, QStringLiteral("1 6 10"));
    EXPECT_EQ(hitsText, QStringLiteral("3.5 個字"));
    EXPECT_EQ(count35, QStringLiteral("1"));
    EXPECT_EQ(amount35, QStringLiteral("1,000"));
    EXPECT_EQ(storedConfig().g35, 1000);
}

TEST_F(BetListTest, ABadDividendAtCloseIsToldInChineseAndKeepsTheWindowOpen)
{
    start({ { 1, 2, 3, 10, 30, 40 } });
    QString message;
    bool stillOpen = false;
    // The third handler answers the box raised by the first press of BitBtn1, so it runs in the
    // middle of the second one, before stillOpen is read.
    answerModalChain({ pick({ 6, 5, 4, 3, 2, 1, 10 }),
                       [&stillOpen](QWidget* result) {
                           // A good value goes in beside the bad one, to see that it is stored too
                           // once the other is mended.
                           child<QLineEdit>(result, "g6")->setText(QStringLiteral("5,000"));
                           child<QLineEdit>(result, "g45")->setText(QStringLiteral("1.5"));
                           QTest::mouseClick(child<QPushButton>(result, "BitBtn1"), Qt::LeftButton);
                           stillOpen = result->isVisible();
                           child<QLineEdit>(result, "g45")->setText(QStringLiteral("800"));
                           QTest::mouseClick(child<QPushButton>(result, "BitBtn1"), Qt::LeftButton);
                       },
                       [&message](QWidget* box) {
                           // A box without the label leaves message empty, so the comparison below
                           // fails instead of the test crashing.
                           if (auto* msg = box->findChild<QLabel*>(QStringLiteral("msg")))
                               message = msg->text();
                           QTest::keyClick(box, Qt::Key_Escape);
                       } });
    click("queryButton");
    EXPECT_EQ(message, QStringLiteral("4.5個字的每注派彩「1.5」不是整數."));
    EXPECT_TRUE(stillOpen) << "the window stays open on the bad box";
    EXPECT_EQ(storedConfig().g6, 5000);
    EXPECT_EQ(storedConfig().g45, 800) << "stored once mended";
}

} // namespace
