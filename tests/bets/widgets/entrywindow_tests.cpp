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
#include "SmallDisk.h"
#include "TCombineForm.h"
#include "TMarkSixForm.h"
#include "TSelectNumberForm.h"
#include "TestSupport.h"
#include "WheelGuarantee.h"
#include "orvelDatabase.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <ostream>
#include <string>
#include <utility>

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

Numbers range(int first, int last)
{
    Numbers v;
    for (int n = first; n <= last; ++n)
        v.push_back(n);
    return v;
}

Numbers allNumbers()
{
    return range(1, 50);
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

TEST_F(EntryTest, AllFiftyNumbersOntoAListOfAnyBetsAreRefusedNamingTheTotal)
{
    start({ existing });
    QString message;
    answerModalChain(
        { choose("multipleButton"), pickMultiple(allNumbers()), answer(Qt::Key_Return, &message) });
    combine();
    EXPECT_EQ(
        message,
        QStringLiteral("共 15,890,700 注, 加入後總注數 15,890,701 超過 15,890,700 注的上限, 不能加入."));
    EXPECT_EQ(storedBets().size(), 1u);
    EXPECT_EQ(grid->model()->rowCount(), 1);
    EXPECT_FALSE(db->inTransaction());
}

TEST_F(EntryTest, AnEntryThatWouldPushTheListPastItsLimitIsRefused)
{
    // A list of 15,890,694 would take long to build; the run is told the
    // size instead, as the main window tells it its own.
    start({ existing });
    BetListModel model;
    BetListEditor editor(*db, model);
    QString message;
    answerModalChain({ pickMultiple({ 1, 2, 3, 4, 5, 6, 7 }), answer(Qt::Key_Return, &message) });
    EXPECT_EQ(runEntry(form.get(), EntryKind::Multiple, editor, 15'890'694), 0u);
    EXPECT_EQ(message,
              QStringLiteral("共 7 注, 加入後總注數 15,890,701 超過 15,890,700 注的上限, 不能加入."));
    EXPECT_EQ(storedBets().size(), 1u);

    answerModalChain({ pickMultiple({ 1, 2, 3, 4, 5, 6, 7 }), answer(Qt::Key_F4, &message) });
    EXPECT_EQ(runEntry(form.get(), EntryKind::Multiple, editor, 15'890'693), 7u);
    EXPECT_EQ(message, QStringLiteral("共 7 注, 加入嗎?"));
    EXPECT_EQ(storedBets().size(), 8u);
}

// The progress dialog of a large entry, as the user sees it.
struct SeenProgress {
    bool shown = false;
    QString objectName, title, text, button;
    bool windowModal = false;
};

std::function<void(QWidget*)> seeProgress(SeenProgress* seen, std::function<void(QProgressDialog*)> then = {})
{
    return [seen, then](QWidget* dialog) {
        auto* progress = qobject_cast<QProgressDialog*>(dialog);
        ASSERT_NE(progress, nullptr) << dialog->metaObject()->className();
        seen->shown = true;
        seen->objectName = progress->objectName();
        seen->title = progress->windowTitle();
        seen->text = progress->labelText();
        if (auto* button = progress->findChild<QPushButton*>())
            seen->button = button->text();
        seen->windowModal = progress->windowModality() == Qt::WindowModal;
        if (then)
            then(progress);
    };
}

// How many bets the table holds, and its first and last, read as another
// program would: sixteen million rows are too many to read into a list.
struct TableEnds {
    std::int64_t count = 0;
    Six first {}, last {};
};

TableEnds storedEnds()
{
    SQLite::Database file("Pelorin.mem", SQLite::OPEN_READONLY);
    TableEnds ends;
    ends.count = file.execAndGet("SELECT count(*) FROM MarkRecord").getInt64();
    for (auto [order, into] : { std::pair { "ASC", &ends.first }, std::pair { "DESC", &ends.last } }) {
        SQLite::Statement st(file,
                             std::string("SELECT m1, m2, m3, m4, m5, m6 FROM MarkRecord ORDER BY id ") + order
                                 + " LIMIT 1");
        if (st.executeStep())
            for (int c = 0; c < 6; ++c)
                (*into)[static_cast<std::size_t>(c)] = st.getColumn(c).getInt();
    }
    return ends;
}

// The whole number space onto an empty list: asked first, written behind
// the progress dialog in one commit, and then the list is full, so even a
// single bet or a wheel is refused. Writes some 300 MB: the one test that
// does.
TEST_F(EntryTest, AllFiftyNumbersOnAnEmptyListGiveEveryPossibleBetAndFillTheList)
{
    start({});
    QString question;
    SeenProgress progress;
    answerModalChain({ choose("multipleButton"), pickMultiple(allNumbers()), answer(Qt::Key_F4, &question),
                       seeProgress(&progress) });
    combine();
    EXPECT_EQ(question, QStringLiteral("共 15,890,700 注, 加入嗎?"));
    EXPECT_TRUE(progress.shown);
    EXPECT_EQ(progress.objectName, QStringLiteral("entryProgress"));
    EXPECT_EQ(progress.title, QStringLiteral("智慧組合"));
    EXPECT_EQ(progress.text, QStringLiteral("加入中..."));
    EXPECT_EQ(progress.button, QStringLiteral("取消"));
    EXPECT_TRUE(progress.windowModal);

    EXPECT_FALSE(db->inTransaction()) << "committed";
    const TableEnds ends = storedEnds();
    EXPECT_EQ(ends.count, 15'890'700);
    EXPECT_EQ(ends.first, (Six { 1, 2, 3, 4, 5, 6 }));
    EXPECT_EQ(ends.last, (Six { 45, 46, 47, 48, 49, 50 }));
    ASSERT_EQ(grid->model()->rowCount(), 15'890'700);
    EXPECT_EQ(listed(0), (Six { 1, 2, 3, 4, 5, 6 }));
    EXPECT_EQ(listed(1), (Six { 1, 2, 3, 4, 5, 7 }));
    EXPECT_EQ(listed(15'890'699), (Six { 45, 46, 47, 48, 49, 50 }));
    EXPECT_EQ(status(), QStringLiteral("總注數: 15,890,700"));
    EXPECT_EQ(selectedRow(), 15'890'699);

    // The list is full: one bet more is refused, and so is a wheel.
    QString oneBet;
    answerModalChain({ pickMultiple({ 1, 2, 3, 4, 5, 6 }), answer(Qt::Key_Return, &oneBet) });
    QTest::mouseClick(child<QPushButton>(form.get(), "addButton"), Qt::LeftButton);
    EXPECT_EQ(oneBet, QStringLiteral("共 1 注, 加入後總注數 15,890,701 超過 15,890,700 注的上限, 不能加入."));
    QString wheel;
    answerModalChain({ choose("Button12"), pickMultiple(range(1, 12)), answer(Qt::Key_Return, &wheel) });
    combine();
    EXPECT_EQ(wheel, QStringLiteral("共 10 注, 加入後總注數 15,890,710 超過 15,890,700 注的上限, 不能加入."));
    EXPECT_EQ(storedEnds().count, 15'890'700);
    EXPECT_EQ(grid->model()->rowCount(), 15'890'700);
    EXPECT_FALSE(db->inTransaction());
}

// Cancel at the progress dialog's first showing rolls the whole entry back,
// though a good part of it was written; and while it writes, closing the
// main window is refused, so the half-written entry is never committed by
// the close's own writes. Every possible bet onto an empty list, and 49
// numbers onto a list that has bets to keep.
struct CancelCase {
    const char* name;
    Numbers picked;
    std::vector<MarkRecord> listed;
    const char* question;
};

void PrintTo(const CancelCase& c, std::ostream* os)
{
    *os << c.name;
}

class LargeEntryCancel : public EntryTest, public ::testing::WithParamInterface<CancelCase> { };

TEST_P(LargeEntryCancel, LeavesListAndTableAsTheyWere)
{
    const CancelCase& c = GetParam();
    start(c.listed);
    ShownWindows shown(3000);
    QString question, notice;
    SeenProgress progress;
    bool closed = true;
    const auto cancel = [this, &closed](QProgressDialog* dialog) {
        closed = form->close();
        QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
    };
    answerModalChain({ choose("multipleButton"), pickMultiple(c.picked), answer(Qt::Key_Y, &question),
                       seeProgress(&progress, cancel), answer(Qt::Key_Return, &notice) });
    combine();
    EXPECT_EQ(question, QString::fromUtf8(c.question));
    EXPECT_TRUE(progress.shown);
    EXPECT_FALSE(closed) << "the main window closed while the entry was written";
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(notice, QStringLiteral("已取消加入, 沒有加入任何一注."));
    for (const auto& w : shown.windows())
        EXPECT_FALSE(w.unanswered) << shown.describe();

    EXPECT_FALSE(db->inTransaction());
    const auto stored = storedBets();
    ASSERT_EQ(stored.size(), c.listed.size());
    ASSERT_EQ(grid->model()->rowCount(), static_cast<int>(c.listed.size()));
    for (std::size_t i = 0; i < c.listed.size(); ++i) {
        EXPECT_EQ(numbersOf(stored[i]), numbersOf(c.listed[i])) << "bet " << i;
        EXPECT_EQ(listed(static_cast<int>(i)), numbersOf(c.listed[i])) << "row " << i;
    }
    EXPECT_EQ(status(), QStringLiteral("總注數: %1").arg(c.listed.size()));
}

const CancelCase kCancelCases[] = {
    { "EveryPossibleBetOntoAnEmptyList", range(1, 50), {}, "共 15,890,700 注, 加入嗎?" },
    { "FortyNineNumbersOntoTwoBets",
      range(1, 49),
      { MarkRecord { 1, 2, 3, 4, 5, 6 }, MarkRecord { 7, 8, 9, 10, 11, 12 } },
      "共 13,983,816 注, 加入嗎?" },
};

INSTANTIATE_TEST_SUITE_P(Cases, LargeEntryCancel, ::testing::ValuesIn(kCancelCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The answer to the first dialog after the progress dialog, which may or
// may not have shown before it.
std::function<void(QWidget*)> answerPastProgress(Qt::Key key, QString* message)
{
    return [key, message](QWidget* dialog) {
        if (qobject_cast<QProgressDialog*>(dialog))
            answerNextModal(answer(key, message));
        else
            answer(key, message)(dialog);
    };
}

// A disk that fills in the middle of the entry: the user reads that it
// failed and why, and list and table are as they were.
TEST_F(EntryTest, AnEntryThatFillsTheDiskIsRolledBackAndSaysSo)
{
    SmallDisk disk(folder() / "small", 2 * 1024 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    start({ existing });
    QString question, notice;
    answerModalChain({ choose("multipleButton"), pickMultiple(range(1, 40)), answer(Qt::Key_Y, &question),
                       answerPastProgress(Qt::Key_Return, &notice) });
    combine();
    EXPECT_EQ(question, QStringLiteral("共 3,838,380 注, 加入嗎?"));
    EXPECT_EQ(notice, QStringLiteral("加入失敗, 沒有加入任何一注.\n磁碟已滿, 資料未能寫入."));
    EXPECT_FALSE(db->inTransaction());
    // A write that failed on a full disk leaves SQLite's journal for the
    // next reader that may write to roll back: the program's own read does.
    EXPECT_EQ(BetTable(*db).count(), 1u);
    ASSERT_EQ(storedBets().size(), 1u);
    EXPECT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(status(), QStringLiteral("總注數: 1"));
}

} // namespace
