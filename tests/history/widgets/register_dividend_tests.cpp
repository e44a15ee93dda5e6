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
#include "TSelectNumberForm.h"
#include "TestSupport.h"
#include "TextEntry.h"
#include "orvelCursor.h"
#include "orvelDatabase.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <optional>

namespace {

// Sizes the box arrays of the check window cases. Each such array lists its texts in the order of
// kPrizeClasses, because the store test pairs boxes[i] with kPrizeClasses[i]; a new prize class
// needs a new entry in each of them.
constexpr std::size_t kClasses = kPrizeClassCount;

// Seconds since the epoch for 21:30 local time on that day. Turning the seconds back into a
// QDateTime uses local time again, so the expected dates hold in whatever time zone the tests run.
DateTime at(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(21, 30)).toSecsSinceEpoch();
}

// Each test, and each row of a parameterised one, gets its own fixture object and so its own
// database. The forms under test work on the fixture's db, and the tests read the same db to see
// what a form stored.
class DividendTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        // The base class goes first, so that what it prepares is in place before the database is
        // opened by its bare name.
        TempFolderTest::SetUp();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a database
        // that did not open.
        ASSERT_TRUE(db.open("Pelorin"));
    }
    void store(std::initializer_list<Award> draws)
    {
        // The rows go in one by one and are committed together. A form opened afterwards starts
        // with nothing pending, so a later inTransaction() check speaks of the form's own work.
        for (const Award& a : draws)
            insert(db, a);
        db.commit();
    }
    // Loads the whole register anew at each call, through the fixture's db. A test that has to
    // show a commit as well checks inTransaction() or opens the database a second time.
    std::vector<Award> stored() { return AwardTable(db).loadAll(); }
    // One bet, so that the check window fills its grid and draw boxes.
    void storeBetsForCheck() { insert(db, MarkRecord { 3, 5, 12, 20, 33, 41 }); }
    // Sets the current row and the selected row to the same one. The explicit ClearAndSelect with
    // Rows leaves exactly this row selected, whatever setCurrentIndex selected by itself.
    static void selectRow(TAnalysisForm& form, int row)
    {
        form.markGrid()->setCurrentIndex(form.drawModel()->index(row, 0));
        form.markGrid()->selectionModel()->select(
            form.drawModel()->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // Gives eight texts: the date, then the seven dividends from class 6 down to class 3. It
    // relies on the date and dividend columns being the last ones and in that order. A cell
    // without a value gives an empty string, so a draw with nothing known compares equal to
    // QStringList(8, QString()).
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
        // The answer has to be set up before the click below, because the click returns only once
        // the dialog is closed. The lambda keeps its own copy of `act`, as it runs later, from
        // inside the dialog's event loop.
        auto seen = answerNextModal([act](QWidget* w) {
            auto* dialog = qobject_cast<TDividendForm*>(w);
            // This leaves only the lambda, not the test. It keeps a wrong window from being used
            // as a dividend dialog.
            ASSERT_NE(dialog, nullptr);
            act(*dialog);
        });
        // The dialog lives and ends within this click, so each `act` finishes by pressing OK or
        // Cancel or by rejecting the dialog. `seen` then tells whether a dialog came at all;
        // without that check the expectations inside `act` could be skipped unnoticed.
        QTest::mouseClick(child<QPushButton>(&form, "dividendButton"), Qt::LeftButton);
        EXPECT_TRUE(*seen);
    }

    // The seven number boxes of 加期's picker, in the order of a draw.
    static constexpr NumberPicker::Box kDrawBoxes[] = { NumberPicker::Box::m1,     NumberPicker::Box::m2,
                                                        NumberPicker::Box::m3,     NumberPicker::Box::m4,
                                                        NumberPicker::Box::m5,     NumberPicker::Box::m6,
                                                        NumberPicker::Box::special };
    // Types `a` into the picker's boxes, its number included, and presses OK.
    static void typeDrawAndConfirm(TSelectNumberForm& picker, const Award& a)
    {
        picker.box(NumberPicker::Box::no)->setText(QString::number(a.no));
        const std::array<int, kDrawSize> n = AwardListModel::numbersOf(a);
        // kDrawBoxes must keep the order of numbersOf(), the six main numbers and then the special
        // one. For draw(26045, 3, 12, 20, 33, 41, 45, 7) box m1 gets 3, m6 gets 45 and special
        // gets 7.
        for (std::size_t i = 0; i < n.size(); ++i)
            picker.box(kDrawBoxes[i])->setText(QString::number(n[i]));
        QTest::mouseClick(picker.okButton(), Qt::LeftButton);
    }

    // Outlives the forms, which are locals of the test bodies and are gone before the fixture is
    // destroyed.
    orvelDatabase db;
};

