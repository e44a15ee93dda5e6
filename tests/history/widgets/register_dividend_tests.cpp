// SPDX-License-Identifier: GPL-3.0-or-later
// The date and dividends of past draws in the register: typed in "派彩",
// shown in the grid, kept across a restart, and written by "存入記錄" from
// the check window.
#include "AwardDividends.h"
#include "AwardListModel.h"
#include "AwardTable.h"
#include "DrawCheckRun.h"
#include "DrawFixtures.h"
#include "RecordBuilders.h"
#include "TAnalysisForm.h"
#include "TDividendForm.h"
#include "TResultForm.h"
#include "TestSupport.h"
#include "orvelCursor.h"
#include "orvelDatabase.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <optional>

namespace {

constexpr std::size_t kClasses = kPrizeClassCount;

DateTime at(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(21, 30)).toSecsSinceEpoch();
}

class DividendTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        ASSERT_TRUE(db.open("Pelorin"));
    }
    void store(std::initializer_list<Award> draws)
    {
        for (const Award& a : draws)
            insert(db, a);
        db.commit();
    }
    std::vector<Award> stored() { return AwardTable(db).loadAll(); }
    // One bet, so that the check window fills its grid and draw boxes.
    void storeBetsForCheck() { insert(db, MarkRecord { 3, 5, 12, 20, 33, 41 }); }
    static void selectRow(TAnalysisForm& form, int row)
    {
        form.markGrid()->setCurrentIndex(form.drawModel()->index(row, 0));
        form.markGrid()->selectionModel()->select(
            form.drawModel()->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    static QStringList rowTexts(TAnalysisForm& form, int row)
    {
        QStringList out;
        for (int c = AwardListModel::DateColumn; c < AwardListModel::ColumnCount; ++c)
            out << form.drawModel()->index(row, c).data().toString();
        return out;
    }
    // Presses "派彩", lets `act` fill the dialog, and waits for it.
    void typeDividends(TAnalysisForm& form, std::function<void(TDividendForm&)> act)
    {
        auto seen = answerNextModal([act](QWidget* w) {
            auto* dialog = qobject_cast<TDividendForm*>(w);
            ASSERT_NE(dialog, nullptr);
            act(*dialog);
        });
        QTest::mouseClick(child<QPushButton>(&form, "dividendButton"), Qt::LeftButton);
        EXPECT_TRUE(*seen);
    }

    orvelDatabase db;
};

TEST_F(DividendTest, TypedDividendsShowInTheGridAndSurviveARestart)
{
    store({ draw(1, 1, 2, 3, 4, 5, 6, 7), draw(2, 11, 12, 13, 14, 15, 16, 17) });
    {
        TAnalysisForm form(db, nullptr);
        QAbstractItemModelTester tester(form.drawModel(),
                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
        form.show();
        EXPECT_EQ(rowTexts(form, 1), QStringList(8, QString())) << "nothing known yet shows empty, not 0";
        selectRow(form, 1);
        typeDividends(form, [](TDividendForm& d) {
            // A draw without a date offers today's, switched off.
            EXPECT_FALSE(d.dateKnownBox()->isChecked());
            EXPECT_FALSE(d.dateEdit()->isEnabled());
            for (PrizeClass c : kPrizeClasses)
                EXPECT_EQ(d.dividendBox(c)->text(), QString()) << "unknown is an empty box";
            d.dateKnownBox()->setChecked(true);
            d.dateEdit()->setDateTime(QDateTime(QDate(2024, 1, 4), QTime(21, 30)));
            // Typed with and without commas; Enter shows the amount format
            // and moves on, as in the check window.
            QTest::keyClicks(d.dividendBox(PrizeClass::Six), QStringLiteral("12345678"));
            QTest::keyClick(d.dividendBox(PrizeClass::Six), Qt::Key_Return);
            EXPECT_EQ(d.dividendBox(PrizeClass::Six)->text(), "12,345,678");
            EXPECT_EQ(d.focusWidget(), d.dividendBox(PrizeClass::FiveSpecial));
            EXPECT_TRUE(d.isVisible()) << "Enter never closes the dialog";
            d.dividendBox(PrizeClass::Four)->setText(QStringLiteral("1,280"));
            d.dividendBox(PrizeClass::Three)->setText(QStringLiteral("40"));
            QTest::mouseClick(child<QPushButton>(&d, "okButton"), Qt::LeftButton);
        });
        // Shown at once, committed at once, the row still selected.
        EXPECT_EQ(rowTexts(form, 1),
                  QStringList({ QLocale().toString(QDate(2024, 1, 4), QLocale::ShortFormat), "12,345,678", "",
                                "", "", "1,280", "", "40" }));
        EXPECT_EQ(
            form.drawModel()->index(1, AwardListModel::FirstDividendColumn).data(AwardListModel::ValueRole),
            QVariant(12345678));
        EXPECT_FALSE(form.drawModel()
                         ->index(1, AwardListModel::FirstDividendColumn + 1)
                         .data(AwardListModel::ValueRole)
                         .isValid());
        EXPECT_FALSE(db.inTransaction());
        EXPECT_EQ(form.markGrid()->currentIndex().row(), 1);
        EXPECT_EQ(rowTexts(form, 0), QStringList(8, QString())) << "the other draw is untouched";

        // Opening it again shows what is stored; clearing a box makes the
        // dividend unknown again, switching the date off forgets it.
        selectRow(form, 1);
        typeDividends(form, [](TDividendForm& d) {
            EXPECT_TRUE(d.dateKnownBox()->isChecked());
            EXPECT_EQ(d.dateEdit()->date(), QDate(2024, 1, 4));
            EXPECT_EQ(d.dividendBox(PrizeClass::Four)->text(), "1,280");
            d.dividendBox(PrizeClass::Three)->setText(QStringLiteral("   ")); // blanks are empty too
            d.dividendBox(PrizeClass::FourSpecial)->setText(QStringLiteral("0"));
            d.dateKnownBox()->setChecked(false);
            EXPECT_FALSE(d.dateEdit()->isEnabled());
            QTest::mouseClick(child<QPushButton>(&d, "okButton"), Qt::LeftButton);
        });
    }
    db.close();

    orvelDatabase reopened;
    ASSERT_TRUE(reopened.open("Pelorin"));
    TAnalysisForm form(reopened, nullptr);
    EXPECT_EQ(rowTexts(form, 1), QStringList({ "", "12,345,678", "", "", "0", "1,280", "", "" }));
    Award expected = draw(2, 11, 12, 13, 14, 15, 16, 17);
    expected.g6 = 12345678;
    expected.g45 = 0;
    expected.g4 = 1280;
    EXPECT_EQ(form.drawModel()->drawAt(1).award, expected);
}

struct BadDividend {
    const char* name;
    PrizeClass box;
    const char* typed;
    const char* message;
};

const BadDividend kBadDividends[] = {
    { "decimal point", PrizeClass::Five, "1.5", "5個字的每注派彩「1.5」不是整數." },
    { "letters", PrizeClass::ThreeSpecial, "12a", "3.5個字的每注派彩「12a」不是整數." },
    { "beyond 32 bits", PrizeClass::Six, "3,000,000,000",
      "6個字的每注派彩「3,000,000,000」太大, 上限為 2,147,483,647." },
    { "commas only", PrizeClass::Four, ",", "4個字的每注派彩「,」不是整數." },
    { "negative", PrizeClass::FourSpecial, "-40", "4.5個字的每注派彩「-40」不能是負數." },
};

void PrintTo(const BadDividend& c, std::ostream* os)
{
    *os << c.name;
}

class DividendRefusal : public DividendTest, public ::testing::WithParamInterface<BadDividend> { };

TEST_P(DividendRefusal, KeepsTheDialogOpenWithTheFocusOnTheBox)
{
    const BadDividend& c = GetParam();
    store({ draw(5, 1, 2, 3, 4, 5, 6, 7) });
    TAnalysisForm form(db, nullptr);
    form.show();
    selectRow(form, 0);
    QString message;
    bool stillOpen = false;
    bool focused = false;
    typeDividends(form, [&](TDividendForm& d) {
        d.dividendBox(PrizeClass::Three)->setText(QStringLiteral("40")); // a good box before it is kept
        d.dividendBox(c.box)->setText(QString::fromUtf8(c.typed));
        auto seen = answerYesNo(Qt::Key_Return, &message);
        QTest::mouseClick(child<QPushButton>(&d, "okButton"), Qt::LeftButton);
        EXPECT_TRUE(*seen);
        stillOpen = d.isVisible() && d.result() != QDialog::Accepted;
        focused = d.focusWidget() == d.dividendBox(c.box);
        EXPECT_EQ(d.dividendBox(c.box)->text(), QString::fromUtf8(c.typed)) << "nothing typed is lost";
        EXPECT_EQ(d.dividendBox(PrizeClass::Three)->text(), "40");
        d.reject();
    });
    EXPECT_EQ(message, QString::fromUtf8(c.message));
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(focused);
    EXPECT_EQ(stored(), std::vector<Award>({ draw(5, 1, 2, 3, 4, 5, 6, 7) }));
}

INSTANTIATE_TEST_SUITE_P(Boxes, DividendRefusal, ::testing::ValuesIn(kBadDividends), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p)
        name += *p == ' ' ? '_' : *p;
    return name;
});

