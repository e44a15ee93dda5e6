// SPDX-License-Identifier: GPL-3.0-or-later
// The number picker's window: its panels and boxes, driven by clicks and
// typing; the rules it mirrors are tested in picker_logic_tests.cpp.
#include "DrawFixtures.h"
#include "NumberPanel.h"
#include "NumberPicker.h"
#include "TSelectNumberForm.h"
#include "TestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <initializer_list>
#include <ostream>

void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// ---------------------------------------------------------------- window

class PickerWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    void clickPanels(std::initializer_list<int> numbers)
    {
        for (int n : numbers)
            QTest::mouseClick(child<NumberPanel>(&form, qPrintable(QStringLiteral("Panel%1").arg(n))),
                              Qt::LeftButton);
    }
    QLineEdit* edit(const char* name) { return child<QLineEdit>(&form, name); }
    // Keys to whichever control has the keyboard, as the user types them.
    void keys(const QString& text) { QTest::keyClicks(form.focusWidget(), text); }
    void key(Qt::Key k) { QTest::keyClick(form.focusWidget(), k); }
    std::vector<int> framed()
    {
        std::vector<int> out;
        for (int n = 1; n <= 50; ++n) {
            if (form.NumberPanel(n)->hasFocusFrame())
                out.push_back(n);
        }
        return out;
    }
    void typeInto(const char* name, const QString& text)
    {
        QLineEdit* e = edit(name);
        e->clear();
        QTest::keyClicks(e, text);
    }

    TSelectNumberForm form { nullptr };
};

TEST_F(PickerWindow, LaysOutFiftyPanelsInFiveColumnsOfTen)
{
    EXPECT_EQ(form.windowTitle(), "選擇號碼");
    EXPECT_EQ(form.size(), QSize(800, 600));
    for (int n = 1; n <= 50; ++n) {
        NumberPanel* panel = child<NumberPanel>(&form, qPrintable(QStringLiteral("Panel%1").arg(n)));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(form.NumberPanel(n), panel);
        EXPECT_EQ(panel->size(), QSize(50, 50));
        EXPECT_EQ(panel->caption(), QString::number(n));
    }
    EXPECT_EQ(form.NumberPanel(0), nullptr);
    EXPECT_EQ(form.NumberPanel(51), nullptr);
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
    clickPanels({ 40, 3, 17, 25, 9 });
    auto* ok = child<QPushButton>(&form, "okButton");
    EXPECT_FALSE(ok->isEnabled());
    clickPanels({ 31 });
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_EQ(child<QLabel>(&form, "helpLabel")->text(), "請按[確定]完成選擇.");
    for (int n : { 3, 9, 17, 25, 31, 40 }) {
        EXPECT_TRUE(form.NumberPanel(n)->isPicked()) << n;
        EXPECT_EQ(form.NumberPanel(n)->colourRole(), PanelColour::Red) << n;
    }
    EXPECT_FALSE(form.NumberPanel(4)->isPicked());

    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.pickedNumbers(), (std::vector<int> { 3, 9, 17, 25, 31, 40 }));
}

