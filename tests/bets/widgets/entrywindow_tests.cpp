// SPDX-License-Identifier: GPL-3.0-or-later
// Multiple and banker entries as the user makes them: the two buttons of the
// smart-combination dialog and its guarantee lines, the picker showing the
// bankers and legs, and the main window appending an entry after the
// question that names its count.
#include "BetListEditor.h"
#include "BetListModel.h"
#include "BetTable.h"
#include "EntryRun.h"
#include "HelpService.h"
#include "NumberPanel.h"
#include "TCombineForm.h"
#include "TMarkSixForm.h"
#include "TSelectNumberForm.h"
#include "TestSupport.h"
#include "WheelGuarantee.h"
#include "orvelDatabase.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

using Numbers = std::vector<int>;
using Six = std::array<int, 6>;

Six numbersOf(const MarkRecord& r)
{
    return { r.m1, r.m2, r.m3, r.m4, r.m5, r.m6 };
}

void clickPanels(QWidget* picker, const Numbers& numbers)
{
    for (int n : numbers)
        QTest::mouseClick(child<QWidget>(picker, QStringLiteral("Panel%1").arg(n).toLatin1().constData()),
                          Qt::LeftButton);
}

void clickButton(QWidget* dialog, const char* name)
{
    QTest::mouseClick(child<QPushButton>(dialog, name), Qt::LeftButton);
}

std::function<void(QWidget*)> choose(const char* button)
{
    return [button](QWidget* size) { clickButton(size, button); };
}

// Picks a multiple entry's numbers and presses OK.
std::function<void(QWidget*)> pickMultiple(Numbers numbers)
{
    return [numbers](QWidget* picker) {
        clickPanels(picker, numbers);
        clickButton(picker, "okButton");
    };
}

// Picks the bankers, switches to the legs, picks them and presses OK.
std::function<void(QWidget*)> pickBanker(Numbers bankers, Numbers legs)
{
    return [bankers, legs](QWidget* picker) {
        clickPanels(picker, bankers);
        if (bankers.size() < 5)
            clickButton(picker, "specialButton");
        clickPanels(picker, legs);
        clickButton(picker, "okButton");
    };
}

std::function<void(QWidget*)> answer(Qt::Key key, QString* message)
{
    return [key, message](QWidget* dialog) {
        *message = child<QLabel>(dialog, "msg")->text();
        QTest::keyClick(dialog, key);
    };
}

// ---- the dialog ------------------------------------------------------------

TEST(CombineFormEntries, TwoMoreButtonsAfterTheWheelsChooseTheEntry)
{
    struct Row {
        const char* button;
        const char* caption;
        const char* note;
        const char* noteText;
        EntryKind entry;
    };
    for (const Row r : { Row { "multipleButton", "複式", "multipleNote",
                               "選 7 至 50 個號碼,\n每 6 個號碼一注", EntryKind::Multiple },
                         Row { "bankerButton", "膽拖", "bankerNote", "1 至 5 個膽碼,\n每注配上拖腳",
                               EntryKind::Banker } }) {
        SCOPED_TRACE(r.button);
        TCombineForm form(nullptr);
        EXPECT_EQ(child<QPushButton>(&form, r.button)->text(), QString::fromUtf8(r.caption));
        // The note's numbers come from the game's rules; the words stay.
        EXPECT_EQ(child<QLabel>(&form, r.note)->text(), QString::fromUtf8(r.noteText));
        const auto seen = answerNextModal(choose(r.button));
        EXPECT_EQ(form.exec(), QDialog::Accepted);
        EXPECT_TRUE(*seen);
        EXPECT_EQ(form.entry(), r.entry);
        EXPECT_EQ(form.chosenCount(), 0);
    }
    TCombineForm form(nullptr);
    answerNextModal(choose("Button16"));
    form.exec();
    EXPECT_EQ(form.entry(), EntryKind::Wheel);
    EXPECT_EQ(form.chosenCount(), 16);
}

TEST(CombineFormEntries, EachWheelShowsItsComputedGuaranteeBesideItsButton)
{
    TCombineForm form(nullptr);
    for (int k : kWheelSizes) {
        SCOPED_TRACE(k);
        auto* line = child<QLabel>(&form, ("guarantee" + std::to_string(k)).c_str());
        auto* button = child<QPushButton>(&form, ("Button" + std::to_string(k)).c_str());
        ASSERT_TRUE(line && button);
        EXPECT_EQ(line->text(), guaranteeText(guaranteeOfWheel(k)));
        EXPECT_TRUE(line->text().contains(QStringLiteral("中 5 保 3")));
        EXPECT_EQ(line->geometry().top(), button->geometry().top()) << "on the button's row";
        EXPECT_GT(line->geometry().left(), button->geometry().right());
        EXPECT_TRUE(form.rect().contains(line->geometry()));
        // Wide enough for its two lines in the dialog's font.
        EXPECT_LE(line->fontMetrics().boundingRect(QRect(0, 0, 1000, 1000), 0, line->text()).width(),
                  line->width());
    }
}