TEST_F(DividendTest, TheBoxesTakeDigitsAndCommasOnlyAndShowTheAmountFormat)
{
    TDividendForm d(draw(5, 1, 2, 3, 4, 5, 6, 7), nullptr);
    d.show();
    d.activateWindow();
    ASSERT_TRUE(makeActiveWindow(&d));
    QLineEdit* six = d.dividendBox(PrizeClass::Six);
    six->setFocus();
    QTest::keyClicks(six, QStringLiteral("1.5a-2,0003"));
    EXPECT_EQ(six->text(), "152,0003");
    QTest::keyClick(six, Qt::Key_Return);
    EXPECT_EQ(six->text(), "1,520,003");
    // Leaving the box shows the format too; an empty box stays unknown.
    QLineEdit* five = d.dividendBox(PrizeClass::Five);
    five->setFocus();
    QTest::keyClicks(five, QStringLiteral("987654"));
    d.dividendBox(PrizeClass::Three)->setFocus();
    EXPECT_EQ(five->text(), "987,654");
    EXPECT_EQ(d.dividendBox(PrizeClass::FourSpecial)->text(), QString());
    // The largest dividend shows whole.
    six->setText(QStringLiteral("2,147,483,647"));
    EXPECT_LE(six->fontMetrics().horizontalAdvance(six->text()), six->width() - 8);
    EXPECT_EQ(six->font().pixelSize(), 16) << "shown at the dialog's size, not shrunk";
}

