// SPDX-License-Identifier: GPL-3.0-or-later
// The size dialog of the smart combination; the wheels it chooses from and
// the editor that appends their bets are tested in bets_logic_tests.cpp.
#include "TCombineForm.h"
#include "TestSupport.h"

#include <QPushButton>
#include <QTest>

#include <ostream>

namespace {

// ---- the size dialog -----------------------------------------------------

struct CombineChoice {
    const char* button;
    const char* caption;
    int result;
    std::int32_t chosenCount;
};

void PrintTo(const CombineChoice& c, std::ostream* os)
{
    *os << c.button;
}

class CombineFormChoice : public ::testing::TestWithParam<CombineChoice> { };

TEST_P(CombineFormChoice, ButtonSetsTheCountAndClosesTheDialog)
{
    const CombineChoice c = GetParam();
    QWidget owner;
    owner.setGeometry(300, 200, 640, 480);
    owner.show();

    TCombineForm form(&owner);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("智慧組合"));
    // Wider and taller than the first design: two more choices, and each
    // wheel's guarantee beside its button.
    EXPECT_EQ(form.size(), QSize(628, 426));
    QPoint centre;
    QString caption;
    const auto seen = answerNextModal([&](QWidget* dialog) {
        centre = dialog->frameGeometry().center();
        auto* button = child<QPushButton>(dialog, c.button);
        ASSERT_NE(button, nullptr);
        caption = button->text();
        QTest::mouseClick(button, Qt::LeftButton);
    });
    const int result = form.exec();
    ASSERT_TRUE(*seen);
    EXPECT_EQ(caption, QString::fromUtf8(c.caption));
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(form.chosenCount(), c.chosenCount);
    // Centred on the owner, not the screen (a window frame may shift it a little).
    EXPECT_LE((centre - owner.frameGeometry().center()).manhattanLength(), 8);
}

INSTANTIATE_TEST_SUITE_P(
    AllButtons, CombineFormChoice,
    ::testing::Values(CombineChoice { "Button12", "選擇 12 個數字智慧組合, 共 10 注", QDialog::Accepted, 12 },
                      CombineChoice { "Button16", "選擇 16 個數字智慧組合, 共 38 注", QDialog::Accepted, 16 },
                      CombineChoice { "Button20", "選擇 20 個數字智慧組合, 共 100 注", QDialog::Accepted,
                                      20 },
                      CombineChoice { "LMD3DCaptionButton3", "關閉", QDialog::Rejected, 0 }),
    [](const auto& info) { return std::string(info.param.button); });

TEST(CombineForm, ButtonsStandOneAboveTheOther)
{
    TCombineForm form(nullptr);
    int lastBottom = -1;
    for (const char* name :
         { "Button12", "Button16", "Button20", "multipleButton", "bankerButton", "LMD3DCaptionButton3" }) {
        auto* b = child<QPushButton>(&form, name);
        ASSERT_NE(b, nullptr);
        EXPECT_GT(b->geometry().top(), lastBottom) << name;
        EXPECT_TRUE(form.rect().contains(b->geometry())) << name;
        lastBottom = b->geometry().bottom();
    }
}

} // namespace
