#include "AwardListModel.h"
#include "AwardTable.h"
#include "TAnalysisForm.h"
#include "TSelectNumberForm.h"
#include "TestSupport.h"
#include "orvelCursor.h"
#include "orvelDatabase.h"

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

Award award(int no, std::array<int, 7> n)
{
    Award a;
    a.no = static_cast<std::int16_t>(no);
    a.m1 = static_cast<std::int8_t>(n[0]);
    a.m2 = static_cast<std::int8_t>(n[1]);
    a.m3 = static_cast<std::int8_t>(n[2]);
    a.m4 = static_cast<std::int8_t>(n[3]);
    a.m5 = static_cast<std::int8_t>(n[4]);
    a.m6 = static_cast<std::int8_t>(n[5]);
    a.special = static_cast<std::int8_t>(n[6]);
    return a;
}

// Draw n has the numbers n .. n + 5 and special n + 6 (kept within 1..50).
Award plainDraw(int no)
{
    const int base = (no - 1) % 40 + 1;
    return award(no, {base, base + 1, base + 2, base + 3, base + 4, base + 5, base + 6});
}

class RegisterTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        ASSERT_TRUE(db.open("Pelorin"));
    }
    void storeDraws(std::initializer_list<Award> draws)
    {
        for (const Award& a : draws)
            insert(db, a);
        db.commit();
    }
    void storeDrawsNumbered(int from, int to)
    {
        for (int no = from; no <= to; ++no)
            insert(db, plainDraw(no));
        db.commit();
    }
    std::vector<int> storedNumbers()
    {
        std::vector<int> out;
        for (const StoredAward& a : AwardTable(db).loadByNo())
            out.push_back(a.award.no);
        return out;
    }
    static QStringList labels(TAnalysisForm& form)
    {
        QStringList out;
        for (int r = 0; r < form.drawModel()->rowCount(); ++r)
            out << form.drawModel()->index(r, AwardListModel::LabelColumn).data().toString();
        return out;
    }
    static QString status(TAnalysisForm& form) { return child<QLabel>(&form, "StatusBar1Panel0")->text(); }
    static void selectRows(TAnalysisForm& form, int top, int bottom)
    {
        // The current row first: setting it selects that row alone.
        form.markGrid()->setCurrentIndex(form.drawModel()->index(top, 0));
        const QItemSelection run(form.drawModel()->index(top, 0),
                                 form.drawModel()->index(bottom, AwardListModel::ColumnCount - 1));
        form.markGrid()->selectionModel()->select(run, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // Presses "加期", reads the offered draw number, types the draw and
    // presses OK (or cancels when `draw` is empty).
    QString addThroughPicker(TAnalysisForm& form, std::optional<Award> draw)
    {
        QString offered;
        auto seen = answerNextModal([&offered, draw](QWidget* dialog) {
            auto* picker = qobject_cast<TSelectNumberForm*>(dialog);
            ASSERT_NE(picker, nullptr);
            offered = picker->box(NumberPicker::Box::no)->text();
            if (!draw) {
                picker->reject();
                return;
            }
            const std::array<int, 7> n = AwardListModel::numbersOf(*draw);
            picker->box(NumberPicker::Box::no)->setText(QString::number(draw->no));
            const NumberPicker::Box boxes[] = {NumberPicker::Box::m1, NumberPicker::Box::m2, NumberPicker::Box::m3,
                                               NumberPicker::Box::m4, NumberPicker::Box::m5, NumberPicker::Box::m6,
                                               NumberPicker::Box::special};
            for (std::size_t i = 0; i < 7; ++i)
                picker->box(boxes[i])->setText(QString::number(n[i]));
            QTest::mouseClick(picker->okButton(), Qt::LeftButton);
        });
        QTest::mouseClick(child<QPushButton>(&form, "addButton"), Qt::LeftButton);
        EXPECT_TRUE(*seen);
        return offered;
    }
    // Presses "減期" and answers the question with `key`; returns it.
    QString deleteAnswering(TAnalysisForm& form, Qt::Key key)
    {
        QString question;
        auto seen = answerYesNo(key, &question);
        QTest::mouseClick(child<QPushButton>(&form, "deleteButton"), Qt::LeftButton);
        EXPECT_TRUE(*seen);
        return question;
    }

    orvelDatabase db;
};

TEST_F(RegisterTest, EmptyRegisterOffersDrawOneAndCannotDelete)
{
    TAnalysisForm form(db, nullptr);
    QAbstractItemModelTester tester(form.drawModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(form.windowTitle(), "過往中獎號碼分析");
    EXPECT_EQ(form.size(), QSize(800, 600));
    const QStringList captions{"期數", "第 1 個", "第 2 個", "第 3 個", "第 4 個", "第 5 個", "第 6 個", "特別號碼"};
    ASSERT_EQ(form.drawModel()->columnCount(), 8);
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(form.drawModel()->headerData(c, Qt::Horizontal).toString(), captions[c]);
    EXPECT_EQ(status(form), "總期數: 0");
    EXPECT_FALSE(child<QPushButton>(&form, "deleteButton")->isEnabled());
    // The bar holds the buttons in their order, left to right.
    const char* order[] = {"addButton", "deleteButton", "queryButton", "selectedCheck",
                           "saveButton", "print",       "helpButton",  "exitButton"};
    int lastX = -1;
    form.show();
    for (const char* name : order) {
        auto* b = child<QPushButton>(&form, name);
        ASSERT_NE(b, nullptr);
        EXPECT_GT(b->x(), lastX) << name;
        lastX = b->x();
    }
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
    const Award five = award(5, {30, 2, 17, 44, 9, 1, 50});
    EXPECT_EQ(addThroughPicker(form, five), "11");
    const QStringList expected{"第 1 期", "第 2 期", "第 3 期", "第 4 期", "第 5 期", "第 5 期",
                               "第 6 期", "第 7 期", "第 8 期", "第 9 期", "第 10 期"};
    EXPECT_EQ(labels(form), expected);
    // The new draw comes after the stored draw 5 and is the selected row.
    EXPECT_EQ(form.drawModel()->drawAt(5).award, five);
    EXPECT_EQ(form.markGrid()->currentIndex().row(), 5);
    const QStringList cells{"第 5 期", "30", "2", "17", "44", "9", "1", "50"};
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(form.drawModel()->index(5, c).data().toString(), cells[c]);
    EXPECT_EQ(status(form), "總期數: 11");

    // Committed at once: another connection sees it.
    orvelDatabase other;
    ASSERT_TRUE(other.open("Pelorin"));
    EXPECT_EQ(AwardTable(other).loadByNo().size(), 11u);

    EXPECT_EQ(addThroughPicker(form, std::nullopt), "11");
}

TEST_F(RegisterTest, DeletingARunRemovesExactlyThoseDraws)
{
    storeDrawsNumbered(1, 10);
    storeDraws({plainDraw(4)}); // a second draw 4, listed beside the first
    TAnalysisForm form(db, nullptr);
    EXPECT_EQ(labels(form).mid(3, 2), QStringList({"第 4 期", "第 4 期"}));

    selectRows(form, 2, 4); // draws 3, 4 and the first 4
    const RecordId secondFour = form.drawModel()->drawAt(4).id;
    EXPECT_EQ(deleteAnswering(form, Qt::Key_N), "刪除第 3 期至第 4 期?");
    EXPECT_EQ(storedNumbers().size(), 11u);

    selectRows(form, 2, 4);
    deleteAnswering(form, Qt::Key_Y);
    EXPECT_EQ(storedNumbers(), std::vector<int>({1, 2, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(form.drawModel()->rowOfId(secondFour), -1);
    EXPECT_EQ(status(form), "總期數: 8");

    selectRows(form, 7, 7);
    EXPECT_EQ(deleteAnswering(form, Qt::Key_Y), "刪除第 10 期?");
    EXPECT_EQ(storedNumbers(), std::vector<int>({1, 2, 5, 6, 7, 8, 9}));
    // Nothing left pending: the deletion was committed.
    orvelDatabase other;
    ASSERT_TRUE(other.open("Pelorin"));
    EXPECT_EQ(AwardTable(other).loadByNo().size(), 7u);
}

TEST_F(RegisterTest, DeletingEveryDrawKeepsTheNextNumber)
{
    storeDrawsNumbered(1, 10);
    storeDraws({plainDraw(25)});
    TAnalysisForm form(db, nullptr);
    selectRows(form, 0, 10);
    EXPECT_EQ(deleteAnswering(form, Qt::Key_Y), "刪除第 1 期至第 25 期?");
    EXPECT_TRUE(storedNumbers().empty());
    EXPECT_EQ(form.drawModel()->rowCount(), 0);
    EXPECT_EQ(status(form), "總期數: 0");
    EXPECT_FALSE(child<QPushButton>(&form, "deleteButton")->isEnabled());
    EXPECT_EQ(addThroughPicker(form, std::nullopt), "26");
}

TEST_F(RegisterTest, ListOutOfStepWithTheTableDeletesNothing)
{
    storeDrawsNumbered(1, 6);
    TAnalysisForm form(db, nullptr);
    // Another draw arrives behind the window's back and shifts the rows.
    storeDraws({plainDraw(0)});
    selectRows(form, 1, 2);
    QString notice;
    answerModalChain({[](QWidget* q) { QTest::keyClick(q, Qt::Key_Y); },
                      [&notice](QWidget* n) {
                          notice = child<QLabel>(n, "msg")->text();
                          QTest::keyClick(n, Qt::Key_Y);
                      }});
    QTest::mouseClick(child<QPushButton>(&form, "deleteButton"), Qt::LeftButton);
    EXPECT_FALSE(notice.isEmpty());
    EXPECT_EQ(storedNumbers(), std::vector<int>({0, 1, 2, 3, 4, 5, 6}));
    // The list was reloaded and now matches the table.
    EXPECT_EQ(form.drawModel()->rowCount(), 7);
}

} // namespace
