// SPDX-License-Identifier: GPL-3.0-or-later
#include "AwardListModel.h"
#include "AwardTable.h"
#include "CheckGridDelegate.h"
#include "DrawCheck.h"
#include "DrawFixtures.h"
#include "HelpService.h"
#include "HistoryResultModel.h"
#include "NumberPanel.h"
#include "RecordBuilders.h"
#include "TAnalysisForm.h"
#include "TAnalysisResultForm.h"
#include "TMarkSixForm.h"
#include "TSelectNumberForm.h"
#include "TestSupport.h"
#include "orvelCursor.h"
#include "orvelDatabase.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTest>

namespace {

// Draw n has the numbers n .. n + 5 and special n + 6 (kept within 1..50).
Award plainDraw(int no)
{
    // The start wraps after 40, so draw 40 starts at 40 and ends with special 46, while draw 41
    // starts at 1 again.
    return drawFrom(no, (no - 1) % 40 + 1);
}

// Googletest builds a new fixture for each test, so draws stored by one test are not in the db
// object of the next. Tests fill the table first and then create the form, which shows what was
// stored at that moment.
class RegisterTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        // The base class has to prepare its folder before the database is opened. A failed ASSERT
        // in SetUp makes googletest skip the test body, so no test runs on a closed database.
        TempFolderTest::SetUp();
        ASSERT_TRUE(db.open("Pelorin"));
    }
    // Inserts in the order given and commits once at the end. A number may be repeated, which is
    // how a second draw with the same number gets into the table.
    void storeDraws(std::initializer_list<Award> draws)
    {
        for (const Award& a : draws)
            insert(db, a);
        db.commit();
    }
    // Both ends are included: 1 to 10 stores ten draws.
    void storeDrawsNumbered(int from, int to)
    {
        for (int no = from; no <= to; ++no)
            insert(db, plainDraw(no));
        db.commit();
    }
    // Reads the table afresh through its own AwardTable instead of asking the form's model, so a
    // test can tell what is stored from what is listed. The numbers come in ascending order,
    // whatever the order of insertion, and duplicates appear as often as they are stored.
    std::vector<int> storedNumbers()
    {
        std::vector<int> out;
        for (const StoredAward& a : AwardTable(db).loadByNo())
            out.push_back(a.award.no);
        return out;
    }
    // Takes the label texts from the model, top row first, so the result shows both the content
    // and the order of the list.
    static QStringList labels(TAnalysisForm& form)
    {
        QStringList out;
        for (int r = 0; r < form.drawModel()->rowCount(); ++r)
            out << form.drawModel()->index(r, AwardListModel::LabelColumn).data().toString();
        return out;
    }
    static QString status(TAnalysisForm& form) { return child<QLabel>(&form, "StatusBar1Panel0")->text(); }
    // Both rows are included and count from 0, so 2 and 4 select three rows. The run replaces any
    // earlier selection.
    static void selectRows(TAnalysisForm& form, int top, int bottom)
    {
        // The current row first: setting it selects that row alone.
        form.markGrid()->setCurrentIndex(form.drawModel()->index(top, 0));
        const QItemSelection run(form.drawModel()->index(top, 0),
                                 form.drawModel()->index(bottom, AwardListModel::ColumnCount - 1));
        // Selecting through the selection model leaves the current index on the top row, where the
        // call above put it.
        form.markGrid()->selectionModel()->select(
            run, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // Presses "加期", reads the offered draw number, types the draw and
    // presses OK (or cancels when `draw` is empty); the date and dividends
    // asked for next (派彩) are cancelled.
    QString addThroughPicker(TAnalysisForm& form, std::optional<Award> draw)
    {
        // The answers below write into these locals by reference. That works because the click on
        // the button returns only after the dialogs have closed, while this function is still
        // running.
        QString offered;
        bool seen = false;
        std::vector<std::function<void(QWidget*)>> answers;
        answers.push_back([&offered, &seen, draw](QWidget* dialog) {
            auto* picker = qobject_cast<TSelectNumberForm*>(dialog);
            // A failed ASSERT inside a lambda leaves only the lambda, not the test. The flag then
            // stays false, and the check after the click reports it as well.
            ASSERT_NE(picker, nullptr);
            seen = true;
            // The offered number has to be read before the box is overwritten with the number of
            // the draw.
            offered = picker->box(NumberPicker::Box::no)->text();
            if (!draw) {
                picker->reject();
                return;
            }
            // The seven numbers have the special one last, and the list of boxes below follows the
            // same order, so index i means the same number in both. The main numbers are typed in
            // drawn order, not sorted.
            const std::array<int, 7> n = AwardListModel::numbersOf(*draw);
            picker->box(NumberPicker::Box::no)->setText(QString::number(draw->no));
            const NumberPicker::Box boxes[] = { NumberPicker::Box::m1,     NumberPicker::Box::m2,
                                                NumberPicker::Box::m3,     NumberPicker::Box::m4,
                                                NumberPicker::Box::m5,     NumberPicker::Box::m6,
                                                NumberPicker::Box::special };
            for (std::size_t i = 0; i < 7; ++i)
                picker->box(boxes[i])->setText(QString::number(n[i]));
            QTest::mouseClick(picker->okButton(), Qt::LeftButton);
        });
        // The second dialog follows only an accepted picker. After a cancelled one there is
        // nothing more to answer, so the chain has a single step.
        if (draw)
            answers.push_back([](QWidget* dividends) { static_cast<QDialog*>(dividends)->reject(); });
        // The answers must be in place before the click, because the click runs the modal dialogs
        // and does not return until they are closed.
        answerModalChain(answers);
        QTest::mouseClick(child<QPushButton>(&form, "addButton"), Qt::LeftButton);
        EXPECT_TRUE(seen);
        return offered;
    }
    // Presses "減期" and answers the question with `key`; returns it.
    QString deleteAnswering(TAnalysisForm& form, Qt::Key key)
    {
        QString question;
        // Prepared before the click for the same reason as in addThroughPicker. The question text
        // and the flag are read only after the click has returned.
        auto seen = answerYesNo(key, &question);
        QTest::mouseClick(child<QPushButton>(&form, "deleteButton"), Qt::LeftButton);
        EXPECT_TRUE(*seen);
        return question;
    }

    // A member of the fixture, so it outlives the forms, which are locals of the test bodies.
    orvelDatabase db;
};

// Draw numbers with the year are five digits and more: the label column
// widens so that none is cut off, and narrows again when they go.
TEST_F(RegisterTest, TheLabelColumnShowsTheLongestDrawNumberWhole)
{
    AwardTable(db).append(
        std::vector<Award> { draw(3, 1, 2, 3, 4, 5, 6, 7), draw(24123, 1, 2, 3, 4, 5, 6, 7) });
    db.commit();
    TAnalysisForm form(db, nullptr);
    form.show();
    auto* grid = child<QTableView>(&form, "markGrid");
    // Measured with the grid's own font, so the expectation holds whatever font the machine uses.
    const int needed = grid->fontMetrics().horizontalAdvance(QStringLiteral("第 24123 期"));
    EXPECT_GT(grid->columnWidth(AwardListModel::LabelColumn), needed);
    // Rows are ordered by draw number, so row 1 is draw 24123. Once it is deleted, only the short
    // label of draw 3 remains.
    grid->selectRow(1);
    deleteAnswering(form, Qt::Key_Y);
    ASSERT_EQ(form.drawModel()->drawCount(), 1);
    EXPECT_EQ(grid->columnWidth(AwardListModel::LabelColumn), 80) << "the designed width when it suffices";
}

TEST_F(RegisterTest, EmptyRegisterOffersDrawOneAndCannotDelete)
{
    TAnalysisForm form(db, nullptr);
    // Checks the model's signals and indexes while the test runs, and in Fatal mode aborts at the
    // first broken rule. It is declared after the form and therefore destroyed before the form and
    // its model.
    QAbstractItemModelTester tester(form.drawModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(form.windowTitle(), "過往中獎號碼分析");
    EXPECT_EQ(form.size(), QSize(800, 600));
    // Fixes the number of columns as well as their order: sixteen, with the label first and the
    // special number in column 7.
    const QStringList captions { "期數",    "第 1 個",  "第 2 個", "第 3 個", "第 4 個", "第 5 個",
                                 "第 6 個", "特別號碼", "日期",    "6個字",   "5.5個字", "5個字",
                                 "4.5個字", "4個字",    "3.5個字", "3個字" };
    ASSERT_EQ(form.drawModel()->columnCount(), captions.size());
    for (int c = 0; c < captions.size(); ++c)
        EXPECT_EQ(form.drawModel()->headerData(c, Qt::Horizontal).toString(), captions[c]);
    EXPECT_EQ(status(form), "總期數: 0");
    EXPECT_FALSE(child<QPushButton>(&form, "deleteButton")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(&form, "dividendButton")->isEnabled()) << "no draw to give dividends to";
    // The bar holds the buttons in their order, left to right.
    const char* order[] = { "addButton",    "deleteButton", "queryButton",    "selectedCheck",
                            "importButton", "statButton",   "dividendButton", "backTestButton",
                            "saveButton",   "print",        "helpButton",     "exitButton" };
    // Starts below zero so that a first button at x = 0 still passes the strict comparison.
    int lastX = -1;
    form.show();
    for (const char* name : order) {
        auto* b = child<QPushButton>(&form, name);
        ASSERT_NE(b, nullptr);
        EXPECT_GT(b->x(), lastX) << name;
        // Asks for at least 8 pixels beyond the text itself, since the button's border takes some
        // of the width.
        EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()) + 8, b->width())
            << name << ": the caption is not clipped";
        lastX = b->x();
    }
    EXPECT_EQ(form.width(), 800) << "the bar's buttons fit the window's width";
    // With nothing stored the picker offers 1, and cancelling it must leave the table empty.
    EXPECT_EQ(addThroughPicker(form, std::nullopt), "1");
    EXPECT_TRUE(storedNumbers().empty());
}

