// SPDX-License-Identifier: GPL-3.0-or-later
// The number picker's rules, linked without Qt Widgets: what each pick
// mode counts and shows, the instruction, the special number switch, the
// boxes, and the checks of a typed draw in the order they run.
#include "DrawFixtures.h"
#include "NumberPicker.h"

#include <gtest/gtest.h>

#include <cctype>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// googletest finds a PrintTo overload through the namespace of the printed type, so this one for
// QString has to stay in the global namespace, outside the anonymous one below. The quotes make
// blanks visible in a failure message, which matters for texts such as "7 ".
void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

void PrintTo(const ConfirmError& e, std::ostream* os)
{
    *os << '"' << e.message.toStdString() << '"';
    // The focus is optional, since some refusals name no box. When it is set, the number printed
    // is the enumerator's value.
    if (e.focus)
        *os << " focus box " << static_cast<int>(*e.focus);
}

namespace {

using Box = NumberPicker::Box;

// The order of the list matters: boxes fill in click order, and in winning mode the sixth number
// changes the mode, so a seventh in the same list lands as the special number.
void click(NumberPicker& p, std::initializer_list<int> numbers)
{
    for (int n : numbers)
        p.Panel1Click(n);
}

// Walking 1 to 50 returns the numbers in ascending order, so the result can be compared directly
// with pickedNumbers(), which the tests expect sorted as well.
std::vector<int> numbersColoured(const NumberPicker& p, PanelColour c)
{
    std::vector<int> out;
    for (int n = 1; n <= 50; ++n) {
        if (p.colour(n) == c)
            out.push_back(n);
    }
    return out;
}

// The six main boxes from m1 to m6, without the special and draw number boxes. The texts are
// returned as they stand, so a test can see typed forms such as "05" and where the gaps are.
std::vector<QString> numberBoxes(const NumberPicker& p)
{
    return { p.box(Box::m1), p.box(Box::m2), p.box(Box::m3), p.box(Box::m4), p.box(Box::m5), p.box(Box::m6) };
}

// ---------------------------------------------------------------- bet mode

TEST(NumberPicker, StartsAsASixNumberBetWithTheSpecialButtonVisibleButDisabled)
{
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
    // Five picks in no particular order leave 6 - 5 = 1 to go. The scrambled order also shows
    // further down that pickedNumbers() sorts.
    click(p, { 40, 3, 17, 25, 9 });
    EXPECT_FALSE(p.okEnabled());
    EXPECT_EQ(p.remaining(), 1);
    EXPECT_EQ(p.helpLabel(), "請選擇 1 個號碼:");

    p.Panel1Click(31);
    EXPECT_TRUE(p.okEnabled());
    EXPECT_EQ(p.remaining(), 0);
    EXPECT_EQ(p.helpLabel(), "請按[確定]完成選擇.");

    // With none remaining, a click on a free number is dropped: 44 stays unpicked and neither the
    // count nor OK changes.
    p.Panel1Click(44);
    EXPECT_FALSE(p.isPicked(44));
    EXPECT_EQ(p.remaining(), 0);
    EXPECT_TRUE(p.okEnabled());
    EXPECT_EQ(p.pickedNumbers(), (std::vector<int> { 3, 9, 17, 25, 31, 40 }));
    EXPECT_EQ(numbersColoured(p, PanelColour::Red), p.pickedNumbers());
    EXPECT_EQ(p.pickMode(), NumberPicker::BetNumbers) << "bet mode never turns into special mode";

    // A click on a picked number releases it, even when the pick is full. The count goes back from
    // 0 to 1, so OK must be disabled again.
    p.Panel1Click(17);
    EXPECT_FALSE(p.isPicked(17));
    EXPECT_FALSE(p.okEnabled());
    EXPECT_EQ(p.remaining(), 1);
    EXPECT_EQ(p.helpLabel(), "請選擇 1 個號碼:");
}

TEST(NumberPicker, SetPickModeChoosesModeCountInstructionAndButton)
{
    struct Case {
        // The argument for SetPickMode: 0 gives a six number bet, 1 gives the winning numbers, and
        // the larger values here are themselves the count to pick.
        int n;
        std::int16_t mode;
        int remaining;
        const char* help;
        // The row for 0 expects the button hidden, unlike a picker on which no mode was set: the
        // first test expects that one to show it, disabled. The two states are therefore not
        // interchangeable.
        bool buttonVisible;
        bool buttonEnabled;
    };
    const Case cases[] = {
        { 0, NumberPicker::BetNumbers, 6, "請選擇 6 個號碼:", false, false },
        { 1, NumberPicker::WinningNumbers, 6, "請選擇 6 個中獎號碼:", true, true },
        { 12, NumberPicker::BetNumbers, 12, "請選擇 12 個號碼:", true, false },
        { 16, NumberPicker::BetNumbers, 16, "請選擇 16 個號碼:", true, false },
        { 20, NumberPicker::BetNumbers, 20, "請選擇 20 個號碼:", true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        // A new picker for each row keeps one mode's state from reaching the next.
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
    // n * 3 gives the sixteen distinct numbers 3, 6, ... 48, all within the game. OK is checked
    // before each click, so the last check sees fifteen picks and must still find it disabled.
    for (int n = 1; n <= 16; ++n) {
        EXPECT_FALSE(p.okEnabled()) << "before pick " << n;
        p.Panel1Click(n * 3);
    }
    EXPECT_TRUE(p.okEnabled());
    // 1 is not a multiple of three, so it is a free number and tests the refusal; 48 below is 16 *
    // 3, already picked, so that click releases it and leaves one to pick.
    p.Panel1Click(1);
    EXPECT_FALSE(p.isPicked(1)) << "the seventeenth click does nothing";
    EXPECT_EQ(p.pickedNumbers().size(), 16u);
    p.Panel1Click(48);
    EXPECT_FALSE(p.okEnabled());
    EXPECT_EQ(p.helpLabel(), "請選擇 1 個號碼:");
}

TEST(NumberPicker, NumberFiftyIsPickedAndReturnedLikeAnyOtherAndOthersHaveNoPanel)
{
    NumberPicker p;
    click(p, { 50, 1 });
    EXPECT_EQ(p.pickedNumbers(), (std::vector<int> { 1, 50 }));
    // The boxes keep click order while pickedNumbers() sorts: 50 was clicked first, so it is in m1
    // although it comes last in the list above.
    EXPECT_EQ(p.box(Box::m1), "50");
    // Numbers just outside 1 to 50 are ignored without an error, so the count stays at 6 - 2 = 4.
    click(p, { 0, 51, -1 });
    EXPECT_EQ(p.remaining(), 4);
    EXPECT_EQ(p.pickedNumbers(), (std::vector<int> { 1, 50 }));
}

// --------------------------------------------------------- winning numbers

TEST(NumberPicker, SixthWinningNumberSwitchesToTheSpecialNumberOnItsOwn)
{
    NumberPicker p;
    p.SetPickMode(1);
    p.Panel1Click(50);
    EXPECT_TRUE(p.okEnabled()) << "any click enables OK in winning mode";
    EXPECT_EQ(p.helpLabel(), "請選擇 5 個中獎號碼:");
    // Together with 50 these make six winning numbers. The last click changes the mode, after
    // which the count is that of the special number, 1.
    click(p, { 3, 17, 9, 31, 25 });

    EXPECT_EQ(p.pickMode(), NumberPicker::SpecialNumber);
    EXPECT_EQ(p.remaining(), 1);
    EXPECT_EQ(p.helpLabel(), "請選擇 1 個特別號碼:");
    EXPECT_EQ(p.specialButtonCaption(), "中獎號碼");
    // The six winning panels are disabled while the special number is picked, which keeps a user
    // from choosing one of them as the special number.
    for (int n : { 3, 9, 17, 25, 31, 50 })
        EXPECT_FALSE(p.isEnabled(n)) << n;
    EXPECT_TRUE(p.isEnabled(1));

    p.Panel1Click(1);
    EXPECT_EQ(p.colour(1), PanelColour::Navy);
    EXPECT_EQ(p.box(Box::special), "1");
    EXPECT_EQ(p.remaining(), 0);
    EXPECT_EQ(p.helpLabel(), "請按[確定]完成選擇.");
    EXPECT_TRUE(p.okEnabled());
    EXPECT_EQ(p.pickedDraw(), (Draw { { 3, 9, 17, 25, 31, 50 }, 1 }));
    p.Panel1Click(2);
    EXPECT_FALSE(p.isPicked(2)) << "only one special number";

    // Releasing the special number asks for it again.
    p.Panel1Click(1);
    EXPECT_EQ(p.box(Box::special), "");
    EXPECT_EQ(p.helpLabel(), "請選擇 1 個特別號碼:");
    // A draw without a special number carries 0 in that field, which is outside the game's range
    // and so cannot be mistaken for a pick.
    EXPECT_EQ(p.pickedDraw().special, 0);
}

TEST(NumberPicker, SpecialButtonSwitchesBothWays)
{
    NumberPicker p;
    p.SetPickMode(1);
    // Three numbers only, so the mode does not change by itself and the button has to do it. Each
    // mode keeps its own count: 1 for the special number here, and 6 - 3 = 3 on the way back, with
    // 42 not counted among the winning numbers.
    click(p, { 4, 8, 15 });
    p.specialButtonClick();
    EXPECT_EQ(p.pickMode(), NumberPicker::SpecialNumber);
    EXPECT_EQ(p.remaining(), 1);
    EXPECT_EQ(p.helpLabel(), "請選擇 1 個特別號碼:");
    EXPECT_EQ(p.specialButtonCaption(), "中獎號碼");
    EXPECT_FALSE(p.isEnabled(4));

    p.Panel1Click(42);
    EXPECT_EQ(p.colour(42), PanelColour::Navy);
    p.specialButtonClick();
    EXPECT_EQ(p.pickMode(), NumberPicker::WinningNumbers);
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
    // Unpicked places are filled with 0 after the sorted numbers, not before them: 4, 8, 15, 16,
    // 0, 0.
    EXPECT_EQ(p.pickedDraw(), (Draw { { 4, 8, 15, 16, 0, 0 }, 42 }));
}

TEST(NumberPicker, SixthWinningNumberWithTheSpecialAlreadyPickedLeavesNothingToPick)
{
    NumberPicker p;
    p.SetPickMode(1);
    // The special number is picked first and the button returns to the winning numbers. When the
    // sixth of those changes the mode, 1 - 1 = 0 remain, and the instruction shows the count 0
    // rather than the request to press OK that a click on the special number brings.
    p.specialButtonClick();
    p.Panel1Click(7);
    p.specialButtonClick();
    click(p, { 1, 2, 3, 4, 5, 6 });
    EXPECT_EQ(p.pickMode(), NumberPicker::SpecialNumber);
    EXPECT_EQ(p.remaining(), 0);
    EXPECT_EQ(p.helpLabel(), "請選擇 0 個特別號碼:");
    EXPECT_TRUE(p.isEnabled(7));
    EXPECT_EQ(p.pickedDraw(), (Draw { { 1, 2, 3, 4, 5, 6 }, 7 }));
}

TEST(NumberPicker, ReplayingAStoredDrawLeavesNothingToPick)
{
    // The register preloads a draw by clicking its six numbers and then its
    // special number, in the stored (unsorted) order.
    NumberPicker p;
    p.SetPickMode(1);
    // One list covers the whole draw: 26 is the sixth number and changes the mode, so 14 becomes
    // the special number. The draw comes back sorted, while the boxes keep the stored order.
    click(p, { 33, 2, 18, 47, 9, 26, 14 });
    EXPECT_EQ(p.remaining(), 0);
    EXPECT_EQ(p.pickedDraw(), (Draw { { 2, 9, 18, 26, 33, 47 }, 14 }));
    EXPECT_EQ(numberBoxes(p), (std::vector<QString> { "33", "2", "18", "47", "9", "26" }));
}

// ------------------------------------------------------------- draw boxes

TEST(NumberPicker, PickingFillsAndReleasingEmptiesTheBoxes)
{
    NumberPicker p;
    p.SetPickMode(1);
    p.showDrawPanel(QStringLiteral("12"));
    click(p, { 5, 12, 7 });
    EXPECT_EQ(numberBoxes(p), (std::vector<QString> { "5", "12", "7", "", "", "" }));
    // Releasing a number from a middle box closes the gap: 7 moves from m3 to m2, so the next
    // picks follow without a hole.
    p.Panel1Click(12);
    EXPECT_EQ(numberBoxes(p), (std::vector<QString> { "5", "7", "", "", "", "" }));

    click(p, { 30, 31, 32, 33 });
    EXPECT_EQ(p.box(Box::m6), "33");
    // 33 was the sixth pick and moved the picker on to the special number, so its panel is
    // disabled by now. Panel1Click called directly is still expected to release it and empty its
    // box.
    p.Panel1Click(33);
    EXPECT_EQ(numberBoxes(p), (std::vector<QString> { "5", "7", "30", "31", "32", "" }));
    EXPECT_EQ(p.box(Box::no), "12");
}

TEST(NumberPicker, BoxesAreComparedAsTextsExactly)
{
    NumberPicker p;
    p.SetPickMode(1);
    p.showDrawPanel(QStringLiteral("1"));
    p.Panel1Click(5);
    // "05" reads as the number 5, so panel 5 stays lit and the click releases it. Emptying the box
    // looks for the text "5", though, so the typed "05" remains.
    p.setBox(Box::m1, QStringLiteral("05"));
    p.Panel1Click(5);
    EXPECT_FALSE(p.isPicked(5));
    EXPECT_EQ(p.box(Box::m1), "05") << "05 is not the text 5";

    // A typed number lights its panel, so a click on it releases it and
    // empties the box, as for a clicked one.
    p.setBox(Box::m1, QStringLiteral("9"));
    EXPECT_EQ(p.colour(9), PanelColour::Red);
    p.Panel1Click(9);
    EXPECT_FALSE(p.isPicked(9));
    EXPECT_EQ(numberBoxes(p), (std::vector<QString> { "", "", "", "", "", "" }));

    // With every box typed full, a pick changes no box.
    for (Box b : { Box::m1, Box::m2, Box::m3, Box::m4, Box::m5 })
        p.setBox(b, QStringLiteral("x"));
    // m6 is the one box without text, so 20 goes there. The boxes with "x" count as taken although
    // they light no panel.
    p.Panel1Click(20);
    EXPECT_TRUE(p.isPicked(20));
    EXPECT_EQ(numberBoxes(p), (std::vector<QString> { "x", "x", "x", "x", "x", "20" }));
}

TEST(NumberPicker, TypedBoxesLightThePanelsAClickWould)
{
    NumberPicker p;
    p.SetPickMode(1);
    p.showDrawPanel(QStringLiteral("1"));
    const Box mains[] = { Box::m1, Box::m2, Box::m3, Box::m4, Box::m5, Box::m6 };
    // Of these six texts just "3" and "17" light a panel: 60, 0 and -5 are outside the game and
    // the second "3" repeats the first. That leaves 6 - 2 = 4 to pick.
    const char* typed[] = { "3", "60", "17", "3", "0", "-5" };
    for (int i = 0; i < 6; ++i)
        p.setBox(mains[i], QString::fromUtf8(typed[i]));
    // Numbers outside the game and a repeated one light nothing; OK's
    // checks name them.
    EXPECT_EQ(numbersColoured(p, PanelColour::Red), (std::vector<int> { 3, 17 }));
    EXPECT_EQ(p.remaining(), 4);
    EXPECT_EQ(p.helpLabel(), "請選擇 4 個中獎號碼:");

    // i * 7 + 1 gives 1, 8, 15, 22, 29 and 36, six distinct numbers that replace the earlier texts
    // box by box.
    for (int i = 0; i < 6; ++i)
        p.setBox(mains[i], QString::number(i * 7 + 1));
    EXPECT_EQ(numbersColoured(p, PanelColour::Red), (std::vector<int> { 1, 8, 15, 22, 29, 36 }));
    // The sixth typed number moves on to the special number, as a click does.
    EXPECT_EQ(p.pickMode(), NumberPicker::SpecialNumber);
    EXPECT_EQ(p.specialButtonCaption(), "中獎號碼");
    EXPECT_FALSE(p.isEnabled(8));
    p.setBox(Box::special, QStringLiteral("50"));
    EXPECT_EQ(numbersColoured(p, PanelColour::Navy), (std::vector<int> { 50 }));
    EXPECT_EQ(p.remaining(), 0);
    EXPECT_EQ(p.helpLabel(), "請按[確定]完成選擇.");

    // Taking a main number away goes back to picking main numbers.
    p.setBox(Box::m3, QString());
    EXPECT_EQ(p.colour(15), PanelColour::Face);
    EXPECT_EQ(p.pickMode(), NumberPicker::WinningNumbers);
    EXPECT_EQ(p.remaining(), 1);
    EXPECT_TRUE(p.isEnabled(8));
    EXPECT_FALSE(p.isEnabled(50)) << "the special number waits for the button";
    // A click fills the emptied box.
    p.Panel1Click(44);
    EXPECT_EQ(p.box(Box::m3), "44");
    EXPECT_EQ(p.pickMode(), NumberPicker::SpecialNumber);
    // typedDraw() keeps the order of the boxes, so 44 stands third, where 15 was; pickedDraw()
    // would have sorted it. The first argument of draw() is the draw number, preset to 1 by
    // showDrawPanel.
    EXPECT_EQ(p.typedDraw(), draw(1, 1, 8, 44, 22, 29, 36, 50));
}

TEST(NumberPicker, TypedBoxesLightNothingWithoutTheDrawPanel)
{
    NumberPicker p;
    p.SetPickMode(1);
    // The same text lights panel 9 once showDrawPanel has been called, so a test that types into
    // boxes must call that first.
    p.setBox(Box::m1, QStringLiteral("9"));
    EXPECT_FALSE(p.isPicked(9));
}

// ------------------------------------------------------------ typed numbers

// Keys as the panels receive them: digits, ' ' for Space or Enter (or the
// pause), '<' for Backspace, any other character as typed; what comes out,
// in order, with a final pause.
struct TypedKeys {
    const char* keys;
    std::vector<int> numbers;
};

std::vector<int> typeKeys(const char* keys)
{
    TypedNumber typed;
    std::vector<int> out;
    for (const char* k = keys; *k; ++k) {
        // Empty for each key, since most keys end no number. A digit may end one, but the number
        // it returns is the one before it: in "391" the 1 returns 39 and itself waits, to be
        // returned by the final finish().
        std::optional<int> n;
        if (*k == ' ')
            n = typed.finish();
        else if (*k == '<')
            typed.dropLast();
        else if (std::isdigit(static_cast<unsigned char>(*k)))
            n = typed.addDigit(*k - '0');
        else
            typed.addOther(QChar::fromLatin1(*k));
        if (n)
            out.push_back(*n);
    }
    if (const auto n = typed.finish())
        out.push_back(*n);
    return out;
}

TEST(TypedNumber, DigitsMakeNumbersEndedBySeparatorsPauseOrAThirdDigit)
{
    const TypedKeys cases[] = {
        { "3 9 17 25 31 40", { 3, 9, 17, 25, 31, 40 } },
        { "3 9 17 25 31 40 ", { 3, 9, 17, 25, 31, 40 } },
        { "  3  ", { 3 } }, // separators without digits end nothing
        { "", {} },
        { "391", { 39, 1 } }, // no number has three digits
        { "123456", { 12, 34, 56 } },
        { "07 ", { 7 } },
        { "0 ", { 0 } }, // the window refuses it, not the reading
        { "99", { 99 } },
        { "4<7 ", { 7 } }, // Backspace drops the digit
        { "45<<", {} },
        { "<3", { 3 } },
        // A letter spoils its word, digits before and after it included.
        { "a ", {} },
        { "4a7 5", { 5 } },
        { "12a3 ", {} }, // no third-digit split inside a spoiled word
        { "4a<7 ", { 47 } }, // Backspace takes the letter back
    };
    for (const TypedKeys& c : cases)
        EXPECT_EQ(typeKeys(c.keys), c.numbers) << '"' << c.keys << '"';

    TypedNumber typed;
    EXPECT_FALSE(typed.pending());
    typed.addDigit(5);
    EXPECT_TRUE(typed.pending());
    EXPECT_EQ(typed.finish(), 5);
    EXPECT_FALSE(typed.pending());
    // finish() clears what it returned, so a second end without new digits gives nothing; a pause
    // after a separator cannot report the same number twice.
    EXPECT_EQ(typed.finish(), std::nullopt);
    typed.addOther(u'x');
    EXPECT_TRUE(typed.pending()) << "a spoiled word waits for its end too";
    EXPECT_FALSE(typed.isNumber());
    EXPECT_EQ(typed.text(), "x");
}

// Typing on the picker: what each word's end comes to, the refusal kept
// for the window's note, and the digits shown while they wait.
TEST(NumberPickerTyping, EndsTakeOrRefuseWithTheReasonAndTheWordAsTyped)
{
    using Refusal = NumberPicker::TypedRefusal;
    using End = NumberPicker::TypingEnd;
    // This helper drops what typeDigit returns. Where a third digit's refusal is itself under
    // test, typeDigit is called directly.
    const auto type = [](NumberPicker& p, const char* digits) {
        for (const char* d = digits; *d; ++d)
            p.typeDigit(*d - '0');
    };

    NumberPicker p;
    EXPECT_EQ(p.endTyping(), End::Nothing);
    type(p, "0");
    EXPECT_EQ(p.pendingDigits(), "0");
    type(p, "7");
    EXPECT_EQ(p.pendingDigits(), "07");
    EXPECT_EQ(p.endTyping(), End::Taken);
    EXPECT_TRUE(p.isPicked(7));
    EXPECT_EQ(p.typedNumberEnded(), 7);
    EXPECT_EQ(p.typingNote(), std::nullopt);

    type(p, "00");
    EXPECT_EQ(p.endTyping(), End::Refused);
    EXPECT_EQ(p.typingNote(), (NumberPicker::TypingNote { Refusal::NotInGame, QStringLiteral("00") }));
    // 0 was read as a number and then refused, so it is reported as the number that ended. A
    // spoiled word further down gives nullopt instead.
    EXPECT_EQ(p.typedNumberEnded(), 0);
    // A third digit ends the two before it: refused as they came.
    EXPECT_EQ(p.typeDigit(9), std::nullopt);
    type(p, "9");
    EXPECT_EQ(p.typeDigit(1), Refusal::NotInGame);
    EXPECT_EQ(p.typingNote()->typed, "99");
    EXPECT_EQ(p.pendingDigits(), "1");
    // Forgetting drops both parts of the state: the waiting digit 1 and the note about 99.
    p.forgetTyping();
    EXPECT_FALSE(p.typingPending());
    EXPECT_EQ(p.typingNote(), std::nullopt);

    // A letter is refused at once and spoils the word; its end takes nothing.
    type(p, "1");
    EXPECT_EQ(p.typeOther(u'q'), Refusal::NotADigit);
    EXPECT_EQ(p.pendingDigits(), "");
    type(p, "2");
    // The note goes on growing with the spoiled word, from "1q" to "1q2", while pendingDigits() is
    // already empty because the word can no longer become a number.
    EXPECT_EQ(p.typingNote(), (NumberPicker::TypingNote { Refusal::NotADigit, QStringLiteral("1q2") }));
    EXPECT_EQ(p.endTyping(), End::Spoiled);
    EXPECT_EQ(p.typedNumberEnded(), std::nullopt);
    EXPECT_EQ(p.pickedNumbers(), std::vector<int> { 7 });

    // Typing a picked number again releases it; a full pick refuses a free
    // one; a click answers the refusal.
    EXPECT_EQ(p.typeNumber(7), std::nullopt);
    EXPECT_FALSE(p.isPicked(7));
    // After 7 was released these six fill the bet, so a free number such as 8 is refused.
    // Releasing 6 is still accepted, since a release needs no free place.
    click(p, { 1, 2, 3, 4, 5, 6 });
    EXPECT_EQ(p.typeNumber(8), Refusal::NoneLeft);
    EXPECT_EQ(p.typeNumber(6), std::nullopt);
    EXPECT_FALSE(p.isPicked(6));
    EXPECT_EQ(p.typeNumber(60), Refusal::NotInGame);
    p.Panel1Click(6);
    EXPECT_EQ(p.typingNote(), std::nullopt);

    // A panel of the other kind, and the button that switches kinds.
    NumberPicker banker;
    banker.setBankerMode();
    // 5 becomes a banker. Once the button has switched to the other kind its panel is disabled and
    // typing it is refused; after switching back, typing it again releases it, and no banker is
    // left.
    banker.typeNumber(5);
    banker.specialButtonClick();
    EXPECT_EQ(banker.typeNumber(5), Refusal::PanelDisabled);
    banker.specialButtonClick();
    EXPECT_EQ(banker.typingNote(), std::nullopt) << "the note named the old caption";
    EXPECT_EQ(banker.typeNumber(5), std::nullopt);
    EXPECT_TRUE(banker.pickedBankers().empty());
}

// ------------------------------------------------------------ confirming

class PickerConfirm : public ::testing::Test {
protected:
    // Builds a draw that passes the checks: draw number 12, main numbers 1 to 6 and special number
    // 7. googletest makes a new fixture for each test, so edits do not carry over. The draw panel
    // is shown before the boxes are set, because without it they light no panels.
    void SetUp() override
    {
        p.SetPickMode(1);
        p.showDrawPanel(QStringLiteral("12"));
        const char* texts[] = { "1", "2", "3", "4", "5", "6" };
        const Box boxes[] = { Box::m1, Box::m2, Box::m3, Box::m4, Box::m5, Box::m6 };
        for (int i = 0; i < 6; ++i)
            p.setBox(boxes[i], QString::fromUtf8(texts[i]));
        p.setBox(Box::special, QStringLiteral("7"));
    }
    NumberPicker p;
};

TEST_F(PickerConfirm, ShowingTheDrawPanelEnablesOkAndPresetsTheDrawNumber)
{
    // A picker of its own, since the fixture's p already has its numbers. OK is enabled here with
    // nothing picked: with the draw panel shown, confirm() does the refusing.
    NumberPicker fresh;
    fresh.SetPickMode(1);
    fresh.showDrawPanel(QStringLiteral("31"));
    EXPECT_TRUE(fresh.drawPanelVisible());
    EXPECT_TRUE(fresh.okEnabled());
    EXPECT_EQ(fresh.box(Box::no), "31");
}

// A draw the checks refuse: the edits made to a draw that passes, the
// message of the first check that fails (they run in a fixed order), and
// the box that gets the focus.
struct RefusedDraw {
    const char* name;
    // Applied in the listed order on top of the fixture's draw, so a row names just what differs
    // from a draw that passes.
    std::vector<std::pair<Box, const char*>> edits;
    const char* message;
    std::optional<Box> focus;
};

// Declared in the same namespace as RefusedDraw so that googletest finds it; a failing row is then
// shown by its name rather than as a dump of bytes.
void PrintTo(const RefusedDraw& c, std::ostream* os)
{
    *os << c.name;
}

const std::optional<Box> none;
// Rows with two faults fix the order of the checks: empty main boxes, empty special, not numeric,
// equal numbers, range, then the draw number. In the messages about equal numbers 0 is the special
// number and pairs are tried from 0 upwards, so "0和3" comes before "1和2". The range check goes
// through m1 to m6 first and the special number last. A number that is not numeric sends the focus
// to the draw number box, not to the box at fault.
const RefusedDraw kRefusedDraws[] = {
    { "a number box empty", { { Box::m3, "" } }, "請選擇六個中獎號碼.", none },
    { "numbers before special", { { Box::m6, "" }, { Box::special, "" } }, "請選擇六個中獎號碼.", none },
    { "a blank is not empty", { { Box::m3, " " } }, "號碼必須是數值.", Box::no },
    { "special empty", { { Box::special, "" } }, "請選擇特別號碼.", none },
    { "special empty before not numeric",
      { { Box::special, "" }, { Box::m4, "x" } },
      "請選擇特別號碼.",
      none },
    { "not numeric", { { Box::m4, "x" } }, "號碼必須是數值.", Box::no },
    { "trailing blank", { { Box::special, "7 " } }, "號碼必須是數值.", Box::no },
    { "not numeric before equal", { { Box::m1, "2" }, { Box::m6, "4.5" } }, "號碼必須是數值.", Box::no },
    { "special equals m2", { { Box::m2, "7" } }, "0和2不能相同.", none },
    { "m5 equals m6", { { Box::m5, "6" } }, "5和6不能相同.", none },
    { "equal as numbers", { { Box::m1, "03" } }, "1和3不能相同.", none },
    { "i ascending first", { { Box::m2, "1" }, { Box::special, "3" } }, "0和3不能相同.", none },
    { "equal before range", { { Box::m1, "200" }, { Box::m2, "200" } }, "1和2不能相同.", none },
    { "m3 above the game", { { Box::m3, "51" } }, "號碼必須在 1 至 50 之間.", Box::m3 },
    { "m1 sixty", { { Box::m1, "60" } }, "號碼必須在 1 至 50 之間.", Box::m1 },
    { "m6 zero", { { Box::m6, "0" } }, "號碼必須在 1 至 50 之間.", Box::m6 },
    { "special zero", { { Box::special, "0" } }, "號碼必須在 1 至 50 之間.", Box::special },
    { "special sixty", { { Box::special, "60" } }, "號碼必須在 1 至 50 之間.", Box::special },
    { "special negative", { { Box::special, "-1" } }, "號碼必須在 1 至 50 之間.", Box::special },
    { "beyond 8 bits", { { Box::m2, "200" } }, "號碼必須在 1 至 50 之間.", Box::m2 },
    { "first offender on screen",
      { { Box::special, "300" }, { Box::m5, "51" } },
      "號碼必須在 1 至 50 之間.",
      Box::m5 },
    { "range before draw number",
      { { Box::m1, "1000" }, { Box::no, "" } },
      "號碼必須在 1 至 50 之間.",
      Box::m1 },
    { "numbers before draw number", { { Box::m1, "x" }, { Box::no, "" } }, "號碼必須是數值.", Box::no },
    { "no empty", { { Box::no, "" } }, "請輸入期數.", Box::no },
    { "no blanks only", { { Box::no, "   " } }, "請輸入期數.", Box::no },
    { "no not numeric", { { Box::no, "1a" } }, "期數必須是數值.", Box::no },
    { "no beyond 32 bits", { { Box::no, "99999999999" } }, "期數必須是數值.", Box::no },
    { "no beyond 32 bits by one", { { Box::no, "2147483648" } }, "期數必須是數值.", Box::no },
    { "no zero", { { Box::no, "0" } }, "期數必須在 1 至 2147483647 之間.", Box::no },
    { "no negative", { { Box::no, "-5" } }, "期數必須在 1 至 2147483647 之間.", Box::no },
    { "no most negative", { { Box::no, "-2147483648" } }, "期數必須在 1 至 2147483647 之間.", Box::no },
};

class PickerRefusal : public PickerConfirm, public ::testing::WithParamInterface<RefusedDraw> { };

TEST_P(PickerRefusal, TheFirstFailingCheckIsReported)
{
    const RefusedDraw& c = GetParam();
    for (const auto& [b, text] : c.edits)
        p.setBox(b, QString::fromUtf8(text));
    // For the draw number, a value that does not fit 32 bits counts as not numeric: 2147483648
    // gets that message, while -2147483648 still converts and fails the range check.
    const auto error = p.confirm();
    // An assertion rather than an expectation, because the lines below dereference the error.
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->message, QString::fromUtf8(c.message));
    EXPECT_EQ(error->focus, c.focus);
    EXPECT_FALSE(p.typedDraw().has_value());
}

INSTANTIATE_TEST_SUITE_P(ChecksInOrder, PickerRefusal, ::testing::ValuesIn(kRefusedDraws),
                         [](const auto& info) {
                             // "m5 equals m6" -> "M5EqualsM6"
                             std::string name;
                             // Test names may hold just letters, digits and underscores and must
                             // be unique, so the blanks go and each word gets a capital. Two rows
                             // whose names differ only in blanks or in a word's first letter would
                             // collide.
                             bool upper = true;
                             for (const char* c = info.param.name; *c; ++c) {
                                 if (*c == ' ') {
                                     upper = true;
                                     continue;
                                 }
                                 // The cast to unsigned char is needed because toupper is
                                 // undefined for negative char values.
                                 name += upper
                                     ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c)))
                                     : *c;
                                 upper = false;
                             }
                             return name;
                         });

