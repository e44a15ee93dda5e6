// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The ways a text reaches an edit box: typed key by key, pasted from the
// clipboard, or committed by an input method (as Chinese and full-width
// characters arrive).
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>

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