TEST_F(RegisterTest, AddedDrawIsListedInItsPlaceAndNextOffersTheLargestPlusOne)
{
    storeDrawsNumbered(1, 10);
    TAnalysisForm form(db, nullptr);
    QAbstractItemModelTester tester(form.drawModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(status(form), "總期數: 10");
    EXPECT_EQ(form.drawModel()->index(9, 0).data().toString(), "第 10 期");

    // Entered out of order: the numbers stay in the order typed.
    const Award five = draw(5, 30, 2, 17, 44, 9, 1, 50);
    // The picker offers 11, the largest stored number 10 plus one, but the test types 5 over it.
    // The offer is only a default, and a number that is already stored is accepted.
    EXPECT_EQ(addThroughPicker(form, five), "11");
    const QStringList expected { "第 1 期", "第 2 期", "第 3 期", "第 4 期", "第 5 期", "第 5 期",
                                 "第 6 期", "第 7 期", "第 8 期", "第 9 期", "第 10 期" };
    EXPECT_EQ(labels(form), expected);
    // The new draw comes after the stored draw 5 and is the selected row.
    EXPECT_EQ(form.drawModel()->drawAt(5).award, five);
    EXPECT_EQ(form.markGrid()->currentIndex().row(), 5);
    const QStringList cells { "第 5 期", "30", "2", "17", "44", "9", "1", "50" };
    // Compares the label, the six main numbers and the special number. The later columns are left
    // out because the dialog for date and dividends was cancelled.
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(form.drawModel()->index(5, c).data().toString(), cells[c]);
    EXPECT_EQ(status(form), "總期數: 11");

    // Committed at once: nothing is left pending.
    EXPECT_FALSE(db.inTransaction());

    // Adding draw 5 did not change the largest number, which is still 10, so the offer stays 11.
    // An offer based on the count of eleven draws would be 12.
    EXPECT_EQ(addThroughPicker(form, std::nullopt), "11");
}

TEST_F(RegisterTest, DeletingARunRemovesExactlyThoseDraws)
{
    storeDrawsNumbered(1, 10);
    storeDraws({ plainDraw(4) }); // a second draw 4, listed beside the first
    TAnalysisForm form(db, nullptr);
    // Rows count from 0: draws 1 to 3 fill rows 0 to 2, and the two draws 4 stand in rows 3 and 4.
    EXPECT_EQ(labels(form).mid(3, 2), QStringList({ "第 4 期", "第 4 期" }));

    selectRows(form, 2, 4); // draws 3, 4 and the first 4
    // Kept as an id because rows shift when draws are deleted, and because the number 4 alone
    // would not tell the two draws apart.
    const RecordId secondFour = form.drawModel()->drawAt(4).id;
    // The question names the first and the last selected draw, not how many there are. Answering
    // No must leave all eleven stored.
    EXPECT_EQ(deleteAnswering(form, Qt::Key_N), "刪除第 3 期至第 4 期?");
    EXPECT_EQ(storedNumbers().size(), 11u);

    // Selects the run again so that the second attempt does not depend on what the refused one
    // left selected.
    selectRows(form, 2, 4);
    deleteAnswering(form, Qt::Key_Y);
    EXPECT_EQ(storedNumbers(), std::vector<int>({ 1, 2, 5, 6, 7, 8, 9, 10 }));
    // A row of -1 means the id is no longer in the list. With the stored numbers above, it shows
    // that both draws numbered 4 went.
    EXPECT_EQ(form.drawModel()->rowOfId(secondFour), -1);
    EXPECT_EQ(status(form), "總期數: 8");

    // Eight draws are left, so row 7 is the last one, draw 10. For a single row the question gives
    // one number instead of a range.
    selectRows(form, 7, 7);
    EXPECT_EQ(deleteAnswering(form, Qt::Key_Y), "刪除第 10 期?");
    EXPECT_EQ(storedNumbers(), std::vector<int>({ 1, 2, 5, 6, 7, 8, 9 }));
    // Nothing left pending: the deletion was committed.
    EXPECT_FALSE(db.inTransaction());
}

TEST_F(RegisterTest, DeletingEveryDrawKeepsTheNextNumber)
{
    storeDrawsNumbered(1, 10);
    storeDraws({ plainDraw(25) });
    TAnalysisForm form(db, nullptr);
    // Ten draws and draw 25 make eleven rows, 0 to 10. The range in the question runs to 25
    // although 11 to 24 do not exist.
    selectRows(form, 0, 10);
    EXPECT_EQ(deleteAnswering(form, Qt::Key_Y), "刪除第 1 期至第 25 期?");
    EXPECT_TRUE(storedNumbers().empty());
    EXPECT_EQ(form.drawModel()->rowCount(), 0);
    EXPECT_EQ(status(form), "總期數: 0");
    EXPECT_FALSE(child<QPushButton>(&form, "deleteButton")->isEnabled());
    // An emptied register goes on from the largest number it held, 25 + 1 = 26, unlike a register
    // that never held a draw, which offers 1. The next number therefore cannot be worked out from
    // the listed rows alone.
    EXPECT_EQ(addThroughPicker(form, std::nullopt), "26");
}

TEST_F(RegisterTest, AFullRegisterRefusesAddingBeforeTheDrawIsTyped)
{
    // Fills the register exactly to its limit, so that adding a single draw would exceed it.
    storeManyDraws(db, kMaxRegisterDraws);
    TAnalysisForm form(db, nullptr);
    form.show();
    EXPECT_EQ(status(form), "總期數: 100,000");
    QString notice;
    // The dialog is rejected whichever one it is. If the picker opened after all, the test would
    // report it and still finish instead of waiting in the modal loop.
    const auto shown = answerNextModal([&notice](QWidget* dialog) {
        EXPECT_EQ(qobject_cast<TSelectNumberForm*>(dialog), nullptr) << "no picker";
        // Without a message label the notice stays empty, and the comparison after the click fails
        // instead of a null pointer being used.
        if (auto* msg = child<QLabel>(dialog, "msg"))
            notice = msg->text();
        static_cast<QDialog*>(dialog)->reject();
    });
    QTest::mouseClick(child<QPushButton>(&form, "addButton"), Qt::LeftButton);
    EXPECT_TRUE(*shown);
    EXPECT_EQ(notice, "過往中獎號碼已有 100,000 期, 上限為 100,000 期, 不能再加期.");
    EXPECT_EQ(AwardTable(db).count(), kMaxRegisterDraws);
    EXPECT_EQ(status(form), "總期數: 100,000");
}

TEST_F(RegisterTest, ListOutOfStepWithTheTableDeletesNothing)
{
    storeDrawsNumbered(1, 6);
    // The list is read here, before draw 0 is stored, so the form knows six draws while the table
    // will have seven.
    TAnalysisForm form(db, nullptr);
    // Another draw arrives behind the window's back and shifts the rows.
    storeDraws({ plainDraw(0) });
    // In the list, rows 1 and 2 are draws 2 and 3. In the table draw 0 now comes first, so the
    // same positions hold draws 1 and 2, and deleting by position would remove the wrong ones.
    selectRows(form, 1, 2);
    QString notice;
    // Two dialogs are expected in this order: the usual question, answered with Yes, and then a
    // notice instead of a deletion.
    answerModalChain({ [](QWidget* q) { QTest::keyClick(q, Qt::Key_Y); },
                       [&notice](QWidget* n) {
                           notice = child<QLabel>(n, "msg")->text();
                           QTest::keyClick(n, Qt::Key_Y);
                       } });
    QTest::mouseClick(child<QPushButton>(&form, "deleteButton"), Qt::LeftButton);
    EXPECT_FALSE(notice.isEmpty());
    // All seven draws are still there, the one stored behind the form included.
    EXPECT_EQ(storedNumbers(), std::vector<int>({ 0, 1, 2, 3, 4, 5, 6 }));
    // The list was reloaded and now matches the table.
    EXPECT_EQ(form.drawModel()->rowCount(), 7);
}

// ---------------------------------------------------------------- the history check window

class HistoryCheckTest : public RegisterTest {
protected:
    // The main numbers go in as written, without sorting. A special number of 0 stands for none
    // picked.
    static Draw query(std::array<int, 6> main, int special)
    {
        return drawnNumbers(main[0], main[1], main[2], main[3], main[4], main[5], special);
    }
    static QStringList shownLabels(TAnalysisResultForm& form)
    {
        QStringList out;
        for (int r = 0; r < form.resultModel()->rowCount(); ++r)
            out << form.resultModel()->index(r, HistoryResultModel::LabelColumn).data().toString();
        return out;
    }
    // Takes a plain QWidget, so it serves the window itself as well as a dialog handed to a modal
    // answer. The special number is last in the result.
    static QStringList queryBoxes(QWidget* form)
    {
        QStringList out;
        for (const char* name : { "m1", "m2", "m3", "m4", "m5", "m6", "s" })
            out << child<QLineEdit>(form, name)->text();
        return out;
    }
    // Asks the delegate for its colours without painting anything. The fill is optional: no value
    // means that the cell gets no colour of its own.
    static CheckGridDelegate::CellColours colours(TAnalysisResultForm& form, int row, int column)
    {
        const QModelIndex index = form.resultModel()->index(row, column);
        return form.gridDelegate()->cellColours(index, child<QTableView>(&form, "grid")->palette());
    }
};

TEST_F(HistoryCheckTest, FreshWindowAndEmptyRegisterStayAsCreated)
{
    TAnalysisResultForm form(db, nullptr);
    QAbstractItemModelTester tester(form.resultModel(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(form.windowTitle(), "查詢分析結果");
    EXPECT_EQ(form.size(), QSize(800, 600));
    auto* threshold = child<QComboBox>(&form, "awardTotal");
    ASSERT_EQ(threshold->count(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(threshold->itemText(i), QString::number(i));
    EXPECT_EQ(threshold->currentText(), "0");
    auto* grid = child<QTableView>(&form, "grid");
    // Of the 17 columns, 0 to 8 are visible and 9 to 16 are hidden.
    for (int c = 0; c < 17; ++c)
        EXPECT_EQ(grid->isColumnHidden(c), c >= 9) << c;
    EXPECT_EQ(grid->columnWidth(0), 90);
    EXPECT_EQ(grid->columnWidth(1), 70);
    for (const char* name : { "resultPanel", "BitBtn1", "BitBtn2", "saveButton" })
        EXPECT_NE(form.findChild<QWidget*>(QLatin1String(name)), nullptr) << name;

    // With nothing stored, neither the check nor the change of threshold may alter the window: the
    // boxes keep their initial 99 instead of showing 1 to 7, and no row appears.
    form.checkHistory(query({ 1, 2, 3, 4, 5, 6 }, 7));
    threshold->setCurrentIndex(2);
    EXPECT_EQ(queryBoxes(&form), QStringList(7, "99"));
    for (const char* name : { "m1", "s" })
        EXPECT_TRUE(child<QLineEdit>(&form, name)->isReadOnly());
    EXPECT_EQ(form.resultModel()->rowCount(), 0);
}

TEST_F(HistoryCheckTest, ListsEveryDrawColouredAndFiltersByTheThreshold)
{
    // Stored out of order on purpose. The list sorts by number, so row r shows draw r + 1 in the
    // checks below.
    storeDraws({
        draw(4, 1, 2, 3, 4, 5, 6, 7), // all seven, same roles
        draw(2, 11, 12, 13, 14, 15, 16, 3), // special equals a query main number
        draw(3, 7, 20, 21, 22, 23, 24, 25), // a main number equals the query special
        draw(1, 7, 6, 5, 4, 3, 2, 1), // all seven, other roles
        draw(5, 1, 2, 30, 31, 32, 33, 34), // two
        draw(6, 1, 2, 3, 31, 32, 33, 34), // three
    });
    TAnalysisResultForm form(db, nullptr);
    QAbstractItemModelTester tester(form.resultModel(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    form.checkHistory(query({ 1, 2, 3, 4, 5, 6 }, 7));
    EXPECT_EQ(queryBoxes(&form), QStringList({ "1", "2", "3", "4", "5", "6", "7" }));
    EXPECT_EQ(shownLabels(form),
              QStringList({ "第 1 期", "第 2 期", "第 3 期", "第 4 期", "第 5 期", "第 6 期" }));
    auto hits = [&](int row) {
        return form.resultModel()->index(row, HistoryResultModel::HitsColumn).data().toString();
    };
    // Draw 1 has 7, 6, 5, 4, 3, 2 and special 1. The count takes the seven numbers of each side
    // together, so all seven match although the special numbers differ.
    EXPECT_EQ(hits(0), "7 個字");
    EXPECT_EQ(hits(1), "1 個字");
    EXPECT_EQ(hits(4), "2 個字");
    EXPECT_EQ(hits(5), "3 個字");

    const QColor red(255, 0, 0);
    const QColor navy(0, 0, 128);
    const QColor yellow(255, 255, 0);
    // Draw 2: its special number 3 is a query main number: red in column 7.
    EXPECT_EQ(colours(form, 1, HistoryResultModel::SpecialColumn).fill, red);
    EXPECT_EQ(colours(form, 1, HistoryResultModel::SpecialColumn).text, QColor(Qt::white));
    // Column 1 of draw 2 holds 11, which is not in the query, so it stays uncoloured.
    EXPECT_FALSE(colours(form, 1, 1).fill.has_value());
    // Draw 3: its first number 7 is the query special: navy.
    EXPECT_EQ(colours(form, 2, 1).fill, navy);
    // Two in common is not yellow, three is.
    EXPECT_FALSE(colours(form, 4, HistoryResultModel::HitsColumn).fill.has_value());
    EXPECT_EQ(colours(form, 5, HistoryResultModel::HitsColumn).fill, yellow);
    EXPECT_EQ(colours(form, 5, HistoryResultModel::HitsColumn).text, QColor(Qt::black));

    // What reaches the screen is those colours.
    form.show();
    // The picture is taken only once the window is really on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    auto* grid = child<QTableView>(&form, "grid");
    // The viewport is grabbed rather than the whole grid because visualRect gives positions in
    // viewport coordinates, without the headers.
    const QImage shot = grid->viewport()->grab().toImage();
    auto pixel = [&](int row, int column) {
        const QRect r = grid->visualRect(form.resultModel()->index(row, column));
        // A point near the top right corner of the cell, so that the fill is sampled and not the
        // text.
        return shot.pixelColor(r.right() - 4, r.top() + 3);
    };
    EXPECT_EQ(pixel(1, HistoryResultModel::SpecialColumn), red);
    EXPECT_EQ(pixel(2, 1), navy);
    EXPECT_EQ(pixel(5, HistoryResultModel::HitsColumn), yellow);

    // The threshold refilters from the database; "7" keeps only the draws
    // with all seven numbers in common, whatever their roles.
    auto* threshold = child<QComboBox>(&form, "awardTotal");
    // The index equals the threshold, as the entries are 0 to 7. A draw stays with three or more
    // in common: draws 1 and 4 have seven, draw 6 has exactly three, and draw 5 with two drops
    // out.
    threshold->setCurrentIndex(3);
    EXPECT_EQ(shownLabels(form), QStringList({ "第 1 期", "第 4 期", "第 6 期" }));
    // Stored while the window is open. It can show up below only if changing the threshold reads
    // the table again.
    storeDraws({ draw(7, 2, 3, 4, 5, 6, 7, 1) });
    threshold->setCurrentIndex(7);
    EXPECT_EQ(shownLabels(form), QStringList({ "第 1 期", "第 4 期", "第 7 期" }));
}

TEST_F(HistoryCheckTest, QueryWithoutSpecialReachesAtMostSixAndNoNavy)
{
    // Against the query 1 to 6, draw 1 matches with its six main numbers. Draw 2 matches with five
    // main numbers and its special 6, while its 7 matches nothing. Both reach six.
    storeDraws(
        { draw(1, 1, 2, 3, 4, 5, 6, 7), draw(2, 7, 1, 2, 3, 4, 5, 6), draw(3, 0, 9, 10, 11, 12, 13, 14) });
    TAnalysisResultForm form(db, nullptr);
    form.checkHistory(query({ 1, 2, 3, 4, 5, 6 }, 0));
    EXPECT_EQ(child<QLineEdit>(&form, "s")->text(), "0");
    ASSERT_EQ(form.resultModel()->rowCount(), 3);
    for (int r = 0; r < 3; ++r) {
        EXPECT_LE(form.resultModel()->rowAt(r).outcome.hits, 6);
        // Runs over the six main numbers and the special one. Navy marks the query's special
        // number, and this query has none.
        for (int c = HistoryResultModel::FirstNumberColumn; c <= HistoryResultModel::SpecialColumn; ++c)
            EXPECT_NE(colours(form, r, c).fill, QColor(0, 0, 128)) << r << "," << c;
    }
    // The query's unpicked 0 does not meet the 0 of a typed draw.
    EXPECT_EQ(form.resultModel()->rowAt(2).outcome.hits, 0);
    // Seven in common cannot be reached without a special number, so the highest threshold empties
    // the list.
    child<QComboBox>(&form, "awardTotal")->setCurrentIndex(7);
    EXPECT_EQ(form.resultModel()->rowCount(), 0);
}

TEST_F(HistoryCheckTest, SelectedCheckThenOkChecksExactlyThatDraw)
{
    storeDraws({ draw(8, 12, 3, 44, 27, 9, 31, 18), draw(9, 1, 2, 3, 4, 5, 6, 7) });
    TAnalysisForm form(db, nullptr);
    selectRows(form, 0, 1); // a run: only its top row is used
    QStringList shownQuery;
    QStringList labels;
    bool nothingLeft = false;
    // The picker comes first, then the result window. Each answer must close its dialog, or the
    // click further down would not return.
    answerModalChain(
        { [&nothingLeft](QWidget* dialog) {
             auto* picker = qobject_cast<TSelectNumberForm*>(dialog);
             ASSERT_NE(picker, nullptr);
             // Read while the picker is open. No pick remaining means that all seven numbers were
             // taken over from the row, with 18 as the special number and 44 as a main one.
             nothingLeft = picker->picker().remaining() == 0
                 && picker->NumberPanel(18)->colourRole() == PanelColour::Navy
                 && picker->NumberPanel(44)->colourRole() == PanelColour::Red;
             QTest::mouseClick(picker->okButton(), Qt::LeftButton);
         },
          [&](QWidget* dialog) {
              auto* result = qobject_cast<TAnalysisResultForm*>(dialog);
              ASSERT_NE(result, nullptr);
              shownQuery = queryBoxes(result);
              for (int r = 0; r < result->resultModel()->rowCount(); ++r)
                  labels << result->resultModel()->index(r, 0).data().toString() + "="
                          + result->resultModel()->index(r, HistoryResultModel::HitsColumn).data().toString();
              child<QPushButton>(result, "BitBtn1")->click();
          } });
    QTest::mouseClick(child<QPushButton>(&form, "selectedCheck"), Qt::LeftButton);
    EXPECT_TRUE(nothingLeft);
    // The main numbers arrive in ascending order although draw 8 was stored as 12, 3, 44, 27, 9,
    // 31. The special number stays last.
    EXPECT_EQ(shownQuery, QStringList({ "3", "9", "12", "27", "31", "44", "18" }));
    // Both draws are listed, since the threshold is 0. Draw 8 matches itself completely, while
    // draw 9 shares only the 3.
    EXPECT_EQ(labels, QStringList({ "第 8 期=7 個字", "第 9 期=1 個字" }));
}

TEST_F(HistoryCheckTest, SelectedCheckSkipsNumbersWithoutAPanelAndSaysWhich)
{
    // The first main number is 0, for which the picker has no panel.
    storeDraws({ draw(8, 0, 3, 44, 27, 9, 31, 18) });
    TAnalysisForm form(db, nullptr);
    selectRows(form, 0, 0);
    QString notice;
    QStringList shownQuery;
    // Three dialogs follow one another: the notice about the skipped number, the picker with the
    // other six, and the result window.
    answerModalChain({ [&notice](QWidget* n) {
                          notice = child<QLabel>(n, "msg")->text();
                          QTest::keyClick(n, Qt::Key_Y);
                      },
                       [](QWidget* dialog) {
                           auto* picker = qobject_cast<TSelectNumberForm*>(dialog);
                           ASSERT_NE(picker, nullptr);
                           // The special number stays special although a main number is missing.
                           EXPECT_EQ(picker->NumberPanel(18)->colourRole(), PanelColour::Navy);
                           QTest::mouseClick(picker->okButton(), Qt::LeftButton);
                       },
                       [&shownQuery](QWidget* dialog) {
                           shownQuery = queryBoxes(dialog);
                           child<QPushButton>(dialog, "BitBtn1")->click();
                       } });
    QTest::mouseClick(child<QPushButton>(&form, "selectedCheck"), Qt::LeftButton);
    EXPECT_EQ(notice, "號碼 0 不在 1 至 50 之內, 未能選上.");
    // The five main numbers left are sorted, and a 0 fills the sixth place, so 18 is still in the
    // special box and does not move up.
    EXPECT_EQ(shownQuery, QStringList({ "3", "9", "27", "31", "44", "0", "18" }));
}

TEST_F(HistoryCheckTest, QueryButtonPassesZerosForNumbersNotPicked)
{
    storeDraws({ draw(1, 1, 2, 3, 4, 5, 6, 7) });
    TAnalysisForm form(db, nullptr);
    QStringList shownQuery;
    QString hits;
    answerModalChain(
        { [](QWidget* dialog) {
             auto* picker = qobject_cast<TSelectNumberForm*>(dialog);
             ASSERT_NE(picker, nullptr);
             // Picked out of order, and only three of seven. OK must accept an incomplete choice.
             for (int n : { 5, 1, 40 })
                 QTest::mouseClick(picker->NumberPanel(n), Qt::LeftButton);
             QTest::mouseClick(picker->okButton(), Qt::LeftButton);
         },
          [&](QWidget* dialog) {
              auto* result = qobject_cast<TAnalysisResultForm*>(dialog);
              ASSERT_NE(result, nullptr);
              shownQuery = queryBoxes(result);
              hits = result->resultModel()->index(0, HistoryResultModel::HitsColumn).data().toString();
              child<QPushButton>(result, "BitBtn1")->click();
          } });
    QTest::mouseClick(child<QPushButton>(&form, "queryButton"), Qt::LeftButton);
    // The picked numbers come first in ascending order, and zeros fill the rest, the special box
    // included.
    EXPECT_EQ(shownQuery, QStringList({ "1", "5", "40", "0", "0", "0", "0" }));
    // Draw 1 contains 1 and 5 but not 40, and the four zeros add nothing, which gives two.
    EXPECT_EQ(hits, "2 個字");
}

TEST_F(HistoryCheckTest, CancelledPickerOpensNoCheck)
{
    storeDraws({ draw(1, 1, 2, 3, 4, 5, 6, 7) });
    TAnalysisForm form(db, nullptr);
    for (const char* button : { "queryButton", "selectedCheck" }) {
        auto seen = answerNextModal([](QWidget* dialog) {
            EXPECT_NE(qobject_cast<TSelectNumberForm*>(dialog), nullptr);
            qobject_cast<QDialog*>(dialog)->reject();
        });
        // Records the windows that appear from here on, so it has to exist before the click. One
        // picker and nothing after it shows that cancelling stops the check.
        ShownWindows shown;
        QTest::mouseClick(child<QPushButton>(&form, button), Qt::LeftButton);
        EXPECT_TRUE(*seen) << button;
        EXPECT_EQ(shown.classes(), std::vector<std::string> { "TSelectNumberForm" }) << button << "\n"
                                                                                     << shown.describe();
    }
}

// ---------------------------------------------------------------- keyboard

TEST_F(RegisterTest, ShortcutsPressTheirButtons)
{
    storeDrawsNumbered(1, 4);
    std::vector<int> topics;
    // The viewer is shared by the whole program. This one only notes the topic asked for, and the
    // former one is kept to be put back at the end.
    const HelpViewer previous = setHelpViewer([&topics](int topic) { topics.push_back(topic); });
    TAnalysisForm form(db, nullptr);
    form.show();
    form.activateWindow();
    // Shortcuts reach only the active window, so the test stops here if activation fails.
    ASSERT_TRUE(makeActiveWindow(&form));
    selectRows(form, 1, 1);
    QTableView* grid = form.markGrid();
    grid->setFocus();
    // Returns a function that presses the key when called and presses nothing by itself. It can
    // thus be run directly, as press(key)(), or handed to firstModalOf, which reports the dialog
    // it brings up.
    const auto press = [&form, grid](int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        return keyInActiveWindow(&form, grid, key, mods);
    };

    // Delete asks what 減期 asks, and Yes deletes.
    const QString byButton = firstModalOf(
        [&form] { QTest::mouseClick(child<QPushButton>(&form, "deleteButton"), Qt::LeftButton); });
    EXPECT_EQ(byButton, QStringLiteral("刪除第 2 期?"));
    EXPECT_EQ(firstModalOf(press(Qt::Key_Delete)), byButton);
    // Asking twice without a Yes, once by button and once by key, has deleted nothing. Draw 2 is
    // still selected for the third attempt.
    EXPECT_EQ(storedNumbers().size(), 4u);
    // Prepared before the key is pressed, because the press stays inside the question until it is
    // answered.
    auto yes = answerYesNo(Qt::Key_Y);
    press(Qt::Key_Delete)();
    EXPECT_TRUE(*yes);
    EXPECT_EQ(storedNumbers(), std::vector<int>({ 1, 3, 4 }));

    press(Qt::Key_F1)();
    EXPECT_EQ(topics, std::vector<int> { 1 });
    EXPECT_EQ(firstModalOf(press(Qt::Key_S, Qt::ControlModifier)), QStringLiteral("QFileDialog"));
    const QString print = firstModalOf(press(Qt::Key_P, Qt::ControlModifier));
    // Which dialog appears depends on the machine: without a printer it is the question about a
    // PDF file, otherwise the print dialog. Either one shows that Ctrl+P reached the button.
    EXPECT_TRUE(print == QStringLiteral("沒有安裝印表機, 改為存成 PDF 檔案嗎?")
                || print == QStringLiteral("QPrintDialog"))
        << print.toStdString();
    // The viewer set above refers to a local list, so it must not stay in place after the test.
    setHelpViewer(previous);
}

TEST_F(RegisterTest, TabWalksTheGridThenTheBarLeftToRight)
{
    // There must be draws: in an empty register deleteButton and dividendButton are disabled, and
    // Tab passes over disabled widgets.
    storeDrawsNumbered(1, 2);
    TAnalysisForm form(db, nullptr);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(makeActiveWindow(&form));
    form.markGrid()->setFocus();
    QStringList walked;
    // The grid, the twelve buttons and the grid again make 14 stops, so the walk also shows that
    // the order closes into a ring.
    for (int i = 0; i < 14; ++i) {
        QWidget* w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        walked << w->objectName();
        // Sent to whichever widget has the focus. A QTableView normally uses Tab to move between
        // its cells, so the walk gets past its first stop only if the grid gives the key up.
        QTest::keyClick(w, Qt::Key_Tab);
    }
    EXPECT_EQ(
        walked.join(QLatin1Char(' ')).toStdString(),
        "markGrid addButton deleteButton queryButton selectedCheck importButton statButton dividendButton "
        "backTestButton saveButton print helpButton exitButton markGrid");
}

// The register has the main window's size: opened right over it, the main
// window would seem to have gone. It opens a step aside, whole on the
// screen, wherever the main window stands.
TEST_F(RegisterTest, OpensAStepAsideFromItsOwnerInsideTheScreen)
{
    // The part of the screen left free by task bars and the like.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize mainSize(800, 600);
    struct Case {
        const char* name;
        QRect owner;
        QPoint step;
    };
    // QRect counts its last pixel as inside, hence 399 and 299 to centre 800 by 600, and 799 and
    // 599 to end exactly in the corner. In the corner there is no room further down and right, so
    // the step turns to -30, -30.
    const Case cases[] = {
        { "centred", QRect(available.center() - QPoint(399, 299), mainSize), QPoint(30, 30) },
        { "in the bottom-right corner", QRect(available.bottomRight() - QPoint(799, 599), mainSize),
          QPoint(-30, -30) },
        { "filling the screen", available, QPoint(30, 30) },
    };
    for (const Case& c : cases) {
        QWidget owner;
        owner.setGeometry(c.owner);
        owner.show(); // kept inside the screen, frame included
        TAnalysisForm form(db, &owner);
        form.show();
        // Measured from where the owner really stands after being shown, since the window system
        // may have moved it from the requested place. The size stays 800 by 600 even when the
        // owner fills the screen.
        EXPECT_EQ(form.geometry(), QRect(owner.geometry().topLeft() + c.step, mainSize)) << c.name;
        // Uses the frame geometry so that the title bar and borders must be on the screen too, not
        // just the contents.
        EXPECT_TRUE(available.contains(form.frameGeometry())) << c.name;
    }
}

TEST_F(RegisterTest, MainWindowOpensTheRegisterModally)
{
    storeDrawsNumbered(1, 3);
    // The draws are committed and the fixture's connection is closed before the main window works
    // on the data through its own database object.
    db.close();
    const HelpViewer previous = setHelpViewer([](int) {});
    orvelDatabase appDb;
    TMarkSixForm main(appDb);
    main.show();
    ASSERT_FALSE(main.openFailed());
    QString status;
    bool modal = false;
    QRect placed;
    // Everything is read inside the answer, while the form exists. The click on exitButton closes
    // it, which lets the click on the main window return.
    auto seen = answerNextModal([&](QWidget* dialog) {
        auto* form = qobject_cast<TAnalysisForm*>(dialog);
        ASSERT_NE(form, nullptr);
        modal = form->isModal() && form->parentWidget() == &main;
        placed = form->geometry();
        status = child<QLabel>(form, "StatusBar1Panel0")->text();
        child<QPushButton>(form, "exitButton")->click();
    });
    QTest::mouseClick(child<QPushButton>(&main, "analysis"), Qt::LeftButton);
    EXPECT_TRUE(*seen);
    EXPECT_TRUE(modal);
    EXPECT_EQ(status, "總期數: 3");
    EXPECT_EQ(placed, main.geometry().translated(30, 30)) << "a step aside, the main window in sight";
    // The form is a child of the main window and would otherwise stay in memory until that window
    // is destroyed, one more for each opening.
    EXPECT_EQ(main.findChildren<TAnalysisForm*>().size(), 0) << "freed after it closed";
    setHelpViewer(previous);
    // Closing the main window may bring up a question, so the Yes is prepared before close is
    // called.
    answerYesNo(Qt::Key_Y);
    main.close();
}

} // namespace
