/*
 * Tests the number picker in two layers: first the NumberPicker model through direct calls, then
 * TSelectNumberForm through simulated mouse and key events. Two records of a draw run side by
 * side. Clicks mark panels, read back by pickedNumbers and pickedDraw, and also write into the
 * text boxes; typing changes only the boxes, which confirm checks and typedDraw turns into an
 * Award. SetPickMode comes first wherever something other than the default six-number bet is
 * tested, and showDrawPanel must follow it before typed values count.
 */
#include "NumberPanel.h"
#include "NumberPicker.h"
#include "TSelectNumberForm.h"
#include "TestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <initializer_list>
#include <ostream>

// GoogleTest finds PrintTo by argument-dependent lookup, so the overloads stand at global scope
// with the types they print. Inside the unnamed namespace below they would not be found, and
// failures would fall back to a generic dump.
void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

void PrintTo(const ConfirmError& e, std::ostream* os)
{
    *os << '"' << e.message.toStdString() << '"';
    // The focus is optional, and dereferencing it when empty would be undefined. The number
    // printed is the enumerator's value in Box.
    if (e.focus)
        *os << " focus box " << static_cast<int>(*e.focus);
}

namespace {

using Box = NumberPicker::Box;

// Order matters to callers: the boxes fill in click order, and in winning mode the sixth number
// changes what the seventh click means. The calls go straight to the model, without the mouse
// handling the window tests go through.
void click(NumberPicker& p, std::initializer_list<int> numbers)
{
    for (int n : numbers)
        p.Panel1Click(n);
}

// Walks the panels upwards, so the result is ascending and can be compared directly with
// pickedNumbers, which is sorted too.
std::vector<int> numbersColoured(const NumberPicker& p, PanelColour c)
{
    std::vector<int> out;
    for (int n = 1; n <= 50; ++n) {
        if (p.colour(n) == c)
            out.push_back(n);
    }
    return out;
}

// Gives the six winning-number boxes in screen order, leaving out the special number and the draw
// number, so one comparison shows both contents and gaps.
std::vector<QString> numberBoxes(const NumberPicker& p)
{
    return {p.box(Box::m1), p.box(Box::m2), p.box(Box::m3), p.box(Box::m4), p.box(Box::m5), p.box(Box::m6)};
}

// ---------------------------------------------------------------- bet mode

TEST(NumberPicker, StartsAsASixNumberBetWithTheSpecialButtonVisibleButDisabled)
{
    // No SetPickMode call here: this is the constructor's state. It differs from SetPickMode(0),
    // which also asks for six numbers but hides the special button.
    NumberPicker p;
    EXPECT_EQ(p.pickMode(), NumberPicker::BetNumbers);
    EXPECT_EQ(p.remaining(), 6);
    EXPECT_EQ(p.helpLabel(), "請選擇 6 個號碼:");
    EXPECT_TRUE(p.specialButtonVisible());
    EXPECT_FALSE(p.specialButtonEnabled());
    EXPECT_EQ(p.specialButtonCaption(), "特別號碼");
    EXPECT_FALSE(p.okEnabled());
    EXPECT_FALSE(p.drawPanelVisible());
    EXPECT_TRUE(p.pickedNumbers().empty());
}

TEST(NumberPicker, BetModeEnablesOkOnlyWithSixPickedAndRefusesASeventh)
{
    NumberPicker p;
    // Picked out of order on purpose, so that the sorted list expected further down proves sorting
    // and not mere recording.
    click(p, {40, 3, 17, 25, 9});
    EXPECT_FALSE(p.okEnabled());
    EXPECT_EQ(p.remaining(), 1);
    EXPECT_EQ(p.helpLabel(), "請選擇 1 個號碼:");

    p.Panel1Click(31);
    EXPECT_TRUE(p.okEnabled());
    EXPECT_EQ(p.remaining(), 0);
    EXPECT_EQ(p.helpLabel(), "請按[確定]完成選擇.");

    // With nothing remaining, a click on an unpicked number is dropped: 44 gets no pick and no
    // colour, and the count does not go below zero.
    p.Panel1Click(44);
    EXPECT_FALSE(p.isPicked(44));
    EXPECT_EQ(p.remaining(), 0);
    EXPECT_TRUE(p.okEnabled());
    EXPECT_EQ(p.pickedNumbers(), (std::vector<int>{3, 9, 17, 25, 31, 40}));
    EXPECT_EQ(numbersColoured(p, PanelColour::Red), p.pickedNumbers());
    EXPECT_EQ(p.pickMode(), NumberPicker::BetNumbers) << "bet mode never turns into special mode";

    // A click on a picked number still works when the count is used up. It releases the number,
    // which takes OK away again because bet mode needs the exact count.
    p.Panel1Click(17);
    EXPECT_FALSE(p.isPicked(17));
    EXPECT_FALSE(p.okEnabled());
    EXPECT_EQ(p.remaining(), 1);
    EXPECT_EQ(p.helpLabel(), "請選擇 1 個號碼:");
}

TEST(NumberPicker, SetPickModeChoosesModeCountInstructionAndButton)
{
    // The argument is a code as well as a count: 0 means an ordinary six-number bet, 1 means the
    // winning numbers of a draw, and 12, 16 and 20 are taken as the number of picks.
    struct Case {
        int n;
        std::int16_t mode;
        int remaining;
        const char* help;
        bool buttonVisible;
        bool buttonEnabled;
    };
    const Case cases[] = {
        {0, NumberPicker::BetNumbers, 6, "請選擇 6 個號碼:", false, false},
        {1, NumberPicker::WinningNumbers, 6, "請選擇 6 個中獎號碼:", true, true},
        {12, NumberPicker::BetNumbers, 12, "請選擇 12 個號碼:", true, false},
        {16, NumberPicker::BetNumbers, 16, "請選擇 16 個號碼:", true, false},
        {20, NumberPicker::BetNumbers, 20, "請選擇 20 個號碼:", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        // A new picker for each case, so no mode, button state or pick carries over from the one
        // before.
        NumberPicker p;
        p.SetPickMode(c.n);
        EXPECT_EQ(p.pickMode(), c.mode);
        EXPECT_EQ(p.remaining(), c.remaining);
        EXPECT_EQ(p.helpLabel(), QString::fromUtf8(c.help));
        EXPECT_EQ(p.specialButtonVisible(), c.buttonVisible);
        EXPECT_EQ(p.specialButtonEnabled(), c.buttonEnabled);
        EXPECT_FALSE(p.okEnabled());
    }
}

TEST(NumberPicker, SixteenNumbersEnableOkOnlyWhenExactlySixteenArePicked)
{
    NumberPicker p;
    p.SetPickMode(16);
    // Picks 3, 6, 9 up to 48. All sixteen lie within the fifty panels, and 1 stays free to serve
    // as the surplus click. The check comes before each pick, so OK is seen disabled with 0 to 15
    // numbers chosen.
    for (int n = 1; n <= 16; ++n) {
        EXPECT_FALSE(p.okEnabled()) << "before pick " << n;
        p.Panel1Click(n * 3);
    }
    EXPECT_TRUE(p.okEnabled());
    p.Panel1Click(1);
    EXPECT_FALSE(p.isPicked(1)) << "the seventeenth click does nothing";
    EXPECT_EQ(p.pickedNumbers().size(), 16u);
    p.Panel1Click(48);
    EXPECT_FALSE(p.okEnabled());
    EXPECT_EQ(p.helpLabel(), "請選擇 1 個號碼:");
}

TEST(NumberPicker, NumberFiftyIsPickedAndReturnedLikeAnyOtherAndOthersHaveNoPanel)
{
    // Boxes are filled in bet mode too, in click order, which is why m1 holds 50 while the sorted
    // list begins with 1. The numbers 0, 51 and -1 have no panel and leave the count at 6 - 2 = 4.
    NumberPicker p;
    click(p, {50, 1});
    EXPECT_EQ(p.pickedNumbers(), (std::vector<int>{1, 50}));
    EXPECT_EQ(p.box(Box::m1), "50");
    click(p, {0, 51, -1});
    EXPECT_EQ(p.remaining(), 4);
    EXPECT_EQ(p.pickedNumbers(), (std::vector<int>{1, 50}));
}

// --------------------------------------------------------- winning numbers

TEST(NumberPicker, SixthWinningNumberSwitchesToTheSpecialNumberOnItsOwn)
{
    // In winning mode OK does not wait for a full set, so it is enabled here with five numbers
    // still to pick.
    NumberPicker p;
    p.SetPickMode(1);
    p.Panel1Click(50);
    EXPECT_TRUE(p.okEnabled()) << "any click enables OK in winning mode";
    EXPECT_EQ(p.helpLabel(), "請選擇 5 個中獎號碼:");
    click(p, {3, 17, 9, 31, 25});

    // The pick of 25, the sixth, makes the switch without specialButtonClick. The count restarts
    // at 1 for the special number, the six winning numbers are disabled, and the button's caption
    // names the mode it leads back to.
    EXPECT_EQ(p.pickMode(), NumberPicker::SpecialNumber);
    EXPECT_EQ(p.remaining(), 1);
    EXPECT_EQ(p.helpLabel(), "請選擇 1 個特別號碼:");
    EXPECT_EQ(p.specialButtonCaption(), "中獎號碼");
    for (int n : {3, 9, 17, 25, 31, 50})
        EXPECT_FALSE(p.isEnabled(n)) << n;
    EXPECT_TRUE(p.isEnabled(1));

    p.Panel1Click(1);
    EXPECT_EQ(p.colour(1), PanelColour::Navy);
    EXPECT_EQ(p.box(Box::special), "1");
    EXPECT_EQ(p.remaining(), 0);
    EXPECT_EQ(p.helpLabel(), "請按[確定]完成選擇.");
    EXPECT_TRUE(p.okEnabled());
    // The draw keeps the special number apart from the six, which come back sorted although 50 was
    // clicked first.
    EXPECT_EQ(p.pickedDraw(), (PickedDraw{{3, 9, 17, 25, 31, 50}, 1}));
    p.Panel1Click(2);
    EXPECT_FALSE(p.isPicked(2)) << "only one special number";

    // Releasing the special number asks for it again.
    p.Panel1Click(1);
    EXPECT_EQ(p.box(Box::special), "");
    EXPECT_EQ(p.helpLabel(), "請選擇 1 個特別號碼:");
    // Zero in a PickedDraw stands for a number not picked.
    EXPECT_EQ(p.pickedDraw().special, 0);
}

TEST(NumberPicker, SpecialButtonSwitchesBothWays)
{
    NumberPicker p;
    p.SetPickMode(1);
    // Only three winning numbers are picked, so the switch that follows comes from the button and
    // not from a sixth pick.
    click(p, {4, 8, 15});
    p.specialButtonClick();
    EXPECT_EQ(p.pickMode(), NumberPicker::SpecialNumber);
    EXPECT_EQ(p.remaining(), 1);
    EXPECT_EQ(p.helpLabel(), "請選擇 1 個特別號碼:");
    EXPECT_EQ(p.specialButtonCaption(), "中獎號碼");
    EXPECT_FALSE(p.isEnabled(4));

    // The colour follows the mode at the time of the click: Navy for the special number, Red for
    // winning numbers.
    p.Panel1Click(42);
    EXPECT_EQ(p.colour(42), PanelColour::Navy);
    p.specialButtonClick();
    EXPECT_EQ(p.pickMode(), NumberPicker::WinningNumbers);
    // The count is worked out again from the picks of the mode being entered: 6 - 3 = 3 winning
    // numbers are left. The special number 42 is not counted among them, and it keeps its pick
    // while disabled.
    EXPECT_EQ(p.remaining(), 3);
    EXPECT_EQ(p.helpLabel(), "請選擇 3 個中獎號碼:");
    EXPECT_EQ(p.specialButtonCaption(), "特別號碼");
    EXPECT_TRUE(p.isEnabled(4) && p.isEnabled(8) && p.isEnabled(15));
    EXPECT_FALSE(p.isEnabled(42)) << "the special number rests while winning numbers are picked";

    p.Panel1Click(16);
    EXPECT_EQ(p.colour(16), PanelColour::Red);
    EXPECT_EQ(p.helpLabel(), "請選擇 2 個中獎號碼:");

    // Back to the special number with one already picked: nothing left to
    // pick, and the instruction still shows the count.
    p.specialButtonClick();
    EXPECT_EQ(p.remaining(), 0);
    EXPECT_TRUE(p.isEnabled(42));
    EXPECT_EQ(p.helpLabel(), "請選擇 0 個特別號碼:");
    // Open places are zeros after the picked numbers, not before them, so the four picks occupy
    // the first four slots.
    EXPECT_EQ(p.pickedDraw(), (PickedDraw{{4, 8, 15, 16, 0, 0}, 42}));
}

TEST(NumberPicker, SixthWinningNumberWithTheSpecialAlreadyPickedLeavesNothingToPick)
{
    // The special number is chosen first here. When the sixth winning number then switches the
    // mode, 1 - 1 = 0 remains, and the instruction shows that zero instead of the text asking for
    // OK.
    NumberPicker p;
    p.SetPickMode(1);
    p.specialButtonClick();
    p.Panel1Click(7);
    p.specialButtonClick();
    click(p, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(p.pickMode(), NumberPicker::SpecialNumber);
    EXPECT_EQ(p.remaining(), 0);
    EXPECT_EQ(p.helpLabel(), "請選擇 0 個特別號碼:");
    EXPECT_TRUE(p.isEnabled(7));
    EXPECT_EQ(p.pickedDraw(), (PickedDraw{{1, 2, 3, 4, 5, 6}, 7}));
}

TEST(NumberPicker, ReplayingAStoredDrawLeavesNothingToPick)
{
    // The register preloads a draw by clicking its six numbers and then its
    // special number, in the stored (unsorted) order.
    NumberPicker p;
    p.SetPickMode(1);
    // The sixth click, 26, switches the mode, so the seventh, 14, lands as the special number with
    // no button press. Fewer than six numbers before it would make 14 a winning number.
    click(p, {33, 2, 18, 47, 9, 26, 14});
    EXPECT_EQ(p.remaining(), 0);
    EXPECT_EQ(p.pickedDraw(), (PickedDraw{{2, 9, 18, 26, 33, 47}, 14}));
    // The boxes keep the clicked order, while pickedDraw sorts the same six numbers.
    EXPECT_EQ(numberBoxes(p), (std::vector<QString>{"33", "2", "18", "47", "9", "26"}));
}

// ------------------------------------------------------------- draw boxes

TEST(NumberPicker, PickingFillsAndReleasingEmptiesTheBoxes)
{
    NumberPicker p;
    p.SetPickMode(1);
    p.showDrawPanel(QStringLiteral("12"));
    click(p, {5, 12, 7});
    EXPECT_EQ(numberBoxes(p), (std::vector<QString>{"5", "12", "7", "", "", ""}));
    // Releasing a number closes the gap: 12 leaves m2, and 7 moves up from m3, so later picks go
    // on from the first empty box.
    p.Panel1Click(12);
    EXPECT_EQ(numberBoxes(p), (std::vector<QString>{"5", "7", "", "", "", ""}));

    click(p, {30, 31, 32, 33});
    EXPECT_EQ(p.box(Box::m6), "33");
    // 33 sits in the last box, so nothing has to move up. The draw number's box takes no part in
    // the filling and shifting.
    p.Panel1Click(33);
    EXPECT_EQ(numberBoxes(p), (std::vector<QString>{"5", "7", "30", "31", "32", ""}));
    EXPECT_EQ(p.box(Box::no), "12");
}

TEST(NumberPicker, BoxesAreComparedAsTextsExactly)
{
    // Panel picks and box texts are separate state. A release clears the pick in any case, but
    // empties a box only if its text is exactly the number as written, so 5 does not match "05".
    NumberPicker p;
    p.SetPickMode(1);
    p.showDrawPanel(QStringLiteral("1"));
    p.Panel1Click(5);
    p.setBox(Box::m1, QStringLiteral("05"));
    p.Panel1Click(5);
    EXPECT_FALSE(p.isPicked(5));
    EXPECT_EQ(p.box(Box::m1), "05") << "05 is not the text 5";

    // A typed text equal to a released number is the one that goes.
    p.setBox(Box::m1, QStringLiteral("9"));
    p.Panel1Click(9);
    EXPECT_EQ(numberBoxes(p), (std::vector<QString>{"9", "9", "", "", "", ""}));
    // With two boxes reading 9, one release empties one of them, and the remaining 9 stands in m1.
    p.Panel1Click(9);
    EXPECT_EQ(numberBoxes(p), (std::vector<QString>{"9", "", "", "", "", ""}));

    // With every box typed full, a pick changes no box.
    for (Box b : {Box::m2, Box::m3, Box::m4, Box::m5, Box::m6})
        p.setBox(b, QStringLiteral("x"));
    p.Panel1Click(20);
    EXPECT_TRUE(p.isPicked(20));
    EXPECT_EQ(numberBoxes(p), (std::vector<QString>{"9", "x", "x", "x", "x", "x"}));
}

// ------------------------------------------------------------ confirming

class PickerConfirm : public ::testing::Test {
protected:
    // Sets up a draw that passes every check: draw number 12, winning numbers 1 to 6, special
    // number 7. Tests then change single boxes. The boxes are filled directly, with no panel
    // clicked, so what confirm accepts here comes from the texts alone.
    void SetUp() override
    {
        p.SetPickMode(1);
        p.showDrawPanel(QStringLiteral("12"));
        const char* texts[] = {"1", "2", "3", "4", "5", "6"};
        const Box boxes[] = {Box::m1, Box::m2, Box::m3, Box::m4, Box::m5, Box::m6};
        for (int i = 0; i < 6; ++i)
            p.setBox(boxes[i], QString::fromUtf8(texts[i]));
        p.setBox(Box::special, QStringLiteral("7"));
    }
    NumberPicker p;
};

TEST_F(PickerConfirm, ShowingTheDrawPanelEnablesOkAndPresetsTheDrawNumber)
{
    // A new picker is used because SetUp has already shown the panel on the fixture's own. OK is
    // enabled before any click, since the numbers may be typed instead of picked.
    NumberPicker fresh;
    fresh.SetPickMode(1);
    fresh.showDrawPanel(QStringLiteral("31"));
    EXPECT_TRUE(fresh.drawPanelVisible());
    EXPECT_TRUE(fresh.okEnabled());
    EXPECT_EQ(fresh.box(Box::no), "31");
}

TEST_F(PickerConfirm, ChecksRunInOrderAndTheFirstFailureIsReported)
{
    // Each case lists the boxes that differ from the valid draw of SetUp, the message expected and
    // the box to be focused. Cases with two faults fix the order of the checks: the message must
    // belong to the earlier one.
    struct Case {
        const char* name;
        std::vector<std::pair<Box, const char*>> edits;
        const char* message;
        std::optional<Box> focus;
    };
    // An empty focus goes with the messages for missing or equal numbers. Non-numeric text points
    // to the draw number's box even when another box is at fault, while a range error points to
    // the offending box.
    const std::optional<Box> none;
    // The order is: an empty number box, an empty special box, non-numeric text, equal numbers,
    // number range, then the draw number's own checks. In the equality messages 0 is the special
    // number and 1 to 6 are m1 to m6. With m2 = 1 and special = 3, both pairs 0/3 and 1/2 are
    // equal, and 0/3 is reported because the lower index goes first. Equality compares values, so
    // "03" equals 3. The range check takes m1 to m6 before the special number, so m5 = 400 wins
    // over special = 300.
    const Case cases[] = {
        {"a number box empty", {{Box::m3, ""}}, "請選擇六個中獎號碼.", none},
        {"numbers before special", {{Box::m6, ""}, {Box::special, ""}}, "請選擇六個中獎號碼.", none},
        {"a blank is not empty", {{Box::m3, " "}}, "號碼必須是數值.", Box::no},
        {"special empty", {{Box::special, ""}}, "請選擇特別號碼.", none},
        {"special empty before not numeric", {{Box::special, ""}, {Box::m4, "x"}}, "請選擇特別號碼.", none},
        {"not numeric", {{Box::m4, "x"}}, "號碼必須是數值.", Box::no},
        {"trailing blank", {{Box::special, "7 "}}, "號碼必須是數值.", Box::no},
        {"not numeric before equal", {{Box::m1, "2"}, {Box::m6, "4.5"}}, "號碼必須是數值.", Box::no},
        {"special equals m2", {{Box::m2, "7"}}, "0和2不能相同.", none},
        {"m5 equals m6", {{Box::m5, "6"}}, "5和6不能相同.", none},
        {"equal as numbers", {{Box::m1, "03"}}, "1和3不能相同.", none},
        {"i ascending first", {{Box::m2, "1"}, {Box::special, "3"}}, "0和3不能相同.", none},
        {"equal before range", {{Box::m1, "200"}, {Box::m2, "200"}}, "1和2不能相同.", none},
        {"m3 above 8 bits", {{Box::m3, "128"}}, "號碼必須在 -128 至 127 之間.", Box::m3},
        {"special below 8 bits", {{Box::special, "-129"}}, "號碼必須在 -128 至 127 之間.", Box::special},
        {"first offender on screen", {{Box::special, "300"}, {Box::m5, "400"}}, "號碼必須在 -128 至 127 之間.", Box::m5},
        {"range before draw number", {{Box::m1, "1000"}, {Box::no, ""}}, "號碼必須在 -128 至 127 之間.", Box::m1},
        {"numbers before draw number", {{Box::m1, "x"}, {Box::no, ""}}, "號碼必須是數值.", Box::no},
        {"no empty", {{Box::no, ""}}, "請輸入期數.", Box::no},
        {"no blanks only", {{Box::no, "   "}}, "請輸入期數.", Box::no},
        {"no not numeric", {{Box::no, "1a"}}, "期數必須是數值.", Box::no},
        {"no beyond 32 bits", {{Box::no, "99999999999"}}, "期數必須是數值.", Box::no},
        {"no above 16 bits", {{Box::no, "32768"}}, "期數必須在 -32768 至 32767 之間.", Box::no},
        {"no below 16 bits", {{Box::no, "-32769"}}, "期數必須在 -32768 至 32767 之間.", Box::no},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One picker serves the whole table, so SetUp is called again for each case. It rewrites
        // all eight boxes, the draw number through showDrawPanel; without it, an earlier case's
        // fault would be reported in place of the new one.
        SetUp();
        for (const auto& [b, text] : c.edits)
            p.setBox(b, QString::fromUtf8(text));
        const auto error = p.confirm();
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->message, QString::fromUtf8(c.message));
        EXPECT_EQ(error->focus, c.focus);
        // A refused draw yields no record, so a caller cannot read a half-valid one.
        EXPECT_FALSE(p.typedDraw().has_value());
    }
}

TEST_F(PickerConfirm, AcceptedDrawsComeBackAsTheRecordToStore)
{
    EXPECT_EQ(p.confirm(), std::nullopt);
    // Award takes the draw number first, then m1 to m6, then the special number.
    EXPECT_EQ(p.typedDraw(), (Award{12, 1, 2, 3, 4, 5, 6, 7}));

    // The widest values that fit, with the blanks the conversion allows.
    p.setBox(Box::no, QStringLiteral(" -32768"));
    // Numbers must fit a signed 8-bit value and the draw number a signed 16-bit one; nothing
    // limits typed numbers to the fifty panels. A leading blank and a plus sign convert, while the
    // table above shows a trailing blank refused.
    p.setBox(Box::m1, QStringLiteral("-128"));
    p.setBox(Box::m6, QStringLiteral("127"));
    p.setBox(Box::special, QStringLiteral("+0"));
    EXPECT_EQ(p.confirm(), std::nullopt);
    EXPECT_EQ(p.typedDraw(), (Award{-32768, -128, 2, 3, 4, 5, 127, 0}));
    p.setBox(Box::no, QStringLiteral("32767"));
    // No confirm call comes between the edit and this read: typedDraw works from the boxes as they
    // stand now, not from a copy kept by the last confirm.
    EXPECT_EQ(p.typedDraw()->no, 32767);
}

TEST(NumberPicker, WithoutTheDrawPanelOkClosesAtOnce)
{
    // The box checks belong to the draw panel. Without it confirm reports nothing even with one
    // number picked, and the caller has to read pickedDraw, where the zeros show what is missing.
    NumberPicker p;
    p.SetPickMode(1);
    p.Panel1Click(3);
    EXPECT_EQ(p.confirm(), std::nullopt);
    EXPECT_FALSE(p.typedDraw().has_value()) << "no typed draw to read";
    EXPECT_EQ(p.pickedDraw(), (PickedDraw{{3, 0, 0, 0, 0, 0}, 0}));
}

// ---------------------------------------------------------------- window

class PickerWindow : public ::testing::Test {
protected:
    // The window must be on screen before mouse events and isVisible mean anything. A fatal
    // failure here makes GoogleTest skip the test body.
    void SetUp() override
    {
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    // Sends real mouse events to the widgets found by object name, so a disabled panel ignores
    // them. The model's click helper calls Panel1Click directly and has no such filter.
    void clickPanels(std::initializer_list<int> numbers)
    {
        // The text behind qPrintable lives until the end of the full expression, long enough for
        // the lookup. Kept in a variable, the pointer would dangle.
        for (int n : numbers)
            QTest::mouseClick(child<NumberPanel>(&form, qPrintable(QStringLiteral("Panel%1").arg(n))), Qt::LeftButton);
    }
    QLineEdit* edit(const char* name) { return child<QLineEdit>(&form, name); }
    // Clears the box first because keyClicks types into the existing text: 30 typed after 300
    // would otherwise be added to it.
    void typeInto(const char* name, const QString& text)
    {
        QLineEdit* e = edit(name);
        e->clear();
        QTest::keyClicks(e, text);
    }

    TSelectNumberForm form{nullptr};
};

TEST_F(PickerWindow, LaysOutFiftyPanelsInFiveColumnsOfTen)
{
    EXPECT_EQ(form.windowTitle(), "選擇號碼");
    EXPECT_EQ(form.size(), QSize(800, 600));
    for (int n = 1; n <= 50; ++n) {
        NumberPanel* panel = child<NumberPanel>(&form, qPrintable(QStringLiteral("Panel%1").arg(n)));
        ASSERT_NE(panel, nullptr);
        // The accessor and the lookup by object name must give the same widget, since the other
        // tests mix the two.
        EXPECT_EQ(form.NumberPanel(n), panel);
        EXPECT_EQ(panel->size(), QSize(50, 50));
        EXPECT_EQ(panel->caption(), QString::number(n));
    }
    // Numbers outside 1 to 50 give a null pointer.
    EXPECT_EQ(form.NumberPanel(0), nullptr);
    EXPECT_EQ(form.NumberPanel(51), nullptr);
    // Numbers run down the columns: 2 is below 1, 11 starts the second column level with 1, and 50
    // ends the fifth, under 41 and level with 10.
    const auto pos = [this](int n) { return form.NumberPanel(n)->pos(); };
    EXPECT_EQ(pos(2).x(), pos(1).x());
    EXPECT_GT(pos(2).y(), pos(1).y());
    EXPECT_EQ(pos(11).y(), pos(1).y());
    EXPECT_GT(pos(11).x(), pos(10).x());
    EXPECT_EQ(pos(50).x(), pos(41).x());
    EXPECT_EQ(pos(50).y(), pos(10).y());

    EXPECT_FALSE(child<QWidget>(&form, "noPanel")->isVisible());
    EXPECT_FALSE(child<QPushButton>(&form, "okButton")->isEnabled());
    EXPECT_EQ(child<QPushButton>(&form, "okButton")->text(), "確定");
    EXPECT_EQ(child<QPushButton>(&form, "BitBtn2")->text(), "取消");
    EXPECT_EQ(child<QLabel>(&form, "helpLabel")->text(), "請選擇 6 個號碼:");
    EXPECT_TRUE(child<QPushButton>(&form, "specialButton")->isVisible());
    EXPECT_FALSE(child<QPushButton>(&form, "specialButton")->isEnabled());
}

TEST_F(PickerWindow, ClickingPanelsPicksABetAndOkAccepts)
{
    clickPanels({40, 3, 17, 25, 9});
    auto* ok = child<QPushButton>(&form, "okButton");
    EXPECT_FALSE(ok->isEnabled());
    clickPanels({31});
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_EQ(child<QLabel>(&form, "helpLabel")->text(), "請按[確定]完成選擇.");
    for (int n : {3, 9, 17, 25, 31, 40}) {
        EXPECT_TRUE(form.NumberPanel(n)->isPicked()) << n;
        EXPECT_EQ(form.NumberPanel(n)->colourRole(), PanelColour::Red) << n;
    }
    EXPECT_FALSE(form.NumberPanel(4)->isPicked());

    // Accepting hides the form but keeps its picks, so the caller can read them after the dialog
    // has closed.
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.pickedNumbers(), (std::vector<int>{3, 9, 17, 25, 31, 40}));
}

TEST_F(PickerWindow, WinningNumbersThenSpecialByClicksAndTheButton)
{
    form.SetPickMode(1);
    // The sixth click, 21, has already moved the form to the special number, so all six panels are
    // disabled from here on.
    clickPanels({5, 12, 7, 44, 50, 21});
    auto* special = child<QPushButton>(&form, "specialButton");
    EXPECT_EQ(special->text(), "中獎號碼");
    EXPECT_FALSE(form.NumberPanel(12)->isEnabled());

    // Had the click reached the form, 12 could have been released; it is still picked because Qt
    // does not deliver mouse presses to a disabled widget's handler.
    clickPanels({12});
    EXPECT_TRUE(form.NumberPanel(12)->isPicked()) << "a disabled panel ignores the mouse";

    clickPanels({33});
    EXPECT_EQ(form.NumberPanel(33)->colourRole(), PanelColour::Navy);
    EXPECT_EQ(form.pickedDraw(), (PickedDraw{{5, 7, 12, 21, 44, 50}, 33}));

    // Going back swaps which panels respond: the six winning numbers again, and 33 no longer. All
    // six are still picked, so the instruction counts 6 - 6 = 0.
    QTest::mouseClick(special, Qt::LeftButton);
    EXPECT_EQ(special->text(), "特別號碼");
    EXPECT_TRUE(form.NumberPanel(12)->isEnabled());
    EXPECT_FALSE(form.NumberPanel(33)->isEnabled());
    EXPECT_EQ(child<QLabel>(&form, "helpLabel")->text(), "請選擇 0 個中獎號碼:");
    // The same click on 12 now releases it, and its panel returns to the Face colour.
    clickPanels({12});
    EXPECT_FALSE(form.NumberPanel(12)->isPicked());
    EXPECT_EQ(form.NumberPanel(12)->colourRole(), PanelColour::Face);
}

TEST_F(PickerWindow, ARefusedDrawKeepsTheDialogOpenUntilItIsRight)
{
    form.SetPickMode(1);
    form.showDrawPanel(QStringLiteral("57"));
    EXPECT_TRUE(child<QWidget>(&form, "noPanel")->isVisible());
    EXPECT_EQ(edit("no")->text(), "57");
    auto* ok = child<QPushButton>(&form, "okButton");
    EXPECT_TRUE(ok->isEnabled());

    // Follows the model's box filling through to the line edits: releasing 12 moves 7 into m2 and
    // leaves m3 blank for typing.
    clickPanels({5, 12, 7});
    EXPECT_EQ(edit("m1")->text(), "5");
    EXPECT_EQ(edit("m2")->text(), "12");
    EXPECT_EQ(edit("m3")->text(), "7");
    clickPanels({12});
    EXPECT_EQ(edit("m2")->text(), "7");
    EXPECT_EQ(edit("m3")->text(), "");

    // The draw is now partly clicked (5 and 7) and partly typed. The special number 7 repeats m2,
    // which the message reports as 0 and 2.
    typeInto("m3", QStringLiteral("20"));
    typeInto("m4", QStringLiteral("30"));
    typeInto("m5", QStringLiteral("40"));
    typeInto("m6", QStringLiteral("45"));
    typeInto("special", QStringLiteral("7"));

    QString message;
    // The reply to the notice is arranged before the click that raises it. The message string is
    // reused for three refusals, so the seen flag is what shows that this click brought up a
    // notice.
    auto seen = answerYesNo(Qt::Key_Escape, &message);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(*seen);
    EXPECT_EQ(message, "0和2不能相同.");
    EXPECT_TRUE(form.isVisible());
    EXPECT_NE(form.result(), QDialog::Accepted);

    // Changing the special number to 8 removes the equality, so the check gets as far as the
    // range, where 300 in m4 is too large for 8 bits.
    typeInto("special", QStringLiteral("8"));
    typeInto("m4", QStringLiteral("300"));
    seen = answerYesNo(Qt::Key_Escape, &message);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(*seen);
    EXPECT_EQ(message, "號碼必須在 -128 至 127 之間.");
    EXPECT_TRUE(form.isVisible());
    // The offscreen platform does not hand activation back after the notice
    // closes, so look at the window's own focus child.
    EXPECT_EQ(form.focusWidget(), edit("m4")) << "the box that cannot be stored gets the focus";

    // With the numbers in order, only the draw number is left to refuse: 40000 is above 32767.
    typeInto("m4", QStringLiteral("30"));
    typeInto("no", QStringLiteral("40000"));
    seen = answerYesNo(Qt::Key_Escape, &message);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(*seen);
    EXPECT_EQ(message, "期數必須在 -32768 至 32767 之間.");
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.focusWidget(), edit("no"));

    typeInto("no", QStringLiteral("58"));
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // The record mixes clicked and typed boxes, and the draw number is the corrected 58, not the
    // preset 57.
    EXPECT_EQ(form.typedDraw(), (Award{58, 5, 7, 20, 30, 40, 45, 8}));
}

TEST_F(PickerWindow, CodeFillingABoxCountsLikeTyping)
{
    form.SetPickMode(1);
    form.showDrawPanel(QStringLiteral("1"));
    const char* names[] = {"m1", "m2", "m3", "m4", "m5", "m6", "special"};
    // QLineEdit::setText emits textChanged but not textEdited, so a form listening only for edits
    // by the user would miss these values. The boxes get 10 to 16, all different, so the equality
    // check passes.
    for (int i = 0; i < 7; ++i)
        edit(names[i])->setText(QString::number(i + 10));
    edit("no")->setText(QStringLiteral("9"));
    QTest::mouseClick(child<QPushButton>(&form, "okButton"), Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.typedDraw(), (Award{9, 10, 11, 12, 13, 14, 15, 16}));
}

TEST_F(PickerWindow, CancelAndTheCloseBoxBothCancel)
{
    // A complete bet is picked first, so cancelling is shown to reject even when OK could have
    // been pressed.
    clickPanels({1, 2, 3, 4, 5, 6});
    QTest::mouseClick(child<QPushButton>(&form, "BitBtn2"), Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_FALSE(form.isVisible());

    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The result is already Rejected from the button. Setting it to Accepted first makes sure the
    // Rejected seen below is written by closing the window.
    form.setResult(QDialog::Accepted);
    form.close();
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

TEST_F(PickerWindow, Panel1ClickWithoutAPanelChangesNothing)
{
    form.SetPickMode(1);
    // There is no panel 60, so this passes a null pointer, which has to be ignored. The following
    // click on 8 shows the form still works, with 6 - 1 = 5 left to pick.
    form.Panel1Click(form.NumberPanel(60));
    form.Panel1Click(form.NumberPanel(8));
    EXPECT_EQ(form.pickedNumbers(), (std::vector<int>{8}));
    EXPECT_EQ(form.picker().remaining(), 5);
}

} // namespace