// Runs in two halves. The first edits draw 2 twice through the dialog and ends with the database
// closed; the second opens the same name with a new object, so what it shows can only come from
// what was stored. Draw 1 is there to show that the edit touches the selected row alone.
TEST_F(DividendTest, TypedDividendsShowInTheGridAndSurviveARestart)
{
    store({ draw(1, 1, 2, 3, 4, 5, 6, 7), draw(2, 11, 12, 13, 14, 15, 16, 17) });
    {
        TAnalysisForm form(db, nullptr);
        // Checks the model's signals and indexes whenever it changes, and aborts on the first
        // inconsistency. It is declared after the form so that it is destroyed before the model it
        // watches.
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
            // The date counts only while this box is checked. The second visit to the dialog
            // switches it off, and the draw is then stored without a date although the date box
            // still holds one.
            d.dateKnownBox()->setChecked(true);
            d.dateEdit()->setDateTime(QDateTime(QDate(2024, 1, 4), QTime(21, 30)));
            // Typed with and without commas; Enter shows the amount format
            // and moves on, as in the check window.
            QTest::keyClicks(d.dividendBox(PrizeClass::Six), QStringLiteral("12345678"));
            QTest::keyClick(d.dividendBox(PrizeClass::Six), Qt::Key_Return);
            EXPECT_EQ(d.dividendBox(PrizeClass::Six)->text(), "12,345,678");
            // Class 6 is followed by 5.5, the order of the grid's columns. focusWidget() names the
            // box the dialog would give the focus to, so this holds even when the window is not
            // the active one.
            EXPECT_EQ(d.focusWidget(), d.dividendBox(PrizeClass::FiveSpecial));
            EXPECT_TRUE(d.isVisible()) << "Enter never closes the dialog";
            // setText brings in no key and no Enter, so these two boxes are still unjudged when OK
            // is pressed. OK has to read them itself.
            d.dividendBox(PrizeClass::Four)->setText(QStringLiteral("1,280"));
            d.dividendBox(PrizeClass::Three)->setText(QStringLiteral("40"));
            QTest::mouseClick(child<QPushButton>(&d, "okButton"), Qt::LeftButton);
        });
        // Shown at once, committed at once, the row still selected.
        EXPECT_EQ(rowTexts(form, 1),
                  QStringList({ QLocale().toString(QDate(2024, 1, 4), QLocale::ShortFormat), "12,345,678", "",
                                "", "", "1,280", "", "40" }));
        // The amount is a qint64 because cents outgrow 32 bits: 12,345,678 is 1,234,567,800 cents,
        // but the largest accepted dividend, 2,147,483,647, is 214,748,364,700.
        EXPECT_EQ(
            form.drawModel()->index(1, AwardListModel::FirstDividendColumn).data(AwardListModel::ValueRole),
            QVariant::fromValue<qint64>(1'234'567'800))
            << "in cents";
        // An unknown dividend has no value rather than the value 0. That keeps it apart from a
        // known 0, which the 4.5 box is given further down.
        EXPECT_FALSE(form.drawModel()
                         ->index(1, AwardListModel::FirstDividendColumn + 1)
                         .data(AwardListModel::ValueRole)
                         .isValid());
        // Shows that the edit was committed by the time the dialog closed, and is not left waiting
        // for the form or the database to close.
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
            // In this dialog a typed 0 is a known dividend of 0 and comes back as "0" after the
            // restart. The check window differs: there 0 means unknown.
            d.dividendBox(PrizeClass::FourSpecial)->setText(QStringLiteral("0"));
            d.dateKnownBox()->setChecked(false);
            EXPECT_FALSE(d.dateEdit()->isEnabled());
            QTest::mouseClick(child<QPushButton>(&d, "okButton"), Qt::LeftButton);
        });
    }
    // The scope above has already ended the form and the model tester, so nothing uses the
    // database when it is closed.
    db.close();

    orvelDatabase reopened;
    ASSERT_TRUE(reopened.open("Pelorin"));
    TAnalysisForm form(reopened, nullptr);
    // The result of both visits: the date was switched off, class 6 was left alone, 4.5 became a
    // known 0, class 4 was left alone, and class 3 went from 40 back to unknown.
    EXPECT_EQ(rowTexts(form, 1), QStringList({ "", "12,345,678", "", "", "0", "1,280", "", "" }));
    Award expected = draw(2, 11, 12, 13, 14, 15, 16, 17);
    expected.g6 = 12'345'678_units;
    expected.g45 = 0_units;
    expected.g4 = 1'280_units;
    // Compares the whole draw, so a field the dialog should not have touched, such as a drawn
    // number, would show up here too.
    EXPECT_EQ(form.drawModel()->drawAt(1).award, expected);
}

// A table row's name as gtest takes it: words joined by "_".
std::string testName(const char* words)
{
    // gtest accepts only letters, digits and underscores in these names and wants them unique
    // within a suite. "beyond 32 bits" becomes "beyond_32_bits"; a table row named with a comma or
    // a point, or twice the same, would stop the test program at its start.
    std::string name;
    for (const char* p = words; *p; ++p)
        name += *p == ' ' ? '_' : *p;
    return name;
}

// The message is compared as a whole. It starts with the name of the class in `box` and quotes
// `typed` letter for letter, so a row that changes either has to change its message as well.
struct BadDividend {
    const char* name;
    PrizeClass box;
    const char* typed;
    const char* message;
};

// Several rows sit right beside an accepted amount. 2,147,483,647.01 is one cent above the limit,
// "12.500" has a third decimal although its value equals 12.5, and "8 000 000" has blanks inside,
// where blanks at the ends are allowed. "-0.5" guards the sign of an amount whose whole part is 0.
const BadDividend kBadDividends[] = {
    { "letters", PrizeClass::ThreeSpecial, "12a", "3.5個字的每注派彩「12a」不是金額." },
    { "words", PrizeClass::Five, "未知", "5個字的每注派彩「未知」不是金額." },
    { "beyond 32 bits", PrizeClass::Six, "3,000,000,000",
      "6個字的每注派彩「3,000,000,000」太大, 上限為 2,147,483,647." },
    { "a cent beyond the largest", PrizeClass::Six, "2,147,483,647.01",
      "6個字的每注派彩「2,147,483,647.01」太大, 上限為 2,147,483,647." },
    { "commas only", PrizeClass::Four, ",", "4個字的每注派彩「,」不是金額." },
    { "negative", PrizeClass::FourSpecial, "-40", "4.5個字的每注派彩「-40」不能是負數." },
    { "negative with decimals", PrizeClass::FourSpecial, "-0.5", "4.5個字的每注派彩「-0.5」不能是負數." },
    { "three decimals", PrizeClass::Five, "1,234.567", "5個字的每注派彩「1,234.567」的小數多於兩位." },
    { "three decimals ending in 0", PrizeClass::Five, "12.500", "5個字的每注派彩「12.500」的小數多於兩位." },
    { "two points", PrizeClass::Five, "1.2.3", "5個字的每注派彩「1.2.3」不是金額." },
    { "a point and no decimals", PrizeClass::Five, "12.", "5個字的每注派彩「12.」不是金額." },
    { "spaces inside", PrizeClass::Four, "8 000 000", "4個字的每注派彩「8 000 000」不是金額." },
};