// ---- the picker window -------------------------------------------------------

TEST(EntryPicker, BankersAndLegsShowInTheirColoursAndTheButtonSwitches)
{
    TSelectNumberForm form(nullptr);
    form.setBankerMode();
    form.show();
    auto* special = form.specialButton();
    EXPECT_TRUE(special->isVisible());
    EXPECT_TRUE(special->isEnabled());
    EXPECT_EQ(special->text(), QStringLiteral("選擇拖腳"));

    clickPanels(&form, { 5, 12 });
    EXPECT_EQ(form.NumberPanel(5)->colourRole(), PanelColour::Green);
    EXPECT_EQ(form.helpLabel()->text(), QStringLiteral("請選擇 1 至 5 個膽碼 (已選 2 個):"));
    QTest::mouseClick(special, Qt::LeftButton);
    EXPECT_EQ(special->text(), QStringLiteral("選擇膽碼"));
    EXPECT_FALSE(form.NumberPanel(5)->isEnabled());
    clickPanels(&form, { 5 }); // a disabled banker ignores the click
    EXPECT_EQ(form.pickedBankers(), (Numbers { 5, 12 }));

    clickPanels(&form, { 1, 2, 3, 4 });
    EXPECT_FALSE(form.okButton()->isEnabled());
    clickPanels(&form, { 7 });
    EXPECT_EQ(form.NumberPanel(7)->colourRole(), PanelColour::Red);
    EXPECT_TRUE(form.okButton()->isEnabled());
    EXPECT_EQ(form.helpLabel()->text(), QStringLiteral("膽碼 2 個, 拖腳 5 個, 共 5 注.\n可再選或按[確定]."));
}

// ---- the main window -------------------------------------------------------

class EntryTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        m_previousViewer = setHelpViewer({});
    }
    void TearDown() override
    {
        form.reset();
        db.reset();
        setHelpViewer(m_previousViewer);
        TempFolderTest::TearDown();
    }

    void start(const std::vector<MarkRecord>& stored)
    {
        {
            orvelDatabase seed;
            ASSERT_TRUE(seed.open("Pelorin"));
            BetTable(seed).append(stored);
            seed.commit();
        }
        db = std::make_unique<orvelDatabase>();
        form = std::make_unique<TMarkSixForm>(*db);
        form->show();
        grid = child<QTableView>(form.get(), "markGrid");
    }

    Six listed(int row) const
    {
        Six n {};
        for (int c = 0; c < 6; ++c)
            n[static_cast<std::size_t>(c)] = grid->model()->index(row, 1 + c).data().toInt();
        return n;
    }

    void combine() { QTest::mouseClick(child<QPushButton>(form.get(), "combineBitBtn"), Qt::LeftButton); }
    QString status() const { return child<QLabel>(form.get(), "StatusBar1Panel0")->text(); }
    int selectedRow() const
    {
        const auto rows = grid->selectionModel()->selectedRows();
        return rows.size() == 1 ? rows.front().row() : -1;
    }

    const MarkRecord existing { 1, 2, 3, 4, 5, 6 };
    std::unique_ptr<orvelDatabase> db;
    std::unique_ptr<TMarkSixForm> form;
    QTableView* grid = nullptr;

private:
    HelpViewer m_previousViewer;
};

