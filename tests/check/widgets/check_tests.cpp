// SPDX-License-Identifier: GPL-3.0-or-later
#include "BetTable.h"
#include "CheckGridDelegate.h"
#include "DividendError.h"
#include "DrawCheck.h"
#include "DrawCheckRun.h"
#include "RecordBuilders.h"
#include "ResultModel.h"
#include "TMarkSixForm.h"
#include "TResultForm.h"
#include "TestSupport.h"
#include "TextEntry.h"
#include "orvelCursor.h"
#include "orvelDatabase.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QTest>

#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

// ---------------------------------------------------------------- the window

// Draw 1..6 + 7 against ten bets; at the starting threshold 3 the rows shown
// are bets 2, 7, 8, 9 and 10.
const MarkRecord kFixture[] = {
    bet(11, 12, 13, 14, 15, 16), // 1: 0 個字
    bet(1, 2, 3, 7, 20, 21), // 2: 3.5 個字, class 35
    bet(1, 2, 7, 20, 21, 22), // 3: 2.5 個字, no class
    bet(20, 21, 22, 23, 24, 25), // 4: 0 個字
    bet(1, 20, 21, 22, 23, 24), // 5: 1 個字
    bet(1, 2, 20, 21, 22, 23), // 6: 2 個字
    bet(1, 2, 3, 4, 5, 6), // 7: 6 個字, class 6
    bet(1, 2, 3, 4, 5, 7), // 8: 5.5 個字, class 55
    bet(1, 2, 3, 4, 20, 21), // 9: 4 個字, class 4
    bet(1, 2, 3, 20, 21, 22), // 10: 3 個字, class 3
};
// Each drawn number a bet holds counts one and the special, 7, counts a half: bet 8 (1, 2, 3, 4,
// 5, 7) has five hits and the special, so 5.5. Changing these numbers changes the expected rows,
// counts and amounts in nearly all the tests below.
const Draw kDraw = drawnNumbers(1, 2, 3, 4, 5, 6, 7);

// Gives a test an open database with a default Config record and no bets. The bets are left to the
// test, through storeFixture or storeBets, because some tests need an empty table and some build
// the window first. The static helpers find boxes by object name, so they work both on a
// TResultForm and on the plain QWidget a modal callback receives.
class ResultFormTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        // The base class prepares its folder before the database is opened. A failed ASSERT here
        // is fatal, so the test framework then skips the test body.
        TempFolderTest::SetUp();
        ASSERT_TRUE(db.open("Pelorin"));
        // The run tests rely on exactly one Config row: setDividends and config both expect select
        // to find 1.
        insert(db, Config {});
        db.commit();
    }
    // Appends to what is already stored and commits. A window that is already open doesn't notice
    // the new bets until its next checkDraw.
    void storeFixture()
    {
        BetTable(db).append(kFixture);
        db.commit();
    }
    // Adds bets after those already stored, so calling it after storeFixture numbers the new ones
    // from 11. The span points into the initializer list, which lives until the call returns.
    void storeBets(std::initializer_list<MarkRecord> bets)
    {
        BetTable(db).append(std::span<const MarkRecord>(bets.begin(), bets.size()));
        db.commit();
    }
    // Line edits are tried before labels because most boxes are QLineEdits while "total" is a
    // QLabel. An unknown name is a non-fatal failure and gives an empty string, since a function
    // that returns a value can't use ASSERT.
    static QString text(QWidget* form, const QString& name)
    {
        if (auto* edit = form->findChild<QLineEdit*>(name))
            return edit->text();
        if (auto* label = form->findChild<QLabel*>(name))
            return label->text();
        ADD_FAILURE() << "no box named " << name.toStdString();
        return {};
    }
    // Reads one box per prize class in the order of kPrizeClasses: 6, 55, 5, 45, 4, 35, 3. The
    // prefix picks the column: "c" for counts, "g" for dividends, "a" for amounts, so "c" with key
    // 55 reads box c55. The expected lists in the tests follow this order.
    static QStringList boxes(QWidget* form, const char* prefix)
    {
        QStringList out;
        for (PrizeClass c : kPrizeClasses)
            out << text(form, QLatin1String(prefix) + QString::number(prizeClassKey(c)));
        return out;
    }
    // Goes through the model, not the view, so it gives the rows that pass the current threshold
    // even when the window isn't shown.
    static QStringList shownLabels(TResultForm& form)
    {
        QStringList out;
        for (int r = 0; r < form.resultModel()->rowCount(); ++r)
            out << form.resultModel()->index(r, ResultModel::LabelColumn).data().toString();
        return out;
    }
    static QString cell(TResultForm& form, int row, int column)
    {
        return form.resultModel()->index(row, column).data().toString();
    }
    // The items read "0" to "6", so the index is the threshold itself. The recalculation comes
    // from the combo box's change signal; choosing the index that is already current, such as 3 in
    // a new window, sets off nothing.
    static void setThreshold(TResultForm& form, int n)
    {
        child<QComboBox>(&form, "awardTotal")->setCurrentIndex(n);
    }
    // Key events and QApplication::focusWidget() depend on the window being active, so tests that
    // follow the focus call this first. The ASSERT leaves this helper alone, not the calling test.
    static void showActive(QWidget& w)
    {
        w.show();
        w.activateWindow();
        ASSERT_TRUE(makeActiveWindow(&w));
    }
    // Replaces the box's text by real key presses, so validators and edit signals take part,
    // unlike with setText. An empty string leaves the box cleared. Taking the focus also makes the
    // box that had it go through its leaving step, which can reformat its text.
    static void typeInto(QWidget* form, const char* name, const QString& typed)
    {
        auto* box = child<QLineEdit>(form, name);
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, typed);
    }
    // Sends the main Return key; the keypad's Key_Enter is covered by the walk through the
    // dividend boxes.
    static void pressEnter(QWidget* form, const char* name)
    {
        QTest::keyClick(child<QLineEdit>(form, name), Qt::Key_Return);
    }

    // A member of the fixture, so it outlives the windows that the test bodies create on the stack
    // with it.
    orvelDatabase db;
};