TEST_F(DividendTest, WithoutASelectionTheButtonSaysSoAndCancelStoresNothing)
{
    store({ draw(5, 1, 2, 3, 4, 5, 6, 7) });
    TAnalysisForm form(db, nullptr);
    form.show();
    form.markGrid()->selectionModel()->clear();
    form.markGrid()->setCurrentIndex({});
    QString message;
    auto seen = answerYesNo(Qt::Key_Return, &message);
    QTest::mouseClick(child<QPushButton>(&form, "dividendButton"), Qt::LeftButton);
    EXPECT_TRUE(*seen);
    EXPECT_EQ(message, "請先選擇一期.");

    selectRow(form, 0);
    typeDividends(form, [](TDividendForm& d) {
        d.dividendBox(PrizeClass::Six)->setText(QStringLiteral("100"));
        QTest::mouseClick(child<QPushButton>(&d, "cancelButton"), Qt::LeftButton);
    });
    EXPECT_EQ(stored(), std::vector<Award>({ draw(5, 1, 2, 3, 4, 5, 6, 7) }));
}

// "存入記錄" from the check window, the window set up as the main window's
// "核對" sets it up: its draw number and date, the picked draw, the stored
// dividends in the boxes.
struct StoreCase {
    const char* name;
    std::vector<Award> before;
    const char* no;
    Draw checked;
    std::array<const char*, kClasses> boxes;
    std::optional<int> answer; // the key for the replace question, if asked
    const char* question; // expected question ("" when none)
    const char* report; // the notice after it, or the refusal
    std::vector<Award> after;
};

Award withDateAndDividends(Award a, DateTime date, AwardDividends d)
{
    return withDividends(dated(a, date), d);
}

const DateTime kCheckDate = at(2024, 1, 4);
const std::array<const char*, kClasses> kTyped { "8,000,000", "0", "", "9,600", "640", "320", "40" };
// 0 and empty in the check window are both unknown.
const AwardDividends kStoredDividends { 8000000, std::nullopt, std::nullopt, 9600, 640, 320, 40 };
const std::array<const char*, kClasses> kNothingTyped { "0", "0", "0", "0", "0", "0", "0" };
const Draw kDraw { { 3, 12, 20, 33, 41, 45 }, 7 };