// gtest finds this by the type's namespace and prints the row's name on a failure. Without it the
// struct would be dumped as raw bytes.
void PrintTo(const BadDividend& c, std::ostream* os)
{
    *os << c.name;
}

// WithParamInterface only adds the parameter. TestWithParam would bring a second ::testing::Test
// base beside the one the fixture already has.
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
        // Has to be waiting before OK is pressed, since the notice opens inside that click. Return
        // closes it and its text lands in `message`, which is compared after the dialog is gone.
        auto seen = answerYesNo(Qt::Key_Return, &message);
        QTest::mouseClick(child<QPushButton>(&d, "okButton"), Qt::LeftButton);
        EXPECT_TRUE(*seen);
        // Read between the notice and the reject() below, while the dialog is still in the state
        // the refusal left it in. After reject() it would be hidden in any case.
        stillOpen = d.isVisible() && d.result() != QDialog::Accepted;
        focused = d.focusWidget() == d.dividendBox(c.box);
        EXPECT_EQ(d.dividendBox(c.box)->text(), QString::fromUtf8(c.typed)) << "nothing typed is lost";
        EXPECT_EQ(d.dividendBox(PrizeClass::Three)->text(), "40");
        d.reject();
    });
    EXPECT_EQ(message, QString::fromUtf8(c.message));
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(focused);
    // One bad box stops the whole entry: the good 40 in the class 3 box is not stored either.
    EXPECT_EQ(stored(), std::vector<Award>({ draw(5, 1, 2, 3, 4, 5, 6, 7) }));
}

// The name function makes test names such as
// Boxes/DividendRefusal.KeepsTheDialogOpenWithTheFocusOnTheBox/letters, so a single row can be
// picked with a filter.
INSTANTIATE_TEST_SUITE_P(Boxes, DividendRefusal, ::testing::ValuesIn(kBadDividends),
                         [](const auto& info) { return testName(info.param.name); });

// What a box may hold: kept to the cent, shown with the decimals it has,
// in the box once Enter is pressed and in the grid.
struct GoodDividend {
    const char* name;
    const char* typed;
    // Counted in cents: 640_units is 64,000 cents, and 319882.5 is 31'988'250_cents.
    Cents stored;
    const char* shown;
};

