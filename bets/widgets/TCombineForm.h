// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Asks how the smart combination makes its bets: one of the fixed wheels of
// 12, 16 or 20 numbers, a multiple entry (複式) or a banker entry (膽拖).
// Beside each wheel stands what it guarantees, worked out from its table.
// The choices are one list (choiceRows in TCombineForm.cpp), so a new way
// of making bets is one row there. The caller reads entry() and
// chosenCount() after an accept and does the rest: picking the numbers and
// appending the bets.
#include "Combinations.h"

#include <QDialog>

#include <cstdint>

class TCombineForm : public QDialog {
    Q_OBJECT
public:
    explicit TCombineForm(QWidget* owner);

    // 12, 16 or 20 after a wheel was chosen; 0 otherwise.
    std::int32_t chosenCount() const { return m_chosenCount; }
    // What was chosen; Wheel also while nothing was.
    EntryKind entry() const { return m_entry; }

    // What each choice's button gives: the entry, and the wheel's size.
    struct Choice {
        EntryKind entry;
        std::int32_t count;
    };
    // The handler of every choice's button; `choice` is what that button
    // stands for.
    void choiceButtonClick(Choice choice);
    void LMD3DCaptionButton3Click();

private:
    std::int32_t m_chosenCount = 0;
    EntryKind m_entry = EntryKind::Wheel;
};