const StoreCase kStoreCases[] = {
    { "new number adds a row",
      { draw(24001, 1, 2, 3, 4, 5, 6, 7), draw(24003, 1, 2, 3, 4, 5, 6, 7) },
      "24002",
      kDraw,
      kTyped,
      std::nullopt,
      "",
      "第 24002 期已存入記錄.",
      { draw(24001, 1, 2, 3, 4, 5, 6, 7),
        withDateAndDividends(draw(24002, 3, 12, 20, 33, 41, 45, 7), kCheckDate, kStoredDividends),
        draw(24003, 1, 2, 3, 4, 5, 6, 7) } },
    { "same numbers in another order update date and dividends",
      { draw(24002, 45, 3, 41, 12, 33, 20, 7) },
      "24002",
      kDraw,
      kTyped,
      std::nullopt,
      "",
      "第 24002 期的日期及派彩已更新.",
      { withDateAndDividends(draw(24002, 45, 3, 41, 12, 33, 20, 7), kCheckDate, kStoredDividends) } },
    { "nothing typed stores every dividend unknown",
      { withDateAndDividends(draw(24002, 3, 12, 20, 33, 41, 45, 7), at(2023, 12, 31), kStoredDividends) },
      "24002",
      kDraw,
      kNothingTyped,
      std::nullopt,
      "",
      "第 24002 期的日期及派彩已更新.",
      { withDateAndDividends(draw(24002, 3, 12, 20, 33, 41, 45, 7), kCheckDate, {}) } },
    { "other numbers answered no keep the row",
      { draw(24002, 1, 2, 3, 4, 5, 6, 9) },
      "24002",
      kDraw,
      kTyped,
      Qt::Key_Return,
      "第 24002 期已存有 1, 2, 3, 4, 5, 6 -- 9, 核對的是 3, 12, 20, 33, 41, 45 -- 7, 取代嗎?",
      "",
      { draw(24002, 1, 2, 3, 4, 5, 6, 9) } },
    { "other numbers answered yes are replaced",
      { draw(24002, 1, 2, 3, 4, 5, 6, 9), draw(24002, 1, 2, 3, 4, 5, 8, 9) },
      "24002",
      kDraw,
      kTyped,
      Qt::Key_Y,
      "第 24002 期已存有 1, 2, 3, 4, 5, 6 -- 9, 核對的是 3, 12, 20, 33, 41, 45 -- 7, 取代嗎?",
      "第 24002 期已取代.",
      { withDateAndDividends(draw(24002, 3, 12, 20, 33, 41, 45, 7), kCheckDate, kStoredDividends),
        draw(24002, 1, 2, 3, 4, 5, 8, 9) } },
    { "same special but one main number differs is other numbers",
      { draw(24002, 3, 12, 20, 33, 41, 46, 7) },
      "24002",
      kDraw,
      kTyped,
      Qt::Key_N,
      "第 24002 期已存有 3, 12, 20, 33, 41, 46 -- 7, 核對的是 3, 12, 20, 33, 41, 45 -- 7, 取代嗎?",
      "",
      { draw(24002, 3, 12, 20, 33, 41, 46, 7) } },
    { "a draw number of 32 bits is stored",
      {},
      "2147483647",
      kDraw,
      kTyped,
      std::nullopt,
      "",
      "第 2147483647 期已存入記錄.",
      { withDateAndDividends(draw(2147483647, 3, 12, 20, 33, 41, 45, 7), kCheckDate, kStoredDividends) } },
    { "draw number 0 is refused",
      {},
      "0",
      kDraw,
      kTyped,
      std::nullopt,
      "",
      "期數必須在 1 至 2147483647 之間.",
      {} },
    { "draw number not numeric is refused",
      {},
      "24x",
      kDraw,
      kTyped,
      std::nullopt,
      "",
      "期數必須在 1 至 2147483647 之間.",
      {} },
    { "a draw without its special number is refused",
      {},
      "24002",
      Draw { { 3, 12, 20, 33, 41, 45 }, 0 },
      kTyped,
      std::nullopt,
      "",
      "攪珠結果要有六個中獎號碼及特別號碼, 才能存入記錄.",
      {} },
    { "a draw short of main numbers is refused",
      {},
      "24002",
      Draw { { 0, 12, 20, 33, 41, 45 }, 7 },
      kTyped,
      std::nullopt,
      "",
      "攪珠結果要有六個中獎號碼及特別號碼, 才能存入記錄.",
      {} },
    { "a dividend that is no whole number is refused",
      {},
      "24002",
      kDraw,
      { "8,000,000", "0", "", "9600.5", "640", "320", "40" },
      std::nullopt,
      "",
      "4.5個字的每注派彩「9600.5」不是整數.",
      {} },
    { "a negative dividend is refused",
      {},
      "24002",
      kDraw,
      { "8,000,000", "0", "", "9600", "640", "-320", "40" },
      std::nullopt,
      "",
      "3.5個字的每注派彩「-320」不能是負數.",
      {} },
};

