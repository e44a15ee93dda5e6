// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The number picker "選擇號碼": fifty number panels, the instruction, the
// special-number switch and the draw panel for typing a whole draw. Every
// rule is NumberPicker's; this window shows its state and hands it the
// user's clicks and typing. Callers read the result through the getters
// (or the panels) after exec() returned QDialog::Accepted.
//
// The keyboard: the fifty panels are one focus stop, which has the focus
// when the picker opens and again after specialButton. The arrow keys move a
// focus frame among them and Space toggles the framed panel. Typing a number
// (one or two digits, ended by Space, Enter or a pause of a second) toggles
// that number's panel, so "3 9 17 25 31 40" picks a bet; digits typed on a
// button go to the panels too. The digits waiting for their end show in a
// note at the bottom left, and so does the reason when a typed number
// changes nothing (no such panel, a panel that cannot be clicked now, a
// full pick) or a letter is typed, with a beep. Enter presses OK, the
// dialog's default button, whenever OK is enabled, also when it ends a
// typed number, unless that number (or a word with a letter) was refused.
// Esc and 取消 cancel.
#include "NumberPicker.h"

#include <QBasicTimer>
#include <QDialog>

#include <array>
#include <optional>
#include <vector>

class NumberPanel;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

class QScrollArea;

class TSelectNumberForm : public QDialog {
    Q_OBJECT
public:
    explicit TSelectNumberForm(QWidget* owner);

    // 0: a six-number bet (the start), 1: six winning numbers and then the
    // special number, any other n: a bet of n numbers.
    void SetPickMode(int n);
    // The entries of the smart combination: a multiple entry (複式) and a
    // banker entry (膽拖), as NumberPicker describes them.
    void setMultipleMode();
    void setBankerMode();
    // For a whole draw to be typed or picked: shows the draw panel with the
    // draw number preset and makes OK usable. OK then runs the checks of the
    // typed draw before it closes the dialog.
    void showDrawPanel(const QString& presetNo);

    // The panel of number n, or none for a number outside the game.
    ::NumberPanel* NumberPanel(int n) const;

    // The one click handler of all fifty panels; callers may also use it
    // to preload numbers. No panel (nullptr), no change.
    void Panel1Click(::NumberPanel* panel);
    void specialButtonClick();
    void okButtonClick();

    // Results, read after OK.
    std::vector<int> pickedNumbers() const { return m_picker.pickedNumbers(); }
    std::vector<int> pickedBankers() const { return m_picker.pickedBankers(); }
    std::vector<int> pickedLegs() const { return m_picker.pickedLegs(); }
    Draw pickedDraw() const { return m_picker.pickedDraw(); }
    // The typed draw of the draw panel; present whenever OK could close the
    // dialog with the draw panel shown.
    std::optional<Award> typedDraw() const { return m_picker.typedDraw(); }

    const NumberPicker& picker() const { return m_picker; }
    QLabel* helpLabel() const { return m_helpLabel; }
    QPushButton* specialButton() const { return m_specialButton; }
    QWidget* noPanel() const { return m_noPanel; }
    QPushButton* okButton() const { return m_okButton; }
    QLineEdit* box(NumberPicker::Box b) const { return m_boxes[static_cast<std::size_t>(b)]; }
    // The one focus stop of the fifty panels, and the panel its focus
    // frame is on.
    QWidget* panelBase() const { return m_base; }
    int currentNumber() const { return m_current; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    bool panelKey(QKeyEvent* key);
    bool boxKey(QKeyEvent* key);
    static std::optional<int> digitOf(const QKeyEvent& key);
    // Ends the word typed on the panels, if any; how it went.
    NumberPicker::TypingEnd finishTypedNumber();
    // Shows what a typing call did: the frame on the number it ended, the
    // note, and a beep for a refusal it made.
    void afterTyping(bool refused);
    QString typingNoteText() const;
    void moveCurrent(int number);
    void showFocusFrame();

    void buildNumberPanels(QWidget* base);
    QWidget* buildDrawPanel();
    // Brings every control in line with the picker's state.
    void showState();

    NumberPicker m_picker;
    std::array<::NumberPanel*, kGameNumberCount> m_panels {};
    std::array<QLineEdit*, NumberPicker::kBoxCount> m_boxes {};
    QLabel* m_helpLabel = nullptr;
    QLabel* m_typingNote = nullptr;
    QPushButton* m_specialButton = nullptr;
    QWidget* m_noPanel = nullptr;
    QPushButton* m_okButton = nullptr;
    QWidget* m_base = nullptr;
    QScrollArea* m_baseScroll = nullptr;
    int m_current = kFirstGameNumber;
    // The pause that ends a typed number.
    QBasicTimer m_pause;
};