TEST_F(PickerWindow, WinningNumbersThenSpecialByClicksAndTheButton)
{
    form.SetPickMode(1);
    clickPanels({ 5, 12, 7, 44, 50, 21 });
    auto* special = child<QPushButton>(&form, "specialButton");
    EXPECT_EQ(special->text(), "中獎號碼");
    EXPECT_FALSE(form.NumberPanel(12)->isEnabled());

    clickPanels({ 12 });
    EXPECT_TRUE(form.NumberPanel(12)->isPicked()) << "a disabled panel ignores the mouse";

    clickPanels({ 33 });
    EXPECT_EQ(form.NumberPanel(33)->colourRole(), PanelColour::Navy);
    EXPECT_EQ(form.pickedDraw(), (Draw { { 5, 7, 12, 21, 44, 50 }, 33 }));

    QTest::mouseClick(special, Qt::LeftButton);
    EXPECT_EQ(special->text(), "特別號碼");
    EXPECT_TRUE(form.NumberPanel(12)->isEnabled());
    EXPECT_FALSE(form.NumberPanel(33)->isEnabled());
    EXPECT_EQ(child<QLabel>(&form, "helpLabel")->text(), "請選擇 0 個中獎號碼:");
    clickPanels({ 12 });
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

    clickPanels({ 5, 12, 7 });
    EXPECT_EQ(edit("m1")->text(), "5");
    EXPECT_EQ(edit("m2")->text(), "12");
    EXPECT_EQ(edit("m3")->text(), "7");
    clickPanels({ 12 });
    EXPECT_EQ(edit("m2")->text(), "7");
    EXPECT_EQ(edit("m3")->text(), "");

    typeInto("m3", QStringLiteral("20"));
    typeInto("m4", QStringLiteral("30"));
    typeInto("m5", QStringLiteral("40"));
    typeInto("m6", QStringLiteral("45"));
    typeInto("special", QStringLiteral("7"));

    QString message;
    auto seen = answerYesNo(Qt::Key_Escape, &message);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(*seen);
    EXPECT_EQ(message, "0和2不能相同.");
    EXPECT_TRUE(form.isVisible());
    EXPECT_NE(form.result(), QDialog::Accepted);

    typeInto("special", QStringLiteral("8"));
    typeInto("m4", QStringLiteral("300"));
    seen = answerYesNo(Qt::Key_Escape, &message);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(*seen);
    EXPECT_EQ(message, "號碼必須在 1 至 50 之間.");
    EXPECT_TRUE(form.isVisible());
    // The offscreen platform does not hand activation back after the notice
    // closes, so look at the window's own focus child.
    EXPECT_EQ(form.focusWidget(), edit("m4")) << "the box that cannot be stored gets the focus";

    typeInto("m4", QStringLiteral("30"));
    typeInto("no", QStringLiteral("0"));
    seen = answerYesNo(Qt::Key_Escape, &message);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(*seen);
    EXPECT_EQ(message, "期數必須在 1 至 2147483647 之間.");
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.focusWidget(), edit("no"));

    typeInto("no", QStringLiteral("58"));
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.typedDraw(), draw(58, 5, 7, 20, 30, 40, 45, 8));
}

TEST_F(PickerWindow, CodeFillingABoxCountsLikeTyping)
{
    form.SetPickMode(1);
    form.showDrawPanel(QStringLiteral("1"));
    const char* names[] = { "m1", "m2", "m3", "m4", "m5", "m6", "special" };
    for (int i = 0; i < 7; ++i)
        edit(names[i])->setText(QString::number(i + 10));
    edit("no")->setText(QStringLiteral("9"));
    QTest::mouseClick(child<QPushButton>(&form, "okButton"), Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.typedDraw(), draw(9, 10, 11, 12, 13, 14, 15, 16));
}

