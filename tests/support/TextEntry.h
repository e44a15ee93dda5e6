// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The ways a text reaches an edit box: typed key by key, pasted from the
// clipboard, or committed by an input method (as Chinese and full-width
// characters arrive); and what the window then says of it.
#include "TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>

#include <memory>

enum class TextEntry { Typed, Pasted, InputMethod };

// Clears `box`, which gets the focus, and enters `text` the way given.
inline void enterText(QLineEdit* box, TextEntry how, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    switch (how) {
    case TextEntry::Typed:
        for (const QChar c : text) {
            // A key of the keyboard where there is one; a full-width digit
            // typed in the input method's full-width mode is a key event
            // with its text and no key of its own.
            if (c.unicode() < 0x80)
                QTest::keyClick(box, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
        break;
    case TextEntry::Pasted:
        QApplication::clipboard()->setText(text);
        box->paste();
        break;
    case TextEntry::InputMethod: {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(box, &commit);
        break;
    }
    }
}

// Presses Enter in `box` of the active window. With `notice` given, a
// notice must come: it is answered and its words put there; without, no
// window may come at all.
inline ::testing::AssertionResult pressEnterIn(QLineEdit* box, QString* notice)
{
    ShownWindows windows(2000);
    std::shared_ptr<bool> seen;
    if (notice)
        seen = answerYesNo(Qt::Key_Return, notice);
    QTest::keyClick(box, Qt::Key_Return);
    if (notice ? *seen : windows.windows().empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
        << (notice ? "no notice came: " : "a window came: ") << windows.describe();
}

// The reason shown under a window's dividend boxes, empty while none is.
inline QString shownDividendNote(const QWidget& window)
{
    const auto* note = window.findChild<QLabel*>(QStringLiteral("dividendNote"));
    return note && !note->isHidden() ? note->text() : QString();
}