// Commas are dropped wherever they stand, so "80,00,000" reads as 8,000,000. The shown text is
// built from the amount and not from what was typed: "12.50" is 1,250 cents and shows "12.5",
// "640.00" loses its decimals, and "0.3" keeps its leading 0.
const GoodDividend kGoodDividends[] = {
    { "whole", "8000000", 8'000'000_units, "8,000,000" },
    { "with commas", "8,000,000", 8'000'000_units, "8,000,000" },
    { "commas anywhere", "80,00,000", 8'000'000_units, "8,000,000" },
    { "one decimal", "319882.5", 31'988'250_cents, "319,882.5" },
    { "two decimals", "1,234.05", 123'405_cents, "1,234.05" },
    { "a trailing 0 decimal", "12.50", 1'250_cents, "12.5" },
    { "zero decimals", "640.00", 640_units, "640" },
    { "below one", "0.3", 30_cents, "0.3" },
    { "spaces around", "  640  ", 640_units, "640" },
    { "the largest", "2,147,483,647", 2'147'483'647_units, "2,147,483,647" },
};

void PrintTo(const GoodDividend& c, std::ostream* os)
{
    *os << c.name;
}

class DividendKept : public DividendTest, public ::testing::WithParamInterface<GoodDividend> { };

TEST_P(DividendKept, ExactlyAndShownWithItsDecimals)
{
    const GoodDividend& c = GetParam();
    store({ draw(5, 1, 2, 3, 4, 5, 6, 7) });
    TAnalysisForm form(db, nullptr);
    form.show();
    selectRow(form, 0);
    typeDividends(form, [&](TDividendForm& d) {
        QLineEdit* box = d.dividendBox(PrizeClass::FiveSpecial);
        box->setFocus();
        box->setText(QString::fromUtf8(c.typed));
        // Enter replaces the typed text with the shown form, so OK below reads the formatted text.
        // The stored amount is right only if "319,882.5" reads back as the same 31,988,250 cents.
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(box->text(), QString::fromUtf8(c.shown));
        QTest::mouseClick(child<QPushButton>(&d, "okButton"), Qt::LeftButton);
        EXPECT_EQ(d.result(), QDialog::Accepted);
    });
    Award expected = draw(5, 1, 2, 3, 4, 5, 6, 7);
    expected.g55 = c.stored;
    EXPECT_EQ(stored(), std::vector<Award>({ expected }));
    // The second dividend column belongs to FiveSpecial, the box typed in above and the g55 field
    // set in `expected`.
    EXPECT_EQ(form.drawModel()->index(0, AwardListModel::FirstDividendColumn + 1).data().toString(),
              QString::fromUtf8(c.shown));
}

INSTANTIATE_TEST_SUITE_P(Boxes, DividendKept, ::testing::ValuesIn(kGoodDividends),
                         [](const auto& info) { return testName(info.param.name); });

// The date box's own earliest date is 14 September 1752: an earlier known
// date was shown as that day and stored so by "確定". One before the year
// 100 (an import can bring it) no date box shows, but it is given back.
TEST(DividendDate, AnEarlyKnownDateIsShownAndGivenBackAsItIs)
{
    // The first time has 5 seconds in it, so a date box that kept only hours and minutes would
    // change the stored value. Both dates lie before 1970 and are therefore negative numbers of
    // seconds.
    for (const QDateTime& when :
         { QDateTime(QDate(1700, 3, 1), QTime(20, 30, 5)), QDateTime(QDate(50, 6, 15), QTime(12, 0)) }) {
        SCOPED_TRACE(when.toString(Qt::ISODate).toStdString());
        Award early = draw(1, 1, 2, 3, 4, 5, 6, 7);
        early.drawDate = when.toSecsSinceEpoch();
        TDividendForm d(early, nullptr);
        // Only the display is left out for the year 50. That its date comes back unchanged is
        // still checked below.
        if (when.date().year() >= 100) {
            EXPECT_EQ(d.dateEdit()->dateTime(), when);
        }
        // Called directly, as the dialog is not shown here. It has to run before editedDraw() is
        // read, which then gives the draw as OK leaves it.
        d.okButtonClick();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(d.editedDraw().drawDate, early.drawDate);
    }
}

TEST_F(DividendTest, TheBoxesShowTheAmountFormat)
{
    TDividendForm d(draw(5, 1, 2, 3, 4, 5, 6, 7), nullptr);
    d.show();
    d.activateWindow();
    // Focus events go only to the active window. Without this, moving to another box would not
    // count as leaving the first one, and the format check after the class 5 box would fail for
    // the wrong reason.
    ASSERT_TRUE(makeActiveWindow(&d));
    QLineEdit* six = d.dividendBox(PrizeClass::Six);
    six->setFocus();
    // The misplaced comma is dropped, leaving 1520003, and Enter groups the digits anew as
    // 1,520,003.
    QTest::keyClicks(six, QStringLiteral("152,0003"));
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
    // Measures the text in the box's own font and asks for 8 pixels to spare, so the last digits
    // of the longest whole amount are not cut off.
    EXPECT_LE(six->fontMetrics().horizontalAdvance(six->text()), six->width() - 8);
    EXPECT_EQ(six->font().pixelSize(), 16) << "shown at the dialog's size, not shrunk";
}

// A dividend as it reaches the box of class 6: whatever arrives stays in
// the box, full-width digits and signs as their plain forms; it is judged
// on leaving the box and at Enter, then either stored exactly (what the
// register shows of it) or refused in its words, the box as it was.
struct RegisterEntry {
    const char* name;
    TextEntry how;
    const char* entered;
    const char* shown; // the box once it came in
    const char* stored; // the stored dividend as shown; nullptr when refused
    // Empty for an accepted entry. Whether an entry counts as accepted is decided by `stored`
    // being a null pointer or not, never by its text: blanks have "" there, which means accepted
    // and stored as unknown.
    const char* refusal;
};

// Both outcomes are covered for text that is typed, pasted or comes from an input method, since
// such text reaches the box by different ways and not always as key presses.
const RegisterEntry kRegisterEntries[] = {
    { "whole typed", TextEntry::Typed, "12345678", "12345678", "12,345,678", "" },
    { "separators pasted", TextEntry::Pasted, "1,280", "1,280", "1,280", "" },
    { "full width from the input method", TextEntry::InputMethod, "１２３", "123", "123", "" },
    { "blanks typed are unknown", TextEntry::Typed, "   ", "   ", "", "" },
    { "negative typed", TextEntry::Typed, "-5", "-5", nullptr, "6個字的每注派彩「-5」不能是負數." },
    { "negative pasted", TextEntry::Pasted, "-1,000", "-1,000", nullptr,
      "6個字的每注派彩「-1,000」不能是負數." },
    { "words from the input method", TextEntry::InputMethod, "一千", "一千", nullptr,
      "6個字的每注派彩「一千」不是金額." },
    { "letters typed", TextEntry::Typed, "12a", "12a", nullptr, "6個字的每注派彩「12a」不是金額." },
};

// The register keeps cents: one or two decimals are stored exactly and
// shown with the decimals they have; never are their digits run together
// (1.5 stored as 15). A third decimal is refused.
const RegisterEntry kRegisterDecimals[] = {
    { "one decimal typed", TextEntry::Typed, "1.5", "1.5", "1.5", "" },
    { "one decimal pasted", TextEntry::Pasted, "319,882.5", "319,882.5", "319,882.5", "" },
    { "two decimals from the input method", TextEntry::InputMethod, "２，５００．０５", "2,500.05",
      "2,500.05", "" },
    { "three decimals typed", TextEntry::Typed, "1.234", "1.234", nullptr,
      "6個字的每注派彩「1.234」的小數多於兩位." },
};

void PrintTo(const RegisterEntry& c, std::ostream* os)
{
    *os << c.name;
}

class RegisterBoxEntry : public DividendTest, public ::testing::WithParamInterface<RegisterEntry> { };

TEST_P(RegisterBoxEntry, IsStoredExactlyOrRefusedAsItStands)
{
    const RegisterEntry& c = GetParam();
    TDividendForm d(draw(5, 1, 2, 3, 4, 5, 6, 7), nullptr);
    d.show();
    d.activateWindow();
    // The test moves the focus between boxes to have an entry judged, and that needs an active
    // window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    QLineEdit* six = d.dividendBox(PrizeClass::Six);
    QLineEdit* fiveSpecial = d.dividendBox(PrizeClass::FiveSpecial);
    const QString shown = QString::fromUtf8(c.shown);

    enterText(six, c.how, QString::fromUtf8(c.entered));
    EXPECT_EQ(six->text(), shown) << "nothing that came in is dropped";

    // Leaving the box judges it without a notice.
    fiveSpecial->setFocus();
    // An accepted entry takes its shown form here: "12345678" becomes "12,345,678" and three
    // blanks become an empty box. A refused one stays as it came in, with the reason in the
    // dialog's note instead of a notice.
    EXPECT_EQ(six->text(), c.stored ? QString::fromUtf8(c.stored) : shown);
    EXPECT_EQ(shownDividendNote(d), QString::fromUtf8(c.refusal));

    // Enter names a refused box in a notice and keeps the focus there.
    six->setFocus();
    QString message;
    // Only a refused entry hands over a place for the notice's text. For an accepted one the null
    // pointer goes with Enter passing without a notice.
    EXPECT_TRUE(pressEnterIn(six, c.stored ? nullptr : &message));
    if (c.stored) {
        // The focus was put back on the class 6 box just before Enter, so finding it here shows
        // that Enter moved it on.
        EXPECT_EQ(d.focusWidget(), fiveSpecial);
        QTest::mouseClick(child<QPushButton>(&d, "okButton"), Qt::LeftButton);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        // Reads the amount back through the same text form the register uses. An unknown dividend
        // gives "", which is what the blanks row expects.
        EXPECT_EQ(dividendText(d.editedDraw().g6), QString::fromUtf8(c.stored));
    } else {
        EXPECT_EQ(message, QString::fromUtf8(c.refusal));
        EXPECT_EQ(six->text(), shown);
        EXPECT_EQ(d.focusWidget(), six);
        EXPECT_TRUE(d.isVisible());
        // Leaving the box and pressing Enter have both judged the text by now, yet nothing of a
        // refused entry has reached the draw.
        EXPECT_EQ(d.editedDraw().g6, std::nullopt);
    }
}

// Takes any parameter type with a `name` and joins its words by "_" as testName does. Two suites
// below share it; their prefixes, Entries and Decimals, keep their tests apart, so names need to
// be unique only within each table.
const auto kEntryName = [](const auto& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p)
        name += *p == ' ' ? '_' : *p;
    return name;
};
INSTANTIATE_TEST_SUITE_P(Entries, RegisterBoxEntry, ::testing::ValuesIn(kRegisterEntries), kEntryName);
INSTANTIATE_TEST_SUITE_P(Decimals, RegisterBoxEntry, ::testing::ValuesIn(kRegisterDecimals), kEntryName);

TEST_F(DividendTest, WithoutASelectionTheButtonSaysSoAndCancelStoresNothing)
{
    store({ draw(5, 1, 2, 3, 4, 5, 6, 7) });
    TAnalysisForm form(db, nullptr);
    form.show();
    // Both the selection and the current row are taken away, so the button finds no draw whichever
    // of the two it goes by.
    form.markGrid()->selectionModel()->clear();
    form.markGrid()->setCurrentIndex({});
    QString message;
    auto seen = answerYesNo(Qt::Key_Return, &message);
    QTest::mouseClick(child<QPushButton>(&form, "dividendButton"), Qt::LeftButton);
    EXPECT_TRUE(*seen);
    EXPECT_EQ(message, "請先選擇一期.");

    selectRow(form, 0);
    typeDividends(form, [](TDividendForm& d) {
        // A valid amount, so that only Cancel can be the reason why it is not stored.
        d.dividendBox(PrizeClass::Six)->setText(QStringLiteral("100"));
        QTest::mouseClick(child<QPushButton>(&d, "cancelButton"), Qt::LeftButton);
    });
    EXPECT_EQ(stored(), std::vector<Award>({ draw(5, 1, 2, 3, 4, 5, 6, 7) }));
}

// 加期 takes the draw's numbers in the picker and then, at once, its date
// (today offered) and dividends in 派彩's boxes; a cancel there keeps the
// draw as picked.
TEST_F(DividendTest, AddingADrawGoesOnToItsDateAndDividends)
{
    store({ draw(26044, 1, 2, 3, 4, 5, 6, 7) });
    TAnalysisForm form(db, nullptr);
    form.show();
    // Builds the picker's step for one draw. The returned function holds its own copy of the draw
    // because it runs only later, when the picker is open. It first checks the number on offer:
    // after 26044 the picker proposes 26045, and in the second round 26046.
    const auto typeDraw = [](const Award& a) {
        return [a](QWidget* w) {
            auto* picker = qobject_cast<TSelectNumberForm*>(w);
            ASSERT_NE(picker, nullptr);
            EXPECT_EQ(picker->box(NumberPicker::Box::no)->text(), QString::number(a.no)) << "the next number";
            typeDrawAndConfirm(*picker, a);
        };
    };
    const QDate today = QDate::currentDate();
    bool offered = false;
    // The steps are used in the order in which the windows open: the picker first, then the
    // dividend dialog. The chain has to be set up before the click on the add button, which
    // returns only after both are closed.
    answerModalChain({ typeDraw(draw(26045, 3, 12, 20, 33, 41, 45, 7)), [&offered, today](QWidget* w) {
                          auto* d = qobject_cast<TDividendForm*>(w);
                          ASSERT_NE(d, nullptr) << "派彩 follows the picker";
                          offered = true;
                          EXPECT_TRUE(child<QLabel>(d, "drawLabel")->text().startsWith("第 26045 期"));
                          // Differs from opening the dialog on a stored draw without a date, where
                          // this box starts unchecked.
                          EXPECT_TRUE(d->dateKnownBox()->isChecked());
                          EXPECT_EQ(d->dateEdit()->date(), today);
                          EXPECT_EQ(d->focusWidget(), d->dividendBox(PrizeClass::Six));
                          // Typed as in 派彩, refusals included.
                          QTest::keyClicks(d->dividendBox(PrizeClass::Six), "8000000");
                          QTest::keyClick(d->dividendBox(PrizeClass::Six), Qt::Key_Return);
                          d->dividendBox(PrizeClass::Three)->setText(QStringLiteral("-40"));
                          // The refusal opens inside the click on OK, while this step of the chain
                          // is still running, so it gets its own answer here. The dialog then goes
                          // on with the boxes as they were, and the second OK closes it.
                          auto refused = answerYesNo(Qt::Key_Return);
                          QTest::mouseClick(child<QPushButton>(d, "okButton"), Qt::LeftButton);
                          EXPECT_TRUE(*refused);
                          EXPECT_TRUE(d->isVisible());
                          EXPECT_EQ(d->dividendBox(PrizeClass::Six)->text(), "8,000,000") << "kept";
                          d->dividendBox(PrizeClass::Three)->setText(QStringLiteral("40"));
                          QTest::mouseClick(child<QPushButton>(d, "okButton"), Qt::LeftButton);
                      } });
    QTest::mouseClick(child<QPushButton>(&form, "addButton"), Qt::LeftButton);
    // An assertion that fails inside a step leaves only that step. This one stops the test itself
    // if the dividend dialog was never reached.
    ASSERT_TRUE(offered);
    ASSERT_EQ(stored().size(), 2u);
    // A copy, since stored() returns a temporary list. The new draw has index 1 because the list
    // runs by draw number and 26044 comes first.
    const Award added = stored()[1];
    // Numbers, date and dividends are compared one by one, because the date offered carries a time
    // of day that the test does not know.
    EXPECT_TRUE(sameNumbers(added, draw(26045, 3, 12, 20, 33, 41, 45, 7)));
    EXPECT_EQ(added.no, 26045);
    EXPECT_EQ(QDateTime::fromSecsSinceEpoch(added.drawDate).date(), today);
    EXPECT_EQ(dividendsOf(added),
              AwardDividends({ 8'000'000_units, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                               std::nullopt, 40_units }));
    EXPECT_EQ(form.markGrid()->currentIndex().row(), 1) << "the new draw stays selected";
    EXPECT_FALSE(db.inTransaction());

    // Cancelled there, the draw stays as picked, with no date.
    answerModalChain({ typeDraw(draw(26046, 1, 2, 3, 4, 5, 6, 9)),
                       [](QWidget* w) { static_cast<QDialog*>(w)->reject(); } });
    QTest::mouseClick(child<QPushButton>(&form, "addButton"), Qt::LeftButton);
    ASSERT_EQ(stored().size(), 3u);
    // The whole draw is compared: the date that was offered and switched on in the dialog is not
    // stored after a cancel.
    EXPECT_EQ(stored()[2], draw(26046, 1, 2, 3, 4, 5, 6, 9));
}

// A plain number typed in 加期 beside draws numbered by year is asked about
// as in 存入記錄; on no the picker comes back with the draw as typed.
TEST_F(DividendTest, AddingAPlainNumberBesideYearNumbersAsksFirst)
{
    store({ draw(26044, 1, 2, 3, 4, 5, 6, 7) });
    TAnalysisForm form(db, nullptr);
    form.show();
    const Award typed = draw(45, 3, 12, 20, 33, 41, 45, 7);
    QString question;
    QStringList keptBoxes;
    QString focused;
    // Four windows in a row: the picker, the question about the number 45, the picker again after
    // no, and the dividend dialog, which is cancelled.
    answerModalChain({
        [&](QWidget* w) {
            auto* picker = qobject_cast<TSelectNumberForm*>(w);
            ASSERT_NE(picker, nullptr);
            typeDrawAndConfirm(*picker, typed);
        },
        [&question](QWidget* w) {
            auto* msg = w->findChild<QLabel*>(QStringLiteral("msg"));
            // Closes an unexpected window instead of only failing, so that the chain does not hang
            // on a window nobody answers.
            if (!msg) {
                ADD_FAILURE() << "no question before " << w->metaObject()->className();
                static_cast<QDialog*>(w)->reject();
                return;
            }
            question = msg->text();
            QTest::keyClick(w, Qt::Key_Return); // No has the focus
        },
        [&](QWidget* w) {
            auto* picker = qobject_cast<TSelectNumberForm*>(w);
            ASSERT_NE(picker, nullptr) << "the picker again";
            keptBoxes << picker->box(NumberPicker::Box::no)->text();
            for (const NumberPicker::Box b : kDrawBoxes)
                keptBoxes << picker->box(b)->text();
            focused = picker->focusWidget() ? picker->focusWidget()->objectName() : QString();
            // Only the number is corrected. The seven drawn numbers stay as the picker brought
            // them back, so the draw stored in the end also shows that they were really kept in
            // its boxes.
            picker->box(NumberPicker::Box::no)->setText(QStringLiteral("26045"));
            QTest::mouseClick(picker->okButton(), Qt::LeftButton);
        },
        [](QWidget* w) { static_cast<QDialog*>(w)->reject(); },
    });
    QTest::mouseClick(child<QPushButton>(&form, "addButton"), Qt::LeftButton);
    EXPECT_EQ(question, "第 45 期不是年份期數; 最新一期是第 26044 期. 仍然存入嗎?");
    EXPECT_EQ(keptBoxes, QStringList({ "45", "3", "12", "20", "33", "41", "45", "7" }));
    EXPECT_EQ(focused, "no");
    EXPECT_EQ(
        stored(),
        std::vector<Award>({ draw(26044, 1, 2, 3, 4, 5, 6, 7), draw(26045, 3, 12, 20, 33, 41, 45, 7) }));
}

// "存入記錄" from the check window, the window set up as the main window's
// "核對" sets it up: its draw number and date, the picked draw, the stored
// dividends in the boxes.
struct StoreCase {
    const char* name;
    // Inserted in this order and exactly as given. It may hold two draws with the same number; the
    // replace case uses that to show that only the first one is changed.
    std::vector<Award> before;
    const char* no;
    Draw checked;
    std::array<const char*, kClasses> boxes;
    // Without a value no question is expected and no answer is prepared for one.
    std::optional<int> answer; // the key for the replace question, if asked
    const char* question; // expected question ("" when none)
    const char* report; // the notice after it, or the refusal
    // In the order in which stored() lists the register, which is by draw number and not by time
    // of storing: 24002 is added last but stands between 24001 and 24003.
    std::vector<Award> after;
};

// Sets only the date and the dividends. The number and the drawn numbers stay, in their stored
// order, which matters for the case with the same numbers in another order.
Award withDateAndDividends(Award a, DateTime date, AwardDividends d)
{
    return withDividends(dated(a, date), d);
}

const DateTime kCheckDate = at(2024, 1, 4);
// In the order of kPrizeClasses: 6, 5.5, 5, 4.5, 4, 3.5 and 3.
const std::array<const char*, kClasses> kTyped { "8,000,000", "0", "", "9,600", "640", "320", "40" };
// 0 and empty in the check window are both unknown.
const AwardDividends kStoredDividends { 8'000'000_units, std::nullopt, std::nullopt, 9'600_units,
                                        640_units,       320_units,    40_units };
const std::array<const char*, kClasses> kNothingTyped { "0", "0", "0", "0", "0", "0", "0" };
const Draw kDraw { { 3, 12, 20, 33, 41, 45 }, 7 };
// A draw stored with its date and kStoredDividends, checked on another day.
const char* const kAllKnownWiped =
    "第 24002 期已存有的日期及派彩會更改: 日期 2023/12/31 改為 2024/1/4, 6個字派彩 8,000,000 改為 未知, "
    "4.5個字派彩 9,600 改為 未知, 4個字派彩 640 改為 未知, 3.5個字派彩 320 改為 未知, 3個字派彩 40 改為 "
    "未知. 取代嗎?";
// The check window's boxes come from Config: one known dividend left
// untyped, one other, one the register did not know.
const std::array<const char*, kClasses> kSomeChanged { "0", "1,200,000", "", "9,600", "640", "320", "100" };
// Only known values that would change are named. Against kStoredDividends class 6 goes from
// 8,000,000 to unknown and class 3 from 40 to 100; 9,600, 640 and 320 are equal; and the 1,200,000
// for 5.5 is not mentioned because the register had nothing there.
const char* const kSomeChangedQuestion =
    "第 24002 期已存有的日期及派彩會更改: 日期 2023/12/31 改為 2024/1/4, "
    "6個字派彩 8,000,000 改為 未知, 3個字派彩 40 改為 100. 取代嗎?";

// Filling in unknown values asks nothing; changing a known date or dividend, or the drawn numbers,
// asks first. What no means depends on the case. With the same numbers it keeps the known values
// and still fills the unknown ones: kSomeChanged then leaves 8,000,000 and 40 but stores 1,200,000
// for 5.5. With other numbers it stores nothing. Numbers are compared without regard to order, and
// dates by day, so kCheckDate - 3600, one hour earlier on the same day, is no change.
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
    { "nothing typed over known values answered no changes nothing",
      { withDateAndDividends(draw(24002, 3, 12, 20, 33, 41, 45, 7), at(2023, 12, 31), kStoredDividends) },
      "24002",
      kDraw,
      kNothingTyped,
      Qt::Key_Return,
      kAllKnownWiped,
      "第 24002 期沒有更改.",
      { withDateAndDividends(draw(24002, 3, 12, 20, 33, 41, 45, 7), at(2023, 12, 31), kStoredDividends) } },
    { "nothing typed over known values answered yes stores every dividend unknown",
      { withDateAndDividends(draw(24002, 3, 12, 20, 33, 41, 45, 7), at(2023, 12, 31), kStoredDividends) },
      "24002",
      kDraw,
      kNothingTyped,
      Qt::Key_Y,
      kAllKnownWiped,
      "第 24002 期的日期及派彩已更新.",
      { withDateAndDividends(draw(24002, 3, 12, 20, 33, 41, 45, 7), kCheckDate, {}) } },
    { "other known values answered no are kept and unknown ones filled",
      { withDateAndDividends(draw(24002, 3, 12, 20, 33, 41, 45, 7), at(2023, 12, 31), kStoredDividends) },
      "24002",
      kDraw,
      kSomeChanged,
      Qt::Key_N,
      kSomeChangedQuestion,
      "第 24002 期已知的日期及派彩沒有更改, 未知的已填上.",
      { withDateAndDividends(draw(24002, 3, 12, 20, 33, 41, 45, 7), at(2023, 12, 31),
                             { 8'000'000_units, 1'200'000_units, std::nullopt, 9'600_units, 640_units,
                               320_units, 40_units }) } },
    { "other known values answered yes are replaced",
      { withDateAndDividends(draw(24002, 3, 12, 20, 33, 41, 45, 7), at(2023, 12, 31), kStoredDividends) },
      "24002",
      kDraw,
      kSomeChanged,
      Qt::Key_Y,
      kSomeChangedQuestion,
      "第 24002 期的日期及派彩已更新.",
      { withDateAndDividends(
          draw(24002, 3, 12, 20, 33, 41, 45, 7), kCheckDate,
          { std::nullopt, 1'200'000_units, std::nullopt, 9'600_units, 640_units, 320_units, 100_units }) } },
    { "the same day and dividends ask nothing and keep the stored time",
      { withDateAndDividends(draw(24002, 3, 12, 20, 33, 41, 45, 7), kCheckDate - 3600, kStoredDividends) },
      "24002",
      kDraw,
      kTyped,
      std::nullopt,
      "",
      "第 24002 期已存有同樣的日期及派彩.",
      { withDateAndDividends(draw(24002, 3, 12, 20, 33, 41, 45, 7), kCheckDate - 3600, kStoredDividends) } },
    { "other numbers over known values name them too",
      { withDateAndDividends(draw(24002, 1, 2, 3, 4, 5, 6, 9), at(2023, 12, 31), kStoredDividends) },
      "24002",
      kDraw,
      kSomeChanged,
      Qt::Key_N,
      "第 24002 期已存有 1, 2, 3, 4, 5, 6 -- 9, 核對的是 3, 12, 20, 33, 41, 45 -- 7; 日期 2023/12/31 改為 "
      "2024/1/4, 6個字派彩 8,000,000 改為 未知, 3個字派彩 40 改為 100. 取代嗎?",
      "",
      { withDateAndDividends(draw(24002, 1, 2, 3, 4, 5, 6, 9), at(2023, 12, 31), kStoredDividends) } },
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
      "期數必須是數值.",
      {} },
    { "a plain number beside draws numbered by year answered no stores nothing",
      { draw(24001, 1, 2, 3, 4, 5, 6, 7), draw(24003, 1, 2, 3, 4, 5, 6, 7) },
      "999",
      kDraw,
      kTyped,
      Qt::Key_Return,
      "第 999 期不是年份期數; 最新一期是第 24003 期. 仍然存入嗎?",
      "",
      { draw(24001, 1, 2, 3, 4, 5, 6, 7), draw(24003, 1, 2, 3, 4, 5, 6, 7) } },
    { "a plain number beside draws numbered by year answered yes is stored",
      { draw(24001, 1, 2, 3, 4, 5, 6, 7) },
      "999",
      kDraw,
      kTyped,
      Qt::Key_Y,
      "第 999 期不是年份期數; 最新一期是第 24001 期. 仍然存入嗎?",
      "第 999 期已存入記錄.",
      { withDateAndDividends(draw(999, 3, 12, 20, 33, 41, 45, 7), kCheckDate, kStoredDividends),
        draw(24001, 1, 2, 3, 4, 5, 6, 7) } },
    { "a plain number in a register of plain numbers asks nothing",
      { draw(998, 1, 2, 3, 4, 5, 6, 7) },
      "999",
      kDraw,
      kTyped,
      std::nullopt,
      "",
      "第 999 期已存入記錄.",
      { draw(998, 1, 2, 3, 4, 5, 6, 7),
        withDateAndDividends(draw(999, 3, 12, 20, 33, 41, 45, 7), kCheckDate, kStoredDividends) } },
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
    // Commits the draws and the bet together. Neither helper above commits by itself, and the last
    // checks expect no open transaction.
    db.commit();

    TResultForm form(db, nullptr);
    form.noEdit()->setText(QString::fromUtf8(c.no));
    form.resultDateEdit()->setDateTime(QDateTime::fromSecsSinceEpoch(kCheckDate));
    for (std::size_t i = 0; i < kClasses; ++i)
        form.dividendBox(kPrizeClasses[i])->setText(QString::fromUtf8(c.boxes[i]));
    // Runs after the number, date and dividends are in their boxes, so the check sees the window
    // fully set up.
    form.checkDraw(c.checked);
    form.show();

    QString question;
    QString report;
    std::vector<std::function<void(QWidget*)>> answers;
    // Builds the step for one message box. It takes the text before pressing the key, since the
    // key closes the box, and writes it through a pointer to a string of this test, which is still
    // alive while the click below runs.
    const auto answerWith = [](int key, QString* text) {
        return [key, text](QWidget* box) {
            *text = box->findChild<QLabel*>(QStringLiteral("msg"))->text();
            QTest::keyClick(box, static_cast<Qt::Key>(key));
        };
    };
    // The question has to be queued before the notice, the order in which they appear. If an
    // expected one does not come, its string stays empty and the comparison below fails.
    if (c.answer)
        answers.push_back(answerWith(*c.answer, &question));
    // Some answers of no end without a notice. Their report is empty, and nothing is queued for a
    // second box.
    if (*c.report)
        answers.push_back(answerWith(Qt::Key_Return, &report));
    answerModalChain(answers);
    QTest::mouseClick(child<QPushButton>(&form, "storeDrawButton"), Qt::LeftButton);

    // The text is streamed once more as UTF-8, so that a failure shows the Chinese wording in a
    // readable form.
    EXPECT_EQ(question, QString::fromUtf8(c.question)) << question.toStdString();
    EXPECT_EQ(report, QString::fromUtf8(c.report)) << report.toStdString();
    EXPECT_EQ(stored(), c.after);
    EXPECT_FALSE(db.inTransaction());
    EXPECT_TRUE(form.isVisible()) << "the check window stays open";
    EXPECT_EQ(form.noEdit()->text(), QString::fromUtf8(c.no)) << "the number stays as typed";
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreDraw, ::testing::ValuesIn(kStoreCases),
                         [](const auto& info) { return testName(info.param.name); });

// The way a player gets there: the main window's "核對" hands its draw
// number and date to the check window; a bet list need not exist.
TEST_F(DividendTest, StoredFromTheMainWindowsCheckItShowsInTheRegister)
{
    // Not committed here; the commit inside store() below covers this row as well.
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
            // The notice opens inside this click and is answered by the next step of the chain.
            // Only then does the click return and accept() close the check window, which lets
            // runDrawCheck come back.
            QTest::mouseClick(child<QPushButton>(form, "storeDrawButton"), Qt::LeftButton);
            form->accept();
        },
        [&report](QWidget* box) {
            report = box->findChild<QLabel*>(QStringLiteral("msg"))->text();
            QTest::keyClick(box, Qt::Key_Return);
        },
    });
    // Opens the check window and returns after it is closed, so the chain above has to be in place
    // before this call.
    runDrawCheck(db, nullptr, kDraw, date, QStringLiteral("24002"));
    EXPECT_EQ(report, "第 24002 期已存入記錄.");

    TAnalysisForm register_(db, nullptr);
    // Stops the test before row 1 is read if the draw was not added. Row 1 is 24002, listed after
    // 24001.
    ASSERT_EQ(register_.drawModel()->rowCount(), 2);
    EXPECT_EQ(register_.drawModel()->index(1, AwardListModel::LabelColumn).data().toString(), "第 24002 期");
    EXPECT_EQ(rowTexts(register_, 1),
              QStringList({ QLocale().toString(date.date(), QLocale::ShortFormat), "8,000,000", "", "", "",
                            "", "", "40" }));
    // The check's own dividends are kept as before, 0 for the untyped ones.
    EXPECT_EQ(storedConfig().g6, 8000000);
    // Config holds whole amounts and has no unknown: class 6 is 8000000 there but 800,000,000
    // cents in the register, and an untyped box is 0 there but empty in the register.
    EXPECT_EQ(storedConfig().g55, 0);
}

} // namespace
