// SPDX-License-Identifier: GPL-3.0-or-later
#include "TYesNoForm.h"
#include "TestSupport.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// Drives the yes/no question and the one-button notice by keys and by the close box, and checks
// answers, focus, captions and places. Each test arranges its action with answerNextModal before
// it opens the dialog, because the opening call returns only once the dialog has closed; the
// action runs meanwhile, inside the dialog's loop. lookThenPress copies what it sees into a Seen,
// which the test checks after the dialog has closed.
struct Seen {
    int msgTop = -1;
    QString text;
    // Starts true, so a notice's check for false cannot pass unless a dialog was really looked at.
    bool noVisible = true;
    QString yesCaption;
    int yesLeft = -1;
    QString focusName;
};

// Records what the open dialog shows, then presses a key.
std::function<void(QWidget*)> lookThenPress(Seen& seen, Qt::Key key)
{
    // Holds seen by reference, so the caller's Seen must outlive the dialog; the key is copied.
    return [&seen, key](QWidget* dialog) {
        auto* msg = dialog->findChild<QLabel*>(QStringLiteral("msg"));
        auto* yes = dialog->findChild<QPushButton*>(QStringLiteral("YesButton"));
        auto* no = dialog->findChild<QPushButton*>(QStringLiteral("NoButton"));
        seen.msgTop = msg->y();
        seen.text = msg->text();
        seen.noVisible = no->isVisible();
        seen.yesCaption = yes->text();
        seen.yesLeft = yes->x();
        seen.focusName = dialog->focusWidget() ? dialog->focusWidget()->objectName() : QString();
        // Comes last, since the key may close the dialog. It goes to the focused widget, or to the
        // dialog itself when none has the focus.
        QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, key);
    };
}

TEST(YesNoBox, OpensWithNoFocusedSoEnterAnswersNo)
{
    // Qt gives the main Enter key and the keypad's one separate codes.
    for (Qt::Key key : { Qt::Key_Return, Qt::Key_Enter }) {
        Seen seen;
        answerNextModal(lookThenPress(seen, key));
        EXPECT_FALSE(YesNoBox(QStringLiteral("關閉系統?"), nullptr)) << key;
        EXPECT_EQ(seen.focusName, QStringLiteral("NoButton"));
        EXPECT_TRUE(seen.noVisible);
        EXPECT_EQ(seen.yesCaption, QStringLiteral("是 F4 (&Y)"));
    }
}

TEST(YesNoBox, KeysAnswerWhereverTheFocusIs)
{
    struct Case {
        Qt::Key key;
        const char* focus;
        bool answer;
    };
    // The first four keys are pressed with the opposite button focused, so the key and not the
    // focus must decide. Return has no answer of its own and takes the focused button's.
    const Case cases[] = {
        { Qt::Key_Y, "NoButton", true },       { Qt::Key_F4, "NoButton", true },
        { Qt::Key_N, "YesButton", false },     { Qt::Key_Escape, "YesButton", false },
        { Qt::Key_Y, "YesButton", true },      { Qt::Key_N, "NoButton", false },
        { Qt::Key_Return, "YesButton", true }, // Enter presses the focused button
    };
    for (const Case& c : cases) {
        QString focused;
        answerNextModal([&c, &focused](QWidget* dialog) {
            dialog->findChild<QPushButton*>(QLatin1String(c.focus))->setFocus();
            focused = dialog->focusWidget()->objectName();
            QTest::keyClick(dialog->focusWidget(), c.key);
        });
        EXPECT_EQ(YesNoBox(QStringLiteral("關閉系統?"), nullptr), c.answer) << c.key << " on " << c.focus;
        EXPECT_EQ(focused, QLatin1String(c.focus));
    }
}

TEST(YesNoBox, YesFirstGivesYesTheFocusSoEnterAnswersYes)
{
    Seen seen;
    answerNextModal(lookThenPress(seen, Qt::Key_Return));
    EXPECT_TRUE(YesNoBox(QStringLiteral("?"), nullptr, true));
    EXPECT_EQ(seen.focusName, QStringLiteral("YesButton"));
}

TEST(YesNoBox, TheCloseBoxAnswersNo)
{
    answerNextModal([](QWidget* dialog) { dialog->close(); });
    EXPECT_FALSE(YesNoBox(QStringLiteral("關閉系統?"), nullptr));
}

TEST(InfoBox, ShowsOneButtonAndClosesOnEveryKey)
{
    for (Qt::Key key : { Qt::Key_Escape, Qt::Key_N, Qt::Key_Y, Qt::Key_F4, Qt::Key_Return }) {
        Seen seen;
        auto came = answerNextModal(lookThenPress(seen, key));
        InfoBox(QStringLiteral("資料庫開啟錯誤."), nullptr);
        // No result of InfoBox is looked at, so the flag shows that the dialog came.
        EXPECT_TRUE(*came);
        EXPECT_FALSE(seen.noVisible);
        EXPECT_EQ(seen.yesCaption, QStringLiteral("確定"));
        // The lone button stands at 200, not at the 133 it has beside No.
        EXPECT_EQ(seen.yesLeft, 200);
        EXPECT_EQ(seen.text, QStringLiteral("資料庫開啟錯誤."));
    }
}

TEST(InfoBox, ShortMessagesSitLowerCountingBig5Bytes)
{
    const QString chinese24 = QString(24, QChar(0x6CE8)); // 注 × 24 = 48 bytes
    // The step lies between 49 and 50 bytes: 24 × 2 + 1 = 49 keeps the top at 40, 24 × 2 + 2 = 50
    // moves it up to 24.
    const std::pair<QString, int> cases[] = {
        { QString(), 40 },
        { QString(49, QLatin1Char('1')), 40 },
        { QString(50, QLatin1Char('1')), 24 },
        { chinese24 + QLatin1Char('1'), 40 }, // 49 bytes
        { chinese24 + QStringLiteral("12"), 24 }, // 50 bytes
        { chinese24 + QChar(0x6CE8), 24 }, // 50 bytes, but 25 characters
    };
    for (const auto& [text, top] : cases) {
        Seen seen;
        answerNextModal(lookThenPress(seen, Qt::Key_Escape));
        InfoBox(text, nullptr);
        EXPECT_EQ(seen.msgTop, top) << text.size();
    }
}

TEST(TYesNoForm, DirectUseKeepsTheDesignedPlacesAndResults)
{
    TYesNoForm form(nullptr);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("信息"));
    EXPECT_EQ(form.size(), QSize(524, 210));
    EXPECT_EQ(form.msg()->geometry(), QRect(16, 24, 489, 73));
    EXPECT_EQ(form.noButton()->geometry(), QRect(269, 115, 120, 33));
    EXPECT_EQ(form.yesButton()->geometry(), QRect(133, 115, 120, 33));
    // The same form is run three times, so no result may linger into the next run. exec() tells No
    // from Cancel, where YesNoBox answers false for both.
    answerNextModal([](QWidget* d) { QTest::keyClick(d, Qt::Key_F4); });
    EXPECT_EQ(form.exec(), TYesNoForm::Ok);
    answerNextModal([](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); });
    EXPECT_EQ(form.exec(), TYesNoForm::No);
    answerNextModal([](QWidget* d) { d->close(); });
    EXPECT_EQ(form.exec(), TYesNoForm::Cancel);
}

} // namespace