TEST_F(EntryTest, MultipleOfTenAppendsTwoHundredTenBetsAfterTheQuestion)
{
    start({ existing });
    QString question;
    answerModalChain({ choose("multipleButton"), pickMultiple({ 49, 2, 7, 11, 19, 23, 30, 34, 41, 45 }),
                       answer(Qt::Key_F4, &question) });
    combine();
    EXPECT_EQ(question, QStringLiteral("共 210 注, 加入嗎?"));

    const auto stored = storedBets();
    ASSERT_EQ(stored.size(), 211u);
    EXPECT_EQ(numbersOf(stored[0]), numbersOf(existing)) << "the list's bets stay first";
    EXPECT_EQ(numbersOf(stored[1]), (Six { 2, 7, 11, 19, 23, 30 }));
    EXPECT_EQ(numbersOf(stored[2]), (Six { 2, 7, 11, 19, 23, 34 }));
    EXPECT_EQ(numbersOf(stored[210]), (Six { 23, 30, 34, 41, 45, 49 }));
    EXPECT_FALSE(db->inTransaction()) << "committed";
    ASSERT_EQ(grid->model()->rowCount(), 211);
    EXPECT_EQ(grid->model()->index(210, 0).data().toString(), QStringLiteral("第 211 注"));
    EXPECT_EQ(listed(210), (Six { 23, 30, 34, 41, 45, 49 }));
    EXPECT_EQ(status(), QStringLiteral("總注數: 211"));
    EXPECT_EQ(selectedRow(), 210);
    EXPECT_TRUE(grid->viewport()->rect().intersects(grid->visualRect(grid->model()->index(210, 1))));
}

TEST_F(EntryTest, BankerEntryAppendsOneBetPerCombinationOfTheLegs)
{
    start({ existing });
    QString question;
    answerModalChain(
        { choose("bankerButton"), pickBanker({ 12, 5 }, { 1, 2, 3, 4, 7 }), answer(Qt::Key_Y, &question) });
    combine();
    EXPECT_EQ(question, QStringLiteral("共 5 注, 加入嗎?"));
    const auto stored = storedBets();
    ASSERT_EQ(stored.size(), 6u);
    EXPECT_EQ(numbersOf(stored[1]), (Six { 1, 2, 3, 4, 5, 12 }));
    EXPECT_EQ(numbersOf(stored[5]), (Six { 2, 3, 4, 5, 7, 12 }));
    EXPECT_EQ(listed(5), (Six { 2, 3, 4, 5, 7, 12 }));
    EXPECT_EQ(status(), QStringLiteral("總注數: 6"));
    EXPECT_EQ(selectedRow(), 5);
}

TEST_F(EntryTest, AnsweringNoOrCancellingAppendsNothing)
{
    start({ existing });
    // Enter answers the question's focused No.
    QString question;
    answerModalChain({ choose("bankerButton"), pickBanker({ 10, 20, 30, 40 }, { 1, 2, 3 }),
                       answer(Qt::Key_Return, &question) });
    combine();
    EXPECT_EQ(question, QStringLiteral("共 3 注, 加入嗎?"));
    answerModalChain(
        { choose("multipleButton"), [](QWidget* picker) { QTest::keyClick(picker, Qt::Key_Escape); } });
    combine();

    EXPECT_EQ(storedBets().size(), 1u);
    EXPECT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(status(), QStringLiteral("總注數: 1"));
}

TEST_F(EntryTest, AnEntryOverTheLimitIsRefusedNamingItsCount)
{
    start({ existing });
    Numbers thirtyThree;
    for (int n = 1; n <= 33; ++n)
        thirtyThree.push_back(n);
    QString message;
    answerModalChain(
        { choose("multipleButton"), pickMultiple(thirtyThree), answer(Qt::Key_Return, &message) });
    combine();
    EXPECT_EQ(message, QStringLiteral("共 1,107,568 注, 超過每次加入 1,000,000 注的上限, 不能加入."));
    EXPECT_EQ(storedBets().size(), 1u);
    EXPECT_EQ(grid->model()->rowCount(), 1);
}

TEST_F(EntryTest, AnEntryThatWouldPushTheListPastItsLimitIsRefused)
{
    // A list of 1,999,995 would take long to build; the run is told the
    // size instead, as the main window tells it its own.
    start({ existing });
    BetListModel model;
    BetListEditor editor(*db, model);
    QString message;
    answerModalChain({ pickMultiple({ 1, 2, 3, 4, 5, 6, 7 }), answer(Qt::Key_Return, &message) });
    EXPECT_EQ(runEntry(form.get(), EntryKind::Multiple, editor, 1'999'994), 0u);
    EXPECT_EQ(message, QStringLiteral("共 7 注, 加入後總注數 2,000,001 超過 2,000,000 注的上限, 不能加入."));
    EXPECT_EQ(storedBets().size(), 1u);

    answerModalChain({ pickMultiple({ 1, 2, 3, 4, 5, 6, 7 }), answer(Qt::Key_F4, &message) });
    EXPECT_EQ(runEntry(form.get(), EntryKind::Multiple, editor, 1'999'993), 7u);
    EXPECT_EQ(message, QStringLiteral("共 7 注, 加入嗎?"));
    EXPECT_EQ(storedBets().size(), 8u);
}

} // namespace
