// SPDX-License-Identifier: GPL-3.0-or-later
// Every stored draw holds numbers of the game only (1 to 50), whichever
// way it comes in: typed with 加期 in the register, or kept from the check
// window with 存入記錄. The import's side of the same rule is tested with
// the import.
#include "AwardListModel.h"
#include "AwardTable.h"
#include "DrawCheck.h"
#include "DrawFixtures.h"
#include "DrawStore.h"
#include "RecordBuilders.h"
#include "TAnalysisForm.h"
#include "TResultForm.h"
#include "TSelectNumberForm.h"
#include "TestSupport.h"
#include "orvelCursor.h"
#include "orvelDatabase.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <ostream>

namespace {

const QString kRangeMessage = QStringLiteral("號碼必須在 1 至 50 之間.");

// A draw with one number outside the game: which of the seven (0 to 5 main,
// 6 special) and the number.
struct BadNumber {
    int position;
    int number;
};

void PrintTo(const BadNumber& c, std::ostream* os)
{
    *os << "position " << c.position << " holds " << c.number;
}

const BadNumber kBadNumbers[] = { { 2, 60 }, { 0, 0 }, { 6, 0 }, { 6, 60 }, { 5, 51 }, { 3, -1 } };

class DrawRange : public TempFolderTest, public ::testing::WithParamInterface<BadNumber> {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        ASSERT_TRUE(db.open("Pelorin"));
    }
    std::array<int, 7> numbers() const
    {
        std::array<int, 7> n { 3, 9, 17, 25, 31, 40, 8 };
        n[static_cast<std::size_t>(GetParam().position)] = GetParam().number;
        return n;
    }

    orvelDatabase db;
};

// 加期: the picker's OK refuses the draw with the message, puts the focus
// on the box, and nothing reaches the register.
TEST_P(DrawRange, AddingADrawInTheRegisterRefusesIt)
{
    TAnalysisForm form(db, nullptr);
    const char* names[] = { "m1", "m2", "m3", "m4", "m5", "m6", "special" };
    const std::array<int, 7> n = numbers();
    QString message;
    QString focused;
    bool stillOpen = false;
    auto seen = answerNextModal([&](QWidget* dialog) {
        auto* picker = qobject_cast<TSelectNumberForm*>(dialog);
        ASSERT_NE(picker, nullptr);
        for (std::size_t i = 0; i < n.size(); ++i)
            child<QLineEdit>(picker, names[i])->setText(QString::number(n[i]));
        auto notice = answerYesNo(Qt::Key_Return, &message);
        // Enter in the last box: every box holds something, so OK.
        QLineEdit* special = child<QLineEdit>(picker, "special");
        special->setFocus();
        QTest::keyClick(special, Qt::Key_Return);
        EXPECT_TRUE(*notice);
        stillOpen = picker->isVisible();
        focused = picker->focusWidget() ? picker->focusWidget()->objectName() : QString();
        picker->reject();
    });
    QTest::mouseClick(child<QPushButton>(&form, "addButton"), Qt::LeftButton);
    ASSERT_TRUE(*seen);
    EXPECT_EQ(message, kRangeMessage);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(focused, QLatin1String(names[GetParam().position]));
    EXPECT_TRUE(AwardTable(db).loadAll().empty());
    EXPECT_EQ(form.drawModel()->rowCount(), 0);
}

// 存入記錄: a draw the check window holds with a number outside the game is
// refused the same way, with the focus on the box that shows it. A 0 there
// means "not picked" and keeps the window's own words for that.
TEST_P(DrawRange, StoringTheCheckedDrawRefusesIt)
{
    insert(db, MarkRecord { 3, 5, 12, 20, 33, 41 });
    db.commit();
    const std::array<int, 7> n = numbers();
    const Draw d = drawnNumbers(n[0], n[1], n[2], n[3], n[4], n[5], n[6]);

    TResultForm form(db, nullptr);
    form.noEdit()->setText(QStringLiteral("24002"));
    form.checkDraw(d);
    form.show();
    QString message;
    auto seen = answerYesNo(Qt::Key_Return, &message);
    QTest::mouseClick(child<QPushButton>(&form, "storeDrawButton"), Qt::LeftButton);
    ASSERT_TRUE(*seen);
    EXPECT_EQ(message,
              GetParam().number == 0 ? QStringLiteral("攪珠結果要有六個中獎號碼及特別號碼, 才能存入記錄.")
                                     : kRangeMessage);
    const char* names[] = { "m1", "m2", "m3", "m4", "m5", "m6", "s" };
    ASSERT_NE(form.focusWidget(), nullptr);
    EXPECT_EQ(form.focusWidget()->objectName(), QLatin1String(names[GetParam().position]));
    EXPECT_EQ(child<QLineEdit>(&form, names[GetParam().position])->text(),
              QString::number(GetParam().number));
    EXPECT_TRUE(AwardTable(db).loadAll().empty());
    EXPECT_FALSE(db.inTransaction());
}

INSTANTIATE_TEST_SUITE_P(OutsideTheGame, DrawRange, ::testing::ValuesIn(kBadNumbers), [](const auto& info) {
    const BadNumber& c = info.param;
    return (c.position == 6 ? std::string("special") : "main" + std::to_string(c.position + 1)) + "_"
        + (c.number < 0 ? "minus" + std::to_string(-c.number) : std::to_string(c.number));
});

// The rule itself, where the plan is made: the ends of the game pass.
TEST(DrawStoreRange, TheEndsOfTheGamePassAndTheFirstOffenderIsNamed)
{
    DrawToStore checked;
    checked.no = 7;
    checked.draw = Draw { { 1, 2, 3, 4, 5, 50 }, 49 };
    EXPECT_TRUE(std::holds_alternative<DrawStorePlan>(planDrawStore({}, checked)));

    checked.draw = Draw { { 1, 2, 0, 4, 51, 6 }, 60 };
    const auto refused = planDrawStore({}, checked);
    ASSERT_TRUE(std::holds_alternative<DrawStoreRefusal>(refused));
    EXPECT_EQ(std::get<DrawStoreRefusal>(refused),
              (DrawStoreRefusal { DrawStoreRefusal::Kind::NumberOutOfRange, PrizeClass::None, 4 }))
        << "a number outside the game counts before one not picked";
}

} // namespace