void PrintTo(const StoreCase& c, std::ostream* os)
{
    *os << c.name;
}

class StoreDraw : public DividendTest, public ::testing::WithParamInterface<StoreCase> { };

TEST_P(StoreDraw, FromTheCheckWindow)
{
    const StoreCase& c = GetParam();
    for (const Award& a : c.before)
        insert(db, a);
    storeBetsForCheck();
    db.commit();

    TResultForm form(db, nullptr);
    form.noEdit()->setText(QString::fromUtf8(c.no));
    form.resultDateEdit()->setDateTime(QDateTime::fromSecsSinceEpoch(kCheckDate));
    for (std::size_t i = 0; i < kClasses; ++i)
        form.dividendBox(kPrizeClasses[i])->setText(QString::fromUtf8(c.boxes[i]));
    form.checkDraw(c.checked);
    form.show();

    QString question;
    QString report;
    std::vector<std::function<void(QWidget*)>> answers;
    const auto answerWith = [](int key, QString* text) {
        return [key, text](QWidget* box) {
            *text = box->findChild<QLabel*>(QStringLiteral("msg"))->text();
            QTest::keyClick(box, static_cast<Qt::Key>(key));
        };
    };
    if (c.answer)
        answers.push_back(answerWith(*c.answer, &question));
    if (*c.report)
        answers.push_back(answerWith(Qt::Key_Return, &report));
    answerModalChain(answers);
    QTest::mouseClick(child<QPushButton>(&form, "storeDrawButton"), Qt::LeftButton);

    EXPECT_EQ(question, QString::fromUtf8(c.question));
    EXPECT_EQ(report, QString::fromUtf8(c.report));
    EXPECT_EQ(stored(), c.after);
    EXPECT_FALSE(db.inTransaction());
    EXPECT_TRUE(form.isVisible()) << "the check window stays open";
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreDraw, ::testing::ValuesIn(kStoreCases), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p)
        name += *p == ' ' ? '_' : *p;
    return name;
});

// The way a player gets there: the main window's "核對" hands its draw
// number and date to the check window; a bet list need not exist.
TEST_F(DividendTest, StoredFromTheMainWindowsCheckItShowsInTheRegister)
{
    insert(db, Config {}); // as the main window's first start leaves it
    store({ draw(24001, 1, 2, 3, 4, 5, 6, 7) });
    const QDateTime date(QDate(2024, 1, 4), QTime(21, 30));
    QString report;
    answerModalChain({
        [](QWidget* w) {
            auto* form = qobject_cast<TResultForm*>(w);
            ASSERT_NE(form, nullptr);
            // Just before "列印" in the window's column of buttons.
            EXPECT_LT(child<QPushButton>(form, "storeDrawButton")->y(),
                      child<QPushButton>(form, "BitBtn2")->y());
            form->dividendBox(PrizeClass::Six)->setText(QStringLiteral("8,000,000"));
            form->dividendBox(PrizeClass::Three)->setText(QStringLiteral("40"));
            QTest::mouseClick(child<QPushButton>(form, "storeDrawButton"), Qt::LeftButton);
            form->accept();
        },
        [&report](QWidget* box) {
            report = box->findChild<QLabel*>(QStringLiteral("msg"))->text();
            QTest::keyClick(box, Qt::Key_Return);
        },
    });
    runDrawCheck(db, nullptr, kDraw, date, QStringLiteral("24002"));
    EXPECT_EQ(report, "第 24002 期已存入記錄.");

    TAnalysisForm register_(db, nullptr);
    ASSERT_EQ(register_.drawModel()->rowCount(), 2);
    EXPECT_EQ(register_.drawModel()->index(1, AwardListModel::LabelColumn).data().toString(), "第 24002 期");
    EXPECT_EQ(rowTexts(register_, 1),
              QStringList({ QLocale().toString(date.date(), QLocale::ShortFormat), "8,000,000", "", "", "",
                            "", "", "40" }));
    // The check's own dividends are kept as before, 0 for the untyped ones.
    EXPECT_EQ(storedConfig().g6, 8000000);
    EXPECT_EQ(storedConfig().g55, 0);
}

} // namespace