// With no bets, checkDraw and recalculate must leave the window as it was built. Plain zeros
// couldn't show that, because a computation over no bets gives zeros too, hence the marks put in
// further down.
TEST_F(ResultFormTest, FreshWindowWithNoBetsStaysAsCreated)
{
    TResultForm form(db, nullptr);
    // Attached before the first check so that the row changes checkDraw and recalculate signal are
    // verified as well. In Fatal mode a broken model rule aborts the program at once.
    QAbstractItemModelTester tester(form.resultModel(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(form.windowTitle(), "查詢結果");
    EXPECT_EQ(form.size(), QSize(800, 600));
    auto* threshold = child<QComboBox>(&form, "awardTotal");
    // ASSERT, because the loop below reads the seven items by index.
    ASSERT_EQ(threshold->count(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(threshold->itemText(i), QString::number(i));
    EXPECT_EQ(threshold->currentText(), "3");
    auto* grid = child<QTableView>(&form, "grid");
    // Columns 0 to 7 are on view and 8 to 14 exist but stay hidden, so code that uses column
    // numbers must count them too.
    for (int c = 0; c < 15; ++c)
        EXPECT_EQ(grid->isColumnHidden(c), c >= 8) << c;
    EXPECT_EQ(grid->model()->headerData(7, Qt::Horizontal).toString(), "中獎數目");
    for (const char* name :
         { "resultDate", "no", "total", "resultPanel", "BitBtn1", "BitBtn2", "saveButton" })
        EXPECT_NE(form.findChild<QWidget*>(QLatin1String(name)), nullptr) << name;

    EXPECT_EQ(boxes(&form, "c"), QStringList(7, "0"));
    EXPECT_EQ(boxes(&form, "a"), QStringList(7, "0"));
    EXPECT_EQ(text(&form, "totalAmount"), "0");
    EXPECT_EQ(text(&form, "total"), "0");

    // Computing with no bets would write zeros; doing nothing leaves these
    // marks, which no computation writes.
    child<QLineEdit>(&form, "g6")->setText("500");
    const char* computed[] = { "c6",  "c55", "c5",  "c45", "c4",  "c35", "c3",         "a6",
                               "a55", "a5",  "a45", "a4",  "a35", "a3",  "totalAmount" };
    for (const char* name : computed)
        child<QLineEdit>(&form, name)->setText("untouched");
    child<QLabel>(&form, "total")->setText("untouched");
    form.checkDraw(kDraw);
    setThreshold(form, 0); // recalculates
    form.recalculate();
    // The draw boxes still hold their starting 99 although kDraw was passed in, which shows that
    // the check left them alone too and not just the results.
    for (const char* name : { "m1", "m2", "m3", "m4", "m5", "m6", "s" }) {
        EXPECT_EQ(text(&form, name), "99") << name;
        EXPECT_TRUE(child<QLineEdit>(&form, name)->isReadOnly()) << name;
    }
    for (const char* name : computed)
        EXPECT_EQ(text(&form, name), "untouched") << name;
    EXPECT_EQ(text(&form, "total"), "untouched");
    EXPECT_EQ(text(&form, "g6"), "500");
    EXPECT_EQ(form.resultModel()->rowCount(), 0);

    // The same window with one bet does compute: the marks are replaced. A
    // check reads the table anew; a recalculation works from what it read.
    BetTable(db).append(std::vector<MarkRecord> { kFixture[0] });
    db.commit();
    form.recalculate();
    EXPECT_EQ(text(&form, "total"), "untouched");
    ASSERT_TRUE(form.checkDraw(kDraw));
    form.recalculate();
    // Bet 1 has no hit, so it is counted here because the threshold is still 0 from above; at 3
    // the total would be "0".
    EXPECT_EQ(text(&form, "total"), "1");
    EXPECT_EQ(text(&form, "c6"), "0");
}

// The cells of the prize panel's blocks that hold a widget, as (block from
// the left, row, column): the panel is built from the class table, and
// this pins the layout it has always had.
std::vector<std::tuple<int, int, int>> panelCells(TResultForm& form,
                                                  const std::function<bool(QWidget*)>& which)
{
    // Cells come out block by block from the left and, within a block, in the order the grid
    // layout holds its items. The tests that compare two cells rely on the left block coming
    // first.
    std::vector<std::tuple<int, int, int>> cells;
    QLayout* blocks = child<QWidget>(&form, "Panel2")->layout();
    int block = 0;
    for (int i = 0; i < blocks->count(); ++i) {
        // Spacers and other items without a grid give a null pointer here and are passed over
        // before the counter moves, so block numbers count grids and not layout positions.
        auto* grid = qobject_cast<QGridLayout*>(blocks->itemAt(i)->layout());
        if (!grid)
            continue;
        for (int k = 0; k < grid->count(); ++k) {
            QWidget* w = grid->itemAt(k)->widget();
            // A layout item can be a spacer with no widget, so the predicate is called with real
            // widgets only.
            if (w && which(w)) {
                int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
                // getItemPosition needs somewhere to write the spans, but they aren't part of the
                // result.
                grid->getItemPosition(k, &row, &column, &rowSpan, &columnSpan);
                cells.emplace_back(block, row, column);
            }
        }
        ++block;
    }
    return cells;
}

// The match is on the exact text and may give several cells: a column heading appears once in each
// block. The lambda borrows the text by reference, which is fine as it is used only during this
// call.
std::vector<std::tuple<int, int, int>> panelCellsOfLabel(TResultForm& form, const QString& text)
{
    return panelCells(form, [&text](QWidget* w) {
        auto* label = qobject_cast<QLabel*>(w);
        return label && label->text() == text;
    });
}

// Finds a box by its object name, for boxes whose text says nothing about which one they are.
std::vector<std::tuple<int, int, int>> panelCellsOfName(TResultForm& form, const QString& name)
{
    return panelCells(form, [&name](QWidget* w) { return w->objectName() == name; });
}

// Pins the panel cell by cell. In both blocks row 0 holds the headings, and the columns run
// caption, count, dividend, amount. The left block has classes 6, 5, 4 and 3; the right has 5.5,
// 4.5, 3.5 and then the total.
TEST_F(ResultFormTest, PrizePanelKeepsTheClassesWithoutTheSpecialLeftAndTheOthersRight)
{
    TResultForm form(db, nullptr);
    using Cells = std::vector<std::tuple<int, int, int>>;
    for (const char* caption : { "中獎字數", "注數", "每注派彩", "金額" }) {
        const Cells cells = panelCellsOfLabel(form, QString::fromUtf8(caption));
        // Must be an ASSERT: the lines below index cells 0 and 1.
        ASSERT_EQ(cells.size(), 2u) << caption;
        EXPECT_EQ(std::get<0>(cells[0]), 0);
        EXPECT_EQ(std::get<0>(cells[1]), 1);
        EXPECT_EQ(std::get<1>(cells[0]), 0);
        EXPECT_EQ(std::get<1>(cells[1]), 0);
        EXPECT_EQ(std::get<2>(cells[0]), std::get<2>(cells[1])) << caption;
    }
    struct Row {
        const char* label;
        // The key is the suffix of the box names, so "55" leads to c55, g55 and a55, while the
        // label is the caption people see, "5.5個字".
        const char* key;
        int block;
        int row;
    };
    const Row rows[] = {
        { "6個字", "6", 0, 1 },    { "5個字", "5", 0, 2 },    { "4個字", "4", 0, 3 },
        { "3個字", "3", 0, 4 },    { "5.5個字", "55", 1, 1 }, { "4.5個字", "45", 1, 2 },
        { "3.5個字", "35", 1, 3 },
    };
    for (const Row& r : rows) {
        // Comparing whole lists checks the place and also that the caption or box occurs once: a
        // second one anywhere in the blocks would make the list longer.
        EXPECT_EQ(panelCellsOfLabel(form, QString::fromUtf8(r.label)), Cells({ { r.block, r.row, 0 } }))
            << r.label;
        EXPECT_EQ(panelCellsOfName(form, QStringLiteral("c") + QLatin1String(r.key)),
                  Cells({ { r.block, r.row, 1 } }))
            << r.label;
        EXPECT_EQ(panelCellsOfName(form, QStringLiteral("g") + QLatin1String(r.key)),
                  Cells({ { r.block, r.row, 2 } }))
            << r.label;
        EXPECT_EQ(panelCellsOfName(form, QStringLiteral("a") + QLatin1String(r.key)),
                  Cells({ { r.block, r.row, 3 } }))
            << r.label;
    }
    // The total stands in the row below the three classes of the right block, its amount in the
    // same column 3 as the class amounts, with columns 1 and 2 unused by it.
    EXPECT_EQ(panelCellsOfLabel(form, QStringLiteral("總金額:")), Cells({ { 1, 4, 0 } }));
    EXPECT_EQ(panelCellsOfName(form, QStringLiteral("totalAmount")), Cells({ { 1, 4, 3 } }));
}

// Follows the two steps in their order: checkDraw reads the bets and fills the draw boxes and the
// grid, then recalculate fills the counts, the amounts and the row total.
TEST_F(ResultFormTest, ChecksEveryBetCountsTheClassesAndListsTheWinners)
{
    storeFixture();
    TResultForm form(db, nullptr);
    QAbstractItemModelTester tester(form.resultModel(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    form.checkDraw(kDraw);
    EXPECT_EQ(text(&form, "m1"), "1");
    EXPECT_EQ(text(&form, "m6"), "6");
    EXPECT_EQ(text(&form, "s"), "7");
    // checkDraw fills the grid but leaves the counts alone.
    EXPECT_EQ(shownLabels(form), QStringList({ "第 2 注", "第 7 注", "第 8 注", "第 9 注", "第 10 注" }));
    EXPECT_EQ(boxes(&form, "c"), QStringList(7, "0"));

    form.recalculate();
    EXPECT_EQ(shownLabels(form), QStringList({ "第 2 注", "第 7 注", "第 8 注", "第 9 注", "第 10 注" }));
    EXPECT_EQ(cell(form, 0, ResultModel::HitsColumn), "3.5 個字");
    EXPECT_EQ(cell(form, 1, ResultModel::HitsColumn), "6 個字");
    EXPECT_EQ(cell(form, 2, ResultModel::HitsColumn), "5.5 個字");
    EXPECT_EQ(cell(form, 4, ResultModel::HitsColumn), "3 個字");
    // 6, 55, 5, 45, 4, 35, 3
    EXPECT_EQ(boxes(&form, "c"), QStringList({ "1", "1", "0", "0", "1", "1", "1" }));
    // The number of rows in the grid. It equals the sum of the counts here because the threshold
    // of 3 happens to let through exactly the five winning bets.
    EXPECT_EQ(text(&form, "total"), "5");
}

// Checks the colours twice, first as the delegate computes them and then as painted, so a failure
// tells whether the choice or the painting is at fault.
TEST_F(ResultFormTest, CellsArePaintedByTheirMarkers)
{
    storeFixture();
    TResultForm form(db, nullptr);
    form.checkDraw(kDraw);
    // Shows all ten bets, so that row r is bet r + 1 and the losing bets can be looked at too.
    setThreshold(form, 0);
    ResultModel* model = form.resultModel();
    auto* grid = child<QTableView>(&form, "grid");
    const QPalette palette = grid->palette();
    // Asks the delegate without painting anything. The fill is optional: no value means the cell
    // keeps the ordinary background.
    auto colours = [&](int row, int column) {
        return form.gridDelegate()->cellColours(model->index(row, column), palette);
    };

    // Row 1 is bet 2 (1, 2, 3, 7, 20, 21: three hits and the special).
    EXPECT_EQ(colours(1, 1).fill, QColor(255, 0, 0));
    EXPECT_EQ(colours(1, 1).text, QColor(Qt::white));
    // Column 4 holds the bet's fourth number, 7, which is the special, so it is navy where the
    // three hits in columns 1 to 3 are red.
    EXPECT_EQ(colours(1, 4).fill, QColor(0, 0, 128));
    EXPECT_EQ(colours(1, 4).text, QColor(Qt::white));
    EXPECT_FALSE(colours(1, 5).fill.has_value());
    EXPECT_EQ(colours(1, 5).text, QColor(Qt::black));
    // The hits cell is yellow for a bet in a prize class, and 3.5 is one. The 2.5 below stays
    // plain although it contains the special.
    EXPECT_EQ(colours(1, ResultModel::HitsColumn).fill, QColor(255, 255, 0));
    EXPECT_EQ(colours(1, ResultModel::HitsColumn).text, QColor(Qt::black));
    EXPECT_EQ(colours(1, 0).fill, palette.color(QPalette::Button));
    // Bet 3 (two hits and the special): "2.5 個字", not yellow.
    EXPECT_EQ(cell(form, 2, ResultModel::HitsColumn), "2.5 個字");
    EXPECT_FALSE(colours(2, ResultModel::HitsColumn).fill.has_value());
    EXPECT_EQ(colours(2, 3).fill, QColor(0, 0, 128));
    // Bet 1 (no hit): "0 個字", nothing coloured.
    EXPECT_EQ(cell(form, 0, ResultModel::HitsColumn), "0 個字");
    for (int c = 1; c <= 7; ++c)
        EXPECT_FALSE(colours(0, c).fill.has_value()) << c;

    // And what reaches the screen is those colours.
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.size(), QSize(800, 600)) << "everything fits the designed size";
    // Takes the viewport and not the whole view, because visualRect gives viewport coordinates;
    // with the headers in the picture every sample would be off.
    const QImage shot = grid->viewport()->grab().toImage();
    auto pixel = [&](int row, int column) {
        const QRect r = grid->visualRect(model->index(row, column));
        // Samples near the top right corner, a few pixels inside the cell, to meet the fill rather
        // than a digit or the grid line.
        return shot.pixelColor(r.right() - 4, r.top() + 3);
    };
    EXPECT_EQ(pixel(1, 1), QColor(255, 0, 0));
    EXPECT_EQ(pixel(1, 4), QColor(0, 0, 128));
    EXPECT_EQ(pixel(1, ResultModel::HitsColumn), QColor(255, 255, 0));
    EXPECT_EQ(pixel(2, ResultModel::HitsColumn), QColor(Qt::white));
}

// The threshold is a filter on the grid and its row total. Counts and amounts cover every bet
// read, so they must come out the same at 0, 2 and 6 as at 3.
TEST_F(ResultFormTest, ThresholdChangesTheRowsButNotTheCountsOrAmounts)
{
    storeFixture();
    TResultForm form(db, nullptr);
    QAbstractItemModelTester tester(form.resultModel(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    for (const char* name : { "g6", "g55", "g5", "g45", "g4", "g35", "g3" })
        child<QLineEdit>(&form, name)->setText("1,000");
    form.checkDraw(kDraw);
    form.recalculate();
    const QStringList counts = boxes(&form, "c");
    const QStringList amounts = boxes(&form, "a");
    // Each of the five classes with a bet has one, so it pays 1 × 1,000; classes 5 and 4.5 have
    // none and stay at 0. The sum is 5,000.
    EXPECT_EQ(amounts, QStringList({ "1,000", "1,000", "0", "0", "1,000", "1,000", "1,000" }));
    EXPECT_EQ(text(&form, "totalAmount"), "5,000");

    setThreshold(form, 0);
    EXPECT_EQ(form.resultModel()->rowCount(), 10);
    EXPECT_EQ(text(&form, "total"), "10");
    // Bets 3 (2.5) and 6 (2) join the five winners, which makes 7 rows; bets 1, 4 and 5, with 0, 0
    // and 1, stay out.
    setThreshold(form, 2);
    EXPECT_EQ(shownLabels(form),
              QStringList({ "第 2 注", "第 3 注", "第 6 注", "第 7 注", "第 8 注", "第 9 注", "第 10 注" }));
    EXPECT_EQ(text(&form, "total"), "7");
    // Bet 8 has 5.5 and falls short of 6, so bet 7 is the one row left.
    setThreshold(form, 6);
    EXPECT_EQ(shownLabels(form), QStringList({ "第 7 注" }));
    EXPECT_EQ(text(&form, "total"), "1");
    EXPECT_EQ(boxes(&form, "c"), counts);
    EXPECT_EQ(boxes(&form, "a"), amounts);
    EXPECT_EQ(text(&form, "totalAmount"), "5,000");
}

// Enter in a dividend box does three things: it formats the text, recalculates, and moves the
// focus to the next dividend box. Typing alone does none of them, and leaving the box does the
// first alone.
TEST_F(ResultFormTest, EnterRecalculatesAndWalksTheDividendBoxes)
{
    storeFixture();
    TResultForm form(db, nullptr);
    form.checkDraw(kDraw);
    form.recalculate();
    showActive(form);
    EXPECT_TRUE(child<QLineEdit>(&form, "g6")->hasFocus());
    // The box with the focus has a yellowish background and the others a white one, so the colour
    // has to move along with the focus.
    EXPECT_EQ(child<QLineEdit>(&form, "g6")->palette().color(QPalette::Base), QColor(237, 240, 125));
    EXPECT_EQ(child<QLineEdit>(&form, "g55")->palette().color(QPalette::Base), QColor(Qt::white));

    // Typed but not confirmed: nothing moves.
    typeInto(&form, "g6", "1,000,000");
    EXPECT_EQ(text(&form, "g6"), "1,000,000");
    EXPECT_EQ(text(&form, "a6"), "0");
    EXPECT_EQ(text(&form, "totalAmount"), "0");

    pressEnter(&form, "g6");
    EXPECT_EQ(text(&form, "a6"), "1,000,000");
    EXPECT_EQ(text(&form, "c6"), "1");
    EXPECT_EQ(text(&form, "totalAmount"), "1,000,000");
    EXPECT_TRUE(form.isVisible()) << "Enter must not close the window";

    // Starts at g55, because the Enter pressed in g6 has already moved the focus there.
    const char* order[] = { "g55", "g5", "g45", "g4", "g35", "g3" };
    for (const char* name : order) {
        EXPECT_EQ(QApplication::focusWidget(), child<QWidget>(&form, name)) << name;
        EXPECT_EQ(child<QLineEdit>(&form, name)->palette().color(QPalette::Base), QColor(237, 240, 125))
            << name;
        // The key goes to whichever widget has the focus, as for a real user, and is the keypad's
        // Enter, which must act like Return.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    }
    EXPECT_EQ(child<QLineEdit>(&form, "g6")->palette().color(QPalette::Base), QColor(Qt::white));
    // From the last box on past the read-only ones, to the first button.
    EXPECT_EQ(QApplication::focusWidget(), child<QWidget>(&form, "storeDrawButton"));

    // Typed without commas, shown with them after Enter and on leaving.
    typeInto(&form, "g3", "1234567");
    // One bet is in class 3, so the amount equals the dividend, and both get their commas.
    pressEnter(&form, "g3");
    EXPECT_EQ(text(&form, "g3"), "1,234,567");
    EXPECT_EQ(text(&form, "a3"), "1,234,567");
    typeInto(&form, "g4", "0012345");
    child<QLineEdit>(&form, "g5")->setFocus();
    EXPECT_EQ(text(&form, "g4"), "12,345");
    // Bet 9 is in class 4, so pricing would have given 12,345. The old 0 shows that nothing was
    // recalculated.
    EXPECT_EQ(text(&form, "a4"), "0") << "leaving a box only reformats it";
}

// Read-only boxes are left out of the Tab order but still accept the mouse.
TEST_F(ResultFormTest, TabPassesTheReadOnlyBoxesBy)
{
    storeFixture();
    TResultForm form(db, nullptr);
    form.checkDraw(kDraw);
    form.recalculate();
    showActive(form);

    // Each control Tab stops at, once (a date box takes Tab through its
    // fields first), round to the first again.
    QStringList stops { QApplication::focusWidget()->objectName() };
    // The limit of 40 presses ends the test even if the focus never comes back to the first stop.
    for (int press = 0; press < 40; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        const QString name = QApplication::focusWidget()->objectName();
        if (name == stops.front())
            break;
        // A press that leaves the focus where it was adds no new stop, which folds the date box's
        // inner fields into one entry.
        if (name != stops.back())
            stops << name;
    }
    EXPECT_EQ(
        stops.join(' ').toStdString(),
        "g6 g55 g5 g45 g4 g35 g3 storeDrawButton BitBtn2 saveButton BitBtn1 resultDate no awardTotal grid");
    auto* firstButton = child<QWidget>(&form, "storeDrawButton");
    firstButton->setFocus(Qt::TabFocusReason);
    // Backwards from the first button must lead to g3, stepping over the read-only boxes between
    // them just as Tab does.
    QTest::keyClick(firstButton, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), child<QWidget>(&form, "g3"));

    // The read-only boxes still take a click, so their text can be selected
    // and copied.
    for (const char* name : { "c6", "a3", "totalAmount", "m1", "s" }) {
        auto* box = child<QLineEdit>(&form, name);
        // A double click selects the word under the pointer, so it proves in one go that the box
        // takes focus and that its text can be selected.
        QTest::mouseDClick(box, Qt::LeftButton, {}, box->rect().center());
        EXPECT_TRUE(box->hasFocus()) << name;
        EXPECT_TRUE(box->hasSelectedText()) << name;
    }
}

// The text of a box, drawn in its font, inside the room the style gives it.
void expectShownWhole(QLineEdit* box, const QString& shown)
{
    // Replaces the box's text, so a caller that still needs the old value must read it first. The
    // window has to be laid out by now, because the check uses the box's real size.
    box->setText(shown);
    QStyleOptionFrame option;
    option.initFrom(box);
    // The style subtracts the frame according to lineWidth, so it must be set before asking for
    // the contents rectangle; otherwise the room would come out too wide.
    option.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box);
    const QRect room = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box);
    // QLineEdit keeps two pixels on each side of its text.
    EXPECT_LE(box->fontMetrics().horizontalAdvance(shown), room.width() - 4)
        << box->objectName().toStdString() << " cuts " << shown.toStdString();
    // And what is painted holds the first digit: the leftmost ink lies right
    // of the frame, not cut at it.
    const QImage image = box->grab().toImage();
    // The image width means no ink found yet, and the outer loop runs while that holds, so the
    // search stops at the first column with a dark pixel.
    int firstInk = image.width();
    for (int x = room.left(); x < image.width() && firstInk == image.width(); ++x) {
        // Looks at the middle half of the height, where digits are, and so keeps clear of the
        // frame's top and bottom lines.
        for (int y = image.height() / 4; y < image.height() * 3 / 4; ++y) {
            // qGray runs from 0 for black to 255 for white; below 100 takes in dark text and
            // leaves out pale backgrounds.
            if (qGray(image.pixel(x, y)) < 100) {
                firstInk = x;
                break;
            }
        }
    }
    EXPECT_GT(firstInk, room.left()) << box->objectName().toStdString() << " " << shown.toStdString();
}

// Long amounts must fit without the box growing: the font gives way instead, and it has to return
// to 16 pixels once a short amount follows.
TEST_F(ResultFormTest, LargeAmountsShowWholeAndEverydayOnesKeepTheWindowsSize)
{
    // One bet in class 6 and one in class 3: 1,000,000 + 2,147,483,647.
    storeBets({ bet(1, 2, 3, 4, 5, 6), bet(1, 2, 3, 20, 21, 22) });
    TResultForm form(db, nullptr);
    child<QLineEdit>(&form, "g6")->setText("1,000,000");
    child<QLineEdit>(&form, "g3")->setText("2,147,483,647");
    form.checkDraw(kDraw);
    form.recalculate();
    showActive(form);
    // This sum is already above 2,147,483,647, the largest 32-bit value, so it also shows that the
    // total is added up in 64 bits.
    EXPECT_EQ(text(&form, "totalAmount"), "2,148,483,647");
    const int everydaySize = child<QLineEdit>(&form, "a6")->font().pixelSize();
    EXPECT_EQ(everydaySize, 16);
    for (const char* name : { "g3", "a3", "totalAmount" })
        expectShownWhole(child<QLineEdit>(&form, name), text(&form, name));

    // The largest the 64-bit sums can hold, and the lowest.
    for (const char* name : { "a3", "totalAmount" }) {
        // Set straight into the box, as no dividend and count in this test would produce such an
        // amount. The lowest value below is one character longer because of its sign.
        expectShownWhole(child<QLineEdit>(&form, name), QStringLiteral("9,223,372,036,854,775,807"));
        expectShownWhole(child<QLineEdit>(&form, name), QStringLiteral("-9,223,372,036,854,775,808"));
    }
    // Back to an everyday amount, back to the everyday size.
    child<QLineEdit>(&form, "a3")->setText("5,000");
    EXPECT_EQ(child<QLineEdit>(&form, "a3")->font().pixelSize(), everydaySize);
    // The width hasn't moved, so the room came from the font and not from the layout.
    EXPECT_EQ(child<QLineEdit>(&form, "a3")->width(), 100);
    // The draw number box holds the largest draw number.
    expectShownWhole(form.noEdit(), QStringLiteral("2147483647"));
}

// The three bets hold 1, 2, 3, then 4, 5, 6, then 1, 5, 6, so all are in class 3. 3 ×
// 2,147,483,647 is 6,442,450,941; a 32-bit product would wrap to 2,147,483,645.
TEST_F(ResultFormTest, LargeDividendTimesCountStaysExact)
{
    storeBets({ bet(1, 2, 3, 20, 21, 22), bet(4, 5, 6, 20, 21, 22), bet(1, 5, 6, 20, 21, 22) });
    TResultForm form(db, nullptr);
    child<QLineEdit>(&form, "g3")->setText("2,147,483,647");
    form.checkDraw(kDraw);
    form.recalculate();
    EXPECT_EQ(text(&form, "c3"), "3");
    EXPECT_EQ(text(&form, "a3"), "6,442,450,941");
    EXPECT_EQ(text(&form, "totalAmount"), "6,442,450,941");
}

// The label column is 80 wide for a short list and has to grow with the last bet's number, or the
// label would be cut.
TEST_F(ResultFormTest, RowLabelColumnFitsTheLastBetsNumber)
{
    TResultForm shortList(db, nullptr);
    // Stored after the window was built: checkDraw reads the table when it is called, so the ten
    // bets are still found.
    storeFixture();
    shortList.checkDraw(kDraw);
    EXPECT_EQ(child<QTableView>(&shortList, "grid")->columnWidth(ResultModel::LabelColumn), 80);

    // The last of a long list wins, so its row is shown at the threshold.
    BetTable(db).append(std::vector<MarkRecord>(593967 - std::size(kFixture), bet(1, 2, 3, 4, 5, 6)));
    db.commit();
    TResultForm form(db, nullptr);
    ASSERT_TRUE(form.checkDraw(kDraw));
    // The row index isn't the bet number less one. Five of the first ten bets fall below the
    // threshold, so the 593,967 bets give 593,962 rows and the last index is 593,961.
    const int last = form.resultModel()->rowCount() - 1;
    ASSERT_EQ(cell(form, last, ResultModel::LabelColumn), "第 593967 注");
    auto* grid = child<QTableView>(&form, "grid");
    // The cell's text starts a pixel in from its left edge.
    EXPECT_GE(grid->columnWidth(ResultModel::LabelColumn),
              1 + grid->fontMetrics().horizontalAdvance(QStringLiteral("第 593967 注")));
}

// The main window's draw number feeds the check; its box, too, must show the
// largest draw number the register holds, in the same row as before.
class DrawNumberBoxTest : public TempFolderTest { };

// Uses the plain folder fixture, so the window gets a database that this test has neither opened
// nor filled.
TEST_F(DrawNumberBoxTest, TheMainWindowsShowsTheLargestDrawNumberWhole)
{
    orvelDatabase db;
    TMarkSixForm form(db);
    // Shown before measuring, because the geometry below is final only once the layout has run.
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    auto* no = child<QLineEdit>(&form, "no");
    expectShownWhole(no, QString::number(kLastDrawNo));
    const QRect before = child<QLabel>(&form, "Label2")->geometry();
    const QRect after = child<QLabel>(&form, "Label3")->geometry();
    // The box must keep between its two neighbours: widening it for ten digits may not push it
    // under either label.
    EXPECT_LT(before.right(), no->x());
    EXPECT_LT(no->geometry().right(), after.left());
    // Dividing by 10 compares bands of ten pixels, so a small difference in height between the
    // label and the box is allowed as long as both are in the same band.
    EXPECT_EQ(before.y() / 10, no->y() / 10) << "still in the top row";
}

// Recalculation prices the classes in order and stops at the first dividend it can't read. Classes
// before it get new figures; the bad class, those after it and the total keep their old ones.
TEST_F(ResultFormTest, BadDividendStopsAtItsClassAndKeepsTheRest)
{
    storeFixture();
    TResultForm form(db, nullptr);
    for (const char* name : { "g6", "g55", "g5", "g45", "g4", "g35", "g3" })
        child<QLineEdit>(&form, name)->setText("10");
    form.checkDraw(kDraw);
    form.recalculate();
    ASSERT_EQ(boxes(&form, "a"), QStringList({ "10", "10", "0", "0", "10", "10", "10" }));
    ASSERT_EQ(text(&form, "totalAmount"), "50");

    // More bets in classes 6 and 4 (checked again, which reads them), and
    // new dividends before and after the bad box: only the classes before
    // it may change.
    storeBets({ bet(1, 2, 3, 4, 5, 6), bet(1, 2, 3, 4, 30, 31) });
    // Needed before Enter: a recalculation uses the bets the window has already read and would
    // miss the two new ones.
    ASSERT_TRUE(form.checkDraw(kDraw));
    child<QLineEdit>(&form, "g6")->setText("100");
    child<QLineEdit>(&form, "g55")->setText("200");
    child<QLineEdit>(&form, "g4")->setText("400");
    showActive(form);
    typeInto(&form, "g5", "99999999999");
    QString message;
    // Set up before the key press, because the notice is modal and pressEnter doesn't return until
    // it has been answered.
    auto seen = answerYesNo(Qt::Key_Return, &message);
    pressEnter(&form, "g5");
    EXPECT_TRUE(*seen) << "the program's own notice, not Qt's message box";
    EXPECT_EQ(message, QStringLiteral("5個字的每注派彩「99999999999」太大, 上限為 2,147,483,647."));

    EXPECT_EQ(boxes(&form, "c"), QStringList({ "2", "1", "0", "0", "1", "1", "1" }));
    // Class 6 now has two bets at 100, so 200, and class 5.5 has one at 200. Class 4 also has two
    // bets and a new dividend of 400, but it comes after the bad class 5, so it still shows 1 bet
    // and 10.
    EXPECT_EQ(boxes(&form, "a"), QStringList({ "200", "200", "0", "0", "10", "10", "10" }));
    EXPECT_EQ(text(&form, "totalAmount"), "50");
    // The grid and the row count were complete before the prices.
    EXPECT_EQ(text(&form, "total"), "7");
    EXPECT_EQ(form.resultModel()->rowCount(), 7);
    // The focus did not move on: the window gives it back to the bad box.
    EXPECT_EQ(form.focusWidget(), child<QWidget>(&form, "g5"));
}

// A dividend as it reaches the box of class 6 (one bet of the fixture is
// in it, so its amount is the dividend read): whatever arrives stays in the
// box, full-width digits and signs as their plain forms; it is judged on
// leaving the box and at Enter, and either read exactly or refused with
// its reason, the box as it was.
struct DividendEntry {
    // Also becomes the test's name, so it must be unique in the table and made of plain letters,
    // digits and blanks.
    const char* name;
    // The route matters because key presses, the clipboard and an input method reach a line edit
    // by different ways.
    TextEntry how;
    // UTF-8, like the two texts below it, and turned into a QString where it is used.
    const char* entered;
    const char* shown; // the box once it came in
    const char* read; // the box and the amount after Enter; nullptr when refused
};

// The first six are read, the rest refused. Leading blanks are dropped and a minus sign is
// accepted, but a blank between digits is refused, as is any decimal point, even where the digits
// without it would make a valid number.
const DividendEntry kDividendEntries[] = {
    { "whole typed", TextEntry::Typed, "2500", "2500", "2,500" },
    { "separators pasted", TextEntry::Pasted, "1,000,000", "1,000,000", "1,000,000" },
    { "leading blanks pasted", TextEntry::Pasted, "  500", "  500", "500" },
    { "negative typed", TextEntry::Typed, "-5", "-5", "-5" },
    { "full width from the input method", TextEntry::InputMethod, "１２３", "123", "123" },
    { "full width typed", TextEntry::Typed, "１，２３４", "1,234", "1,234" },
    { "one decimal typed", TextEntry::Typed, "1.5", "1.5", nullptr },
    { "two decimals typed", TextEntry::Typed, "2,500.50", "2,500.50", nullptr },
    { "two decimals pasted", TextEntry::Pasted, "319,882.50", "319,882.50", nullptr },
    { "three decimals pasted", TextEntry::Pasted, "1.234", "1.234", nullptr },
    { "full width point from the input method", TextEntry::InputMethod, "２．５", "2.5", nullptr },
    { "negative with a decimal typed", TextEntry::Typed, "-0.5", "-0.5", nullptr },
    { "words from the input method", TextEntry::InputMethod, "一千", "一千", nullptr },
    { "ten thousands from the input method", TextEntry::InputMethod, "1.5萬", "1.5萬", nullptr },
    { "letters typed", TextEntry::Typed, "12a", "12a", nullptr },
    { "inner blank typed", TextEntry::Typed, "1 000", "1 000", nullptr },
};

// The test framework finds this by its name and uses it to print the parameter in its messages, in
// place of a dump of the struct's bytes.
void PrintTo(const DividendEntry& c, std::ostream* os)
{
    *os << c.name;
}

// Adds the parameter to the ordinary fixture, so the database setup and the box helpers stay the
// same.
class DividendBoxEntry : public ResultFormTest, public ::testing::WithParamInterface<DividendEntry> { };

// Takes one entry through four stages: it comes in, the box is left, Enter is pressed, and a good
// value replaces it. Read and refused entries share the stages and differ in what is expected at
// each.
TEST_P(DividendBoxEntry, IsReadExactlyOrRefusedAsItStands)
{
    const DividendEntry& c = GetParam();
    storeFixture();
    TResultForm form(db, nullptr);
    form.checkDraw(kDraw);
    form.recalculate();
    showActive(form);
    auto* g6 = child<QLineEdit>(&form, "g6");
    const QString shown = QString::fromUtf8(c.shown);
    // Built from the text as shown, not as entered: full-width "２．５" is quoted in the refusal as
    // "2.5".
    const QString refusal = QStringLiteral("6個字的每注派彩「%1」不是整數.").arg(shown);

    enterText(g6, c.how, QString::fromUtf8(c.entered));
    EXPECT_EQ(g6->text(), shown) << "nothing that came in is dropped";
    // While the text is being entered there is no judgement yet, so no reason may appear even for
    // a bad entry.
    EXPECT_EQ(shownDividendNote(form), "");

    // Leaving the box judges it without a notice: the amount format, or
    // the reason under the boxes and the text as it stands.
    child<QLineEdit>(&form, "g55")->setFocus();
    EXPECT_EQ(g6->text(), c.read ? QString::fromUtf8(c.read) : shown);
    EXPECT_EQ(shownDividendNote(form), c.read ? QString() : refusal);
    EXPECT_EQ(text(&form, "a6"), "0") << "leaving a box prices nothing";

    // Enter reads it or names it in the notice and keeps the focus there.
    g6->setFocus();
    QString message;
    // Passing nullptr says that no notice is expected; passing the address both expects one and
    // collects its text.
    EXPECT_TRUE(pressEnterIn(g6, c.read ? nullptr : &message));
    if (c.read) {
        EXPECT_EQ(g6->text(), QString::fromUtf8(c.read));
        // Class 6 has one bet, so the amount is the dividend itself, even for -5.
        EXPECT_EQ(text(&form, "a6"), QString::fromUtf8(c.read));
        EXPECT_EQ(form.focusWidget(), child<QWidget>(&form, "g55"));
    } else {
        EXPECT_EQ(message, refusal);
        EXPECT_EQ(g6->text(), shown);
        EXPECT_EQ(text(&form, "a6"), "0");
        EXPECT_EQ(text(&form, "totalAmount"), "0");
        EXPECT_EQ(form.focusWidget(), g6);
        EXPECT_EQ(shownDividendNote(form), refusal);
    }

    // Mended, the reason goes.
    enterText(g6, TextEntry::Typed, QStringLiteral("7"));
    // The 7 is multiplied by that one bet, and the same Enter has to clear the reason a refused
    // entry left under the boxes.
    pressEnter(&form, "g6");
    EXPECT_EQ(text(&form, "a6"), "7");
    EXPECT_EQ(shownDividendNote(form), "");
}

INSTANTIATE_TEST_SUITE_P(Entries, DividendBoxEntry, ::testing::ValuesIn(kDividendEntries),
                         [](const auto& info) {
                             std::string name;
                             // Parameter names may hold letters, digits and underscores but no
                             // blanks, so "whole typed" turns into "whole_typed".
                             for (const char* p = info.param.name; *p; ++p)
                                 name += *p == ' ' ? '_' : *p;
                             return name;
                         });

// A number not drawn yet comes as 0. No bet holds a 0, so it hits nothing, and with the special at
// 0 no bet can get the extra half.
TEST_F(ResultFormTest, DrawWithMissingNumbersChecksZerosAsNoHit)
{
    storeFixture();
    TResultForm form(db, nullptr);
    form.checkDraw(drawnNumbers(1, 2, 3, 0, 0, 0, 0));
    // With all ten rows on view, row 6 below is bet 7.
    setThreshold(form, 0);
    EXPECT_EQ(text(&form, "m4"), "0");
    EXPECT_EQ(text(&form, "s"), "0");
    for (int r = 0; r < form.resultModel()->rowCount(); ++r)
        EXPECT_FALSE(cell(form, r, ResultModel::HitsColumn).contains(".5")) << r;
    EXPECT_EQ(cell(form, 6, ResultModel::HitsColumn), "3 個字"); // bet 7: 1..6
    // The marker of the bet's fourth number, 4, which isn't among the numbers drawn here and so
    // isn't marked as a hit.
    EXPECT_EQ(cell(form, 6, ResultModel::FirstMarkerColumn + 3), "0");
    // Bets 2, 7, 8, 9 and 10 all hold 1, 2 and 3 and drop to class 3. Bet 2 loses its half because
    // 7 is no longer the special.
    EXPECT_EQ(boxes(&form, "c"), QStringList({ "0", "0", "0", "0", "0", "0", "5" }));
}

// ---------------------------------------------------------------- the run

class DrawCheckRunTest : public ResultFormTest {
protected:
    // Edits the one record that SetUp stored. g4 gets 7 whatever is passed in, and g55, g5 and g45
    // keep what they had, which is 0 after SetUp. The commit leaves no change pending when the
    // check starts.
    void setDividends(std::int32_t g6, std::int32_t g35, std::int32_t g3)
    {
        orvelCursor<Config> c(db, CursorType::forUpdate);
        ASSERT_EQ(c.select(), 1u);
        c->g6 = g6;
        c->g35 = g35;
        c->g3 = g3;
        c->g4 = 7;
        c.update();
        db.commit();
    }
    // Reads the record anew, so it gives what was stored and not what a window still holds. EXPECT
    // rather than ASSERT, because the function returns a value.
    Config config()
    {
        orvelCursor<Config> c(db);
        EXPECT_EQ(c.select(), 1u);
        return c.get();
    }
};

// The whole run: the dividends are loaded and priced before the window is shown, and stored when
// it closes, whether by the button or by Esc.
TEST_F(DrawCheckRunTest, LoadsTheDividendsAndStoresThemHoweverTheWindowCloses)
{
    storeFixture();
    setDividends(1000000, 1234, 50);
    const QDateTime date(QDate(2024, 3, 5), QTime(20, 30));

    QStringList loaded, amounts;
    QString shownDate, shownNo;
    // Registered beforehand, because runDrawCheck doesn't return until its window is closed. The
    // callback must close it, and what it captures by reference is still alive then.
    answerNextModal([&](QWidget* w) {
        loaded = boxes(w, "g");
        amounts = boxes(w, "a");
        shownDate = child<QDateTimeEdit>(w, "resultDate")->date().toString(Qt::ISODate);
        shownNo = text(w, "no");
        typeInto(w, "g3", "2,500");
        typeInto(w, "g55", "");
        QTest::mouseClick(child<QPushButton>(w, "BitBtn1"), Qt::LeftButton);
    });
    runDrawCheck(db, nullptr, kDraw, date, "123");

    EXPECT_EQ(loaded, QStringList({ "1,000,000", "0", "0", "0", "7", "1,234", "50" }));
    // Equal to the dividends: the classes with a bet have one each, and classes 5 and 4.5 have no
    // bets and a dividend of 0.
    EXPECT_EQ(amounts, QStringList({ "1,000,000", "0", "0", "0", "7", "1,234", "50" }));
    EXPECT_EQ(shownDate, "2024-03-05");
    EXPECT_EQ(shownNo, "123");
    Config c = config();
    EXPECT_EQ(c.g6, 1000000);
    EXPECT_EQ(c.g3, 2500) << "typed without Enter, stored at close";
    EXPECT_EQ(c.g55, 0) << "an empty box is 0";
    EXPECT_EQ(c.g35, 1234);
    // The run must end its own transaction, or later work on the same database would join it.
    EXPECT_FALSE(db.inTransaction());

    // Closed with Esc: stored all the same.
    answerNextModal([&](QWidget* w) {
        // One more than the stored 1,000,000, so that the check below can tell a new store from
        // the old value.
        typeInto(w, "g6", "1,000,001");
        QTest::keyClick(w, Qt::Key_Escape);
    });
    runDrawCheck(db, nullptr, kDraw, date, "123");
    EXPECT_EQ(config().g6, 1000001);
}

// The main window stores the record at its start; a file without one all
// the same checks with no dividends and keeps what was typed.
TEST_F(DrawCheckRunTest, AMissingConfigRecordStartsAtZeroAndIsStoredOnClosing)
{
    storeFixture();
    // Undoes what SetUp inserted, so the run finds a bets table but no Config row.
    db.forChange().exec("DELETE FROM Config");
    db.commit();
    QStringList loaded;
    answerNextModal([&](QWidget* w) {
        loaded = boxes(w, "g");
        typeInto(w, "g6", "100");
        QTest::mouseClick(child<QPushButton>(w, "BitBtn1"), Qt::LeftButton);
    });
    runDrawCheck(db, nullptr, kDraw, QDateTime::currentDateTime(), "1");

    EXPECT_EQ(loaded, QStringList({ "0", "0", "0", "0", "0", "0", "0" }));
    // Starts from the default record and is compared as a whole, so the fields that weren't typed
    // must have been stored with their defaults.
    Config expected;
    expected.g6 = 100;
    EXPECT_EQ(config(), expected);
    EXPECT_FALSE(db.inTransaction());
}

// Closing reads all the dividends first. If one is bad the window stays, shows the notice and puts
// the focus on that box, and a second close succeeds once it is mended.
TEST_F(DrawCheckRunTest, BadDividendAtCloseKeepsTheWindowOpenOnThatBox)
{
    storeFixture();
    setDividends(100, 200, 300);
    // However the window is closed, a bad box keeps it open.
    const std::function<void(QWidget*)> closings[] = {
        [](QWidget* w) { QTest::mouseClick(child<QPushButton>(w, "BitBtn1"), Qt::LeftButton); },
        [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); },
    };
    // Makes g6 999 in the first run and 1000 in the second, so the second can't pass on the value
    // the first one stored.
    int round = 0;
    for (const auto& close : closings) {
        QString message;
        bool stillOpen = false;
        QWidget* focused = nullptr;
        QWidget* badBox = nullptr;
        // Two callbacks because two modal windows open, one inside the other: the notice appears
        // during close(w), while the first callback is still running.
        answerModalChain({
            [&](QWidget* w) {
                typeInto(w, "g6", QString::number(999 + round));
                typeInto(w, "g4", "3000000000");
                // Moves the focus off the bad box, so finding it on g4 afterwards shows that the
                // window put it there.
                child<QLineEdit>(w, "g3")->setFocus();
                close(w); // the notice below is answered meanwhile
                stillOpen = w->isVisible();
                // Taken before typeInto, which would itself set the focus to g4 and make the
                // comparison pass regardless.
                focused = w->focusWidget();
                badBox = child<QWidget>(w, "g4");
                // The box has to be mended before the next close, or the window would stay open
                // and runDrawCheck wouldn't return.
                typeInto(w, "g4", "12");
                close(w);
            },
            [&](QWidget* notice) {
                // Without the label the message stays empty, and the comparison after the run
                // fails instead of the callback crashing.
                if (auto* msg = notice->findChild<QLabel*>(QStringLiteral("msg")))
                    message = msg->text();
                QTest::keyClick(notice, Qt::Key_Return);
            },
        });
        runDrawCheck(db, nullptr, kDraw, QDateTime::currentDateTime(), "1");
        EXPECT_EQ(message, QStringLiteral("4個字的每注派彩「3000000000」太大, 上限為 2,147,483,647."))
            << round;
        EXPECT_TRUE(stillOpen) << round;
        EXPECT_EQ(focused, badBox) << round;
        const Config c = config();
        EXPECT_EQ(c.g6, 999 + round) << "nothing typed was lost";
        EXPECT_EQ(c.g4, 12);
        // Visited but not changed, so it keeps the 300 set at the start.
        EXPECT_EQ(c.g3, 300);
        ++round;
    }
}

// The point reaches the box, so a dividend with cents is refused at close
// in the class's words and never stored with its digits run together; the
// next check offers what was stored once mended.
TEST_F(DrawCheckRunTest, ADividendWithCentsIsRefusedAtCloseNotRunTogether)
{
    storeFixture();
    setDividends(100, 200, 300);
    QString message, kept;
    bool stillOpen = false;
    bool focused = false;
    answerModalChain({
        [&](QWidget* w) {
            typeInto(w, "g5", "2,500.50");
            // Returns after the notice has been answered by the second callback, so the lines
            // below see the window as the refusal left it.
            QTest::mouseClick(child<QPushButton>(w, "BitBtn1"), Qt::LeftButton);
            stillOpen = w->isVisible();
            focused = w->focusWidget() == child<QWidget>(w, "g5");
            // Read before the correction is typed, to show that the refused text stayed as it was
            // entered.
            kept = text(w, "g5");
            typeInto(w, "g5", "2,500");
            QTest::mouseClick(child<QPushButton>(w, "BitBtn1"), Qt::LeftButton);
        },
        [&](QWidget* notice) {
            if (auto* msg = notice->findChild<QLabel*>(QStringLiteral("msg")))
                message = msg->text();
            QTest::keyClick(notice, Qt::Key_Escape);
        },
    });
    runDrawCheck(db, nullptr, kDraw, QDateTime::currentDateTime(), "1");
    EXPECT_EQ(message, QStringLiteral("5個字的每注派彩「2,500.50」不是整數."));
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(focused);
    EXPECT_EQ(kept, "2,500.50");
    // 2500, the mended value. Had the point been dropped, 2,500.50 would have become 250050.
    EXPECT_EQ(config().g5, 2500);

    QString offered;
    // A second run on the same database, to see that the stored value comes back into the box with
    // its comma. Esc closes it without further typing.
    answerNextModal([&](QWidget* w) {
        offered = text(w, "g5");
        QTest::keyClick(w, Qt::Key_Escape);
    });
    runDrawCheck(db, nullptr, kDraw, QDateTime::currentDateTime(), "1");
    EXPECT_EQ(offered, "2,500");
}

// With no bets the run still opens the window and still loads and stores the dividends; just the
// check itself has no effect on the boxes.
TEST_F(DrawCheckRunTest, NoBetsShowsTheWindowUntouched)
{
    setDividends(10, 20, 30);
    QStringList draws, counts;
    QString totalAmount;
    answerNextModal([&](QWidget* w) {
        for (const char* name : { "m1", "m2", "m3", "m4", "m5", "m6", "s" })
            draws << text(w, name);
        counts = boxes(w, "c");
        totalAmount = text(w, "totalAmount");
        typeInto(w, "g6", "11"); // the dividends are stored at close all the same
        QTest::mouseClick(child<QPushButton>(w, "BitBtn1"), Qt::LeftButton);
    });
    runDrawCheck(db, nullptr, kDraw, QDateTime::currentDateTime(), "1");
    // The boxes keep their starting 99 although kDraw was given, as in the test of the fresh
    // window.
    EXPECT_EQ(draws, QStringList(7, "99"));
    EXPECT_EQ(counts, QStringList(7, "0"));
    EXPECT_EQ(totalAmount, "0");
    EXPECT_EQ(config().g6, 11);
    // Not typed over, so the loaded value must go back unchanged: storing g6 may not reset the
    // others.
    EXPECT_EQ(config().g35, 20);
}

} // namespace