TEST_F(PickerWindow, CancelAndTheCloseBoxBothCancel)
{
    clickPanels({ 1, 2, 3, 4, 5, 6 });
    QTest::mouseClick(child<QPushButton>(&form, "BitBtn2"), Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_FALSE(form.isVisible());

    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.setResult(QDialog::Accepted);
    form.close();
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

// ---------------------------------------------------------------- keyboard

TEST_F(PickerWindow, OpensWithTheKeyboardOnThePanelsAndOkAsTheDefault)
{
    EXPECT_EQ(form.focusWidget(), form.panelBase()) << "not on 取消";
    EXPECT_EQ(framed(), std::vector<int> { 1 });
    EXPECT_TRUE(child<QPushButton>(&form, "okButton")->isDefault());
    EXPECT_FALSE(child<QPushButton>(&form, "BitBtn2")->isDefault());
}

// The digits waiting for their end show in the note; the Enter that ends
// the last number also presses OK, so a typed bet is added by one Enter.
TEST_F(PickerWindow, TypedNumbersPickABetAndOneEnterEndsTheLastAndPressesOk)
{
    QLabel* note = child<QLabel>(&form, "typingNote");
    keys(QStringLiteral("3 9 17 25 31 4"));
    EXPECT_EQ(note->text(), "輸入號碼: 4");
    keys(QStringLiteral("0"));
    EXPECT_EQ(note->text(), "輸入號碼: 40");
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(form.pickedNumbers(), (std::vector<int> { 3, 9, 17, 25, 31 })) << "40 waits for its end";
    key(Qt::Key_Return);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.pickedNumbers(), (std::vector<int> { 3, 9, 17, 25, 31, 40 }));
    EXPECT_EQ(note->text(), "");
}

// A refused last number stops the Enter that ended it: the user reads the
// note instead of having the picker close on a pick they did not mean.
TEST_F(PickerWindow, EnterEndingARefusedNumberOrALetterDoesNotPressOk)
{
    keys(QStringLiteral("1 2 3 4 5 6 7"));
    key(Qt::Key_Return);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(child<QLabel>(&form, "typingNote")->text(), "「7」: 已選夠 6 個號碼, 要換請先放開一個.");
    keys(QStringLiteral("x"));
    key(Qt::Key_Return);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(child<QLabel>(&form, "typingNote")->text(), "「x」不是號碼, 請輸入數字.");
    key(Qt::Key_Return);
    EXPECT_EQ(form.result(), QDialog::Accepted) << "with nothing typed Enter is OK again";
    EXPECT_EQ(form.pickedNumbers(), (std::vector<int> { 1, 2, 3, 4, 5, 6 }));
}

TEST_F(PickerWindow, TypingANumberAgainReleasesItAndAPauseEndsANumber)
{
    keys(QStringLiteral("12 12 "));
    EXPECT_FALSE(form.NumberPanel(12)->isPicked());
    keys(QStringLiteral("7"));
    EXPECT_FALSE(form.NumberPanel(7)->isPicked());
    QTRY_VERIFY(form.NumberPanel(7)->isPicked());
    EXPECT_TRUE(form.isVisible());
}

// What typing cannot take is told in the window, not only by a beep: a
// number outside the game, a free number when the pick is full, a panel of
// the other kind, a word with a letter in it. Nothing of the pick changes,
// and the Space after a stray letter picks nothing either.
TEST_F(PickerWindow, TypingThatChangesNothingSaysWhyInTheNote)
{
    struct Case {
        const char* mode; // what comes before the typing
        const char* typed; // '<' Backspace, '|' specialButton by its Space
        const char* note;
        std::vector<int> picked; // afterwards
    };
    const Case cases[] = {
        { "", "60 ", "「60」: 號碼必須在 1 至 50 之間.", {} },
        { "", "00 ", "「00」: 號碼必須在 1 至 50 之間.", {} },
        { "", "510", "「51」: 號碼必須在 1 至 50 之間.  輸入號碼: 0", {} },
        { "", "abc ", "「abc」不是號碼, 請輸入數字.", {} },
        { "", "1a2 ", "「1a2」不是號碼, 請輸入數字.", {} },
        { "", "4x< ", "", { 4 } }, // Backspace takes the letter back
        { "", "1 2 3 4 5 6 7 ", "「7」: 已選夠 6 個號碼, 要換請先放開一個.", { 1, 2, 3, 4, 5, 6 } },
        { "winning", "1 2 3 4 5 6 3 ", "「3」現在不能選, 請先按[中獎號碼].", { 1, 2, 3, 4, 5, 6 } },
        { "winning", "1 2 3 4 5 6 9 8 ", "「8」: 已選特別號碼, 要換請先放開它.", { 1, 2, 3, 4, 5, 6, 9 } },
        { "banker", "1 2 |5 1 ", "「1」現在不能選, 請先按[選擇膽碼].", { 1, 2, 5 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TSelectNumberForm picker(nullptr);
        if (QByteArray(c.mode) == "winning")
            picker.SetPickMode(1);
        else if (QByteArray(c.mode) == "banker")
            picker.setBankerMode();
        picker.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
        for (const char* k = c.typed; *k; ++k) {
            if (*k == '<')
                QTest::keyClick(picker.focusWidget(), Qt::Key_Backspace);
            else if (*k == '|')
                QTest::keyClick(picker.specialButton(), Qt::Key_Space);
            else
                QTest::keyClicks(picker.focusWidget(), QString(QChar::fromLatin1(*k)));
        }
        EXPECT_EQ(child<QLabel>(&picker, "typingNote")->text(), QString::fromUtf8(c.note));
        EXPECT_EQ(picker.pickedNumbers(), c.picked) << "1 is framed: a Space toggling it shows here";
    }
}

// 膽拖 by the keyboard alone: the button that switches between bankers and
// legs hands the keyboard back to the panels, so the legs typed next are
// taken and the next Space picks rather than switching back; a number typed
// where Tab left the focus goes to the panels, never to 取消.
TEST(EntryPickerKeys, BankersThenLegsByTheKeyboardAlone)
{
    TSelectNumberForm form(nullptr);
    form.setBankerMode();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Key by key to whichever control has the keyboard then, as the user
    // types: a digit may move the focus.
    const auto type = [&form](const QString& text) {
        for (QChar c : text)
            QTest::keyClicks(form.focusWidget(), QString(c));
    };
    const auto press = [&form](Qt::Key k) { QTest::keyClick(form.focusWidget(), k); };

    type(QStringLiteral("5 12 "));
    press(Qt::Key_Tab);
    ASSERT_EQ(form.focusWidget(), form.specialButton());
    press(Qt::Key_Space);
    EXPECT_EQ(form.specialButton()->text(), "選擇膽碼");
    EXPECT_EQ(form.focusWidget(), form.panelBase()) << "back on the numbers";

    type(QStringLiteral("1 2 3 4 "));
    EXPECT_EQ(form.pickedLegs(), (std::vector<int> { 1, 2, 3, 4 }));
    press(Qt::Key_Space); // the framed 4 again: released, not the button
    EXPECT_EQ(form.specialButton()->text(), "選擇膽碼");
    EXPECT_EQ(form.pickedLegs(), (std::vector<int> { 1, 2, 3 }));

    // OK is not usable yet, so one Tab past the button is 取消.
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    ASSERT_EQ(form.focusWidget()->objectName(), "BitBtn2");
    type(QStringLiteral("7 "));
    EXPECT_TRUE(form.isVisible()) << "not cancelled";
    EXPECT_EQ(form.focusWidget(), form.panelBase());
    type(QStringLiteral("9"));
    press(Qt::Key_Return);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.pickedBankers(), (std::vector<int> { 5, 12 }));
    EXPECT_EQ(form.pickedLegs(), (std::vector<int> { 1, 2, 3, 7, 9 }));

    // Back to the bankers the same way: the focus returns again.
    TSelectNumberForm again(nullptr);
    again.setBankerMode();
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    QTest::keyClicks(again.focusWidget(), QStringLiteral("5 "));
    QTest::mouseClick(again.specialButton(), Qt::LeftButton);
    QTest::mouseClick(again.specialButton(), Qt::LeftButton);
    EXPECT_EQ(again.specialButton()->text(), "選擇拖腳");
    EXPECT_EQ(again.focusWidget(), again.panelBase());
    QTest::keyClicks(again.focusWidget(), QStringLiteral("8 "));
    EXPECT_EQ(again.pickedBankers(), (std::vector<int> { 5, 8 }));
}

TEST_F(PickerWindow, ArrowsMoveTheFrameAndSpaceToggles)
{
    key(Qt::Key_Up);
    key(Qt::Key_Left);
    EXPECT_EQ(framed(), std::vector<int> { 1 }) << "the frame stops at the edges";
    key(Qt::Key_Down);
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    EXPECT_EQ(framed(), std::vector<int> { 22 });
    key(Qt::Key_Space);
    EXPECT_TRUE(form.NumberPanel(22)->isPicked());
    key(Qt::Key_Space);
    EXPECT_FALSE(form.NumberPanel(22)->isPicked());
    for (int i = 0; i < 12; ++i) {
        key(Qt::Key_Down);
        key(Qt::Key_Right);
    }
    EXPECT_EQ(framed(), std::vector<int> { 50 });
    key(Qt::Key_Space);
    EXPECT_TRUE(form.NumberPanel(50)->isPicked());

    // A click moves the frame to the clicked panel; a typed number too.
    clickPanels({ 13 });
    EXPECT_EQ(framed(), std::vector<int> { 13 });
    keys(QStringLiteral("8 "));
    EXPECT_EQ(framed(), std::vector<int> { 8 });
    // Away from the panels the frame goes.
    child<QPushButton>(&form, "BitBtn2")->setFocus();
    EXPECT_TRUE(framed().empty());
}

// The panels take the room the window has: the designed 50 pixels where it
// has them, smaller panels in a window made small (at double scale a
// 1600x1000 screen less its top panel leaves an 800x443 client area to the
// picker), and a scroll area only when even the smallest readable panel
// does not fit. 確定 and 取消 stay inside the window at every size, and the
// instruction stands beside the panels rather than across an empty window.
TEST_F(PickerWindow, PanelsScaleToTheRoomTheWindowHas)
{
    auto* scroll = child<QScrollArea>(&form, "baseScroll");
    ASSERT_NE(scroll, nullptr);
    const int smallest = form.NumberPanel(1)->smallestReadableSide();
    ASSERT_LT(smallest, 50);
    const auto wholeInside = [](QWidget* w, QWidget* outer) {
        return outer->rect().contains(QRect(w->mapTo(outer, QPoint(0, 0)), w->size()));
    };
    struct Case {
        QSize window;
        bool scrolls;
    };
    for (const Case c : { Case { { 800, 600 }, false }, Case { { 800, 443 }, false },
                          Case { { 700, 470 }, false }, Case { { 800, 300 }, true } }) {
        SCOPED_TRACE(testing::Message() << c.window.width() << "x" << c.window.height());
        form.resize(c.window);
        QApplication::processEvents(); // the layout's second pass
        QApplication::processEvents();
        ASSERT_EQ(form.size(), c.window);
        for (const char* button : { "okButton", "BitBtn2" })
            EXPECT_TRUE(wholeInside(child<QPushButton>(&form, button), &form)) << button;
        const int side = form.NumberPanel(1)->width();
        for (int n = 1; n <= 50; ++n)
            ASSERT_EQ(form.NumberPanel(n)->size(), QSize(side, side)) << n;
        EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
        EXPECT_EQ(scroll->verticalScrollBar()->isVisible(), c.scrolls);
        // The panels are as large as the room allows: one pixel more and
        // they would not fit the height the window gives them.
        const int room = scroll->height();
        if (c.scrolls) {
            EXPECT_EQ(side, smallest);
            EXPECT_FALSE(wholeInside(form.NumberPanel(10), scroll->viewport()));
        } else {
            for (int n = 1; n <= 50; ++n)
                ASSERT_TRUE(wholeInside(form.NumberPanel(n), scroll->viewport())) << n;
            EXPECT_TRUE(side == 50 || form.panelBase()->height() + 10 > room) << side << " in " << room;
            EXPECT_GE(side, smallest);
        }
        EXPECT_EQ(side == 50, c.window == QSize(800, 600));
        // Beside the panels: no wider gap than the one the layout keeps.
        const int panelsRight = scroll->mapTo(&form, QPoint(scroll->width(), 0)).x();
        EXPECT_LE(form.helpLabel()->mapTo(&form, QPoint(0, 0)).x() - panelsRight, 16);
    }

    // Where they scroll, the arrows bring the framed panel into view.
    for (int i = 0; i < 9; ++i)
        key(Qt::Key_Down);
    EXPECT_EQ(framed(), std::vector<int> { 10 });
    EXPECT_TRUE(wholeInside(form.NumberPanel(10), scroll->viewport()));
}

TEST_F(PickerWindow, EnterAfterMouseClicksPressesOk)
{
    clickPanels({ 40, 3, 17, 25, 9 });
    key(Qt::Key_Return);
    EXPECT_TRUE(form.isVisible()) << "OK is not enabled yet, and Enter never cancels";
    clickPanels({ 31 });
    EXPECT_EQ(form.focusWidget(), form.panelBase()) << "a click gives the panels the keyboard";
    key(Qt::Key_Enter);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.pickedNumbers(), (std::vector<int> { 3, 9, 17, 25, 31, 40 }));
}

TEST_F(PickerWindow, EscCancelsWithANumberHalfTyped)
{
    clickPanels({ 1, 2, 3, 4, 5, 6 });
    keys(QStringLiteral("1"));
    key(Qt::Key_Escape);
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(PickerWindow, TabWalksPanelsButtonsBoxesThenOkAndCancel)
{
    form.SetPickMode(1);
    form.showDrawPanel(QStringLiteral("5"));
    std::vector<QString> walked;
    for (int i = 0; i < 12; ++i) {
        walked.push_back(form.focusWidget()->objectName());
        key(Qt::Key_Tab);
    }
    EXPECT_EQ(walked,
              (std::vector<QString> { "basePanel", "specialButton", "no", "m1", "m2", "m3", "m4", "m5", "m6",
                                      "special", "okButton", "BitBtn2" }));
}

// The register's add-draw dialog: Enter in a box goes on to the first
// empty box, and presses OK once every box holds something.
TEST_F(PickerWindow, EnterInTheDrawBoxesMovesOnThenPressesOk)
{
    form.SetPickMode(1);
    form.showDrawPanel(QStringLiteral("88"));
    edit("m1")->setFocus();
    for (const char* n : { "3", "9", "17", "25", "31", "40" }) {
        keys(QString::fromUtf8(n));
        key(Qt::Key_Return);
    }
    EXPECT_EQ(form.focusWidget(), edit("special"));
    EXPECT_TRUE(form.isVisible());
    // Typed numbers light their panels as clicks do.
    for (int n : { 3, 9, 17, 25, 31, 40 })
        EXPECT_EQ(form.NumberPanel(n)->colourRole(), PanelColour::Red) << n;
    EXPECT_EQ(child<QPushButton>(&form, "specialButton")->text(), "中獎號碼");

    keys(QStringLiteral("60"));
    QString message;
    auto seen = answerYesNo(Qt::Key_Return, &message);
    key(Qt::Key_Return);
    EXPECT_TRUE(*seen);
    EXPECT_EQ(message, "號碼必須在 1 至 50 之間.");
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.focusWidget(), edit("special"));

    edit("special")->clear();
    keys(QStringLiteral("8"));
    EXPECT_EQ(form.NumberPanel(8)->colourRole(), PanelColour::Navy);
    key(Qt::Key_Return);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.typedDraw(), draw(88, 3, 9, 17, 25, 31, 40, 8));
}

TEST_F(PickerWindow, Panel1ClickWithoutAPanelChangesNothing)
{
    form.SetPickMode(1);
    form.Panel1Click(form.NumberPanel(60));
    form.Panel1Click(form.NumberPanel(8));
    EXPECT_EQ(form.pickedNumbers(), (std::vector<int> { 8 }));
    EXPECT_EQ(form.picker().remaining(), 5);
}

} // namespace