TEST_F(PickerConfirm, AcceptedDrawsComeBackAsTheRecordToStore)
{
    EXPECT_EQ(p.confirm(), std::nullopt);
    EXPECT_EQ(p.typedDraw(), draw(12, 1, 2, 3, 4, 5, 6, 7));

    // The ends of the game's numbers, with the blanks and sign the
    // conversion allows.
    p.setBox(Box::no, QStringLiteral(" 1"));
    p.setBox(Box::m1, QStringLiteral("50"));
    p.setBox(Box::m6, QStringLiteral("+49"));
    p.setBox(Box::special, QStringLiteral("01"));
    p.setBox(Box::m2, QStringLiteral("48"));
    EXPECT_EQ(p.confirm(), std::nullopt);
    // The main numbers come back in box order, 50 first, not sorted.
    EXPECT_EQ(p.typedDraw(), draw(1, 50, 48, 3, 4, 5, 49, 1));
    // Past the 16 bits of earlier releases: the year-and-draw numbers
    // ("24123") and the widest number the record keeps.
    p.setBox(Box::no, QStringLiteral("32768"));
    // 32768 is one more than a signed 16 bit field can hold. typedDraw() is read here without a
    // call to confirm() first.
    EXPECT_EQ(p.typedDraw()->no, 32768);
    p.setBox(Box::no, QStringLiteral("24123"));
    EXPECT_EQ(p.typedDraw()->no, 24123);
    p.setBox(Box::no, QStringLiteral("2147483647"));
    EXPECT_EQ(p.confirm(), std::nullopt);
    EXPECT_EQ(p.typedDraw()->no, 2147483647);
}

TEST(NumberPicker, WithoutTheDrawPanelOkClosesAtOnce)
{
    NumberPicker p;
    p.SetPickMode(1);
    p.Panel1Click(3);
    // The checks apply to the typed boxes of the draw panel, so without it an incomplete pick of
    // one number is accepted, and the caller reads pickedDraw() with zeros in the unpicked places.
    EXPECT_EQ(p.confirm(), std::nullopt);
    EXPECT_FALSE(p.typedDraw().has_value()) << "no typed draw to read";
    EXPECT_EQ(p.pickedDraw(), (Draw { { 3, 0, 0, 0, 0, 0 }, 0 }));
}

} // namespace
