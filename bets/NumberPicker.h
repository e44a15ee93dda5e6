// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rules of the number picker, apart from its window: the pick mode, how
// many numbers may still be picked, the state of the fifty panels, the seven
// boxes of the draw panel and what the instruction, the special-number
// button and the OK button show. TSelectNumberForm only displays this state
// and forwards clicks and typing to it, so every rule is testable without a
// display.
#include "Draw.h"
#include "Records.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// How a panel looks: not picked (button face), picked as a bet, winning
// number or leg of a banker entry (red), picked as the special number
// (navy), or picked as a banker (green).
enum class PanelColour { Face, Red, Navy, Green };

// Why a typed draw cannot be accepted, and which box should get the focus.
struct ConfirmError;

// What is typed on the panels from the keyboard, one word at a time: one or
// two digits make a number, ended by Space, Enter or a pause (the window's
// timer). No number of the game has three digits, so a third digit ends the
// two before it and starts the next number: "39" then "1" reads as 39, then
// 1 pending. Any other character spoils the word: it is then no number at
// all, and its end takes nothing, so the Space after a stray letter never
// counts as a Space on its own (which picks the framed panel).
class TypedNumber {
public:
    // Adds a digit 0 to 9; returns the number a third digit completed.
    std::optional<int> addDigit(int digit);
    // Adds a character that is no digit; the word stays spoiled until it ends.
    void addOther(QChar c);
    // Ends the word; its number if it was one. The buffer is then empty.
    std::optional<int> finish();
    // Backspace: forgets the last character typed.
    void dropLast();
    // Something was typed and has not ended yet.
    bool pending() const { return !m_text.isEmpty(); }
    // The word so far is digits only (and so a number once it ends).
    bool isNumber() const;
    // The word so far, as typed ("07", "a1").
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

class NumberPicker {
public:
    // The boxes of the draw panel, named as in the window.
    enum class Box { no, m1, m2, m3, m4, m5, m6, special };
    static constexpr int kBoxCount = 8;

    // The last three are the entries of the smart combination: the numbers
    // of a multiple entry, and the bankers or the legs of a banker entry.
    enum PickMode : std::int16_t {
        BetNumbers = 0,
        WinningNumbers = 1,
        SpecialNumber = 2,
        MultipleNumbers = 3,
        BankerNumbers = 4,
        LegNumbers = 5,
    };

    NumberPicker();

    // 0: a six-number bet; 1: six winning numbers and then the special
    // number; any other n: a bet of n numbers.
    void SetPickMode(int n);
    // A multiple entry (複式): from kMultipleMinimum numbers up to every
    // number of the game; OK once there are kMultipleMinimum.
    void setMultipleMode();
    // A banker entry (膽拖): 1 to 5 bankers (green), then the legs (red);
    // the special-number button switches between the two, and picking the
    // fifth banker moves on to the legs by itself. OK once the numbers make
    // an entry (isBankerEntry).
    void setBankerMode();
    // A click on the panel of `number`, whether by the user or by a caller
    // replaying a draw. Numbers without a panel are ignored. A disabled
    // panel is kept from the user by the window, not here: callers may
    // still click it on purpose.
    void Panel1Click(int number);
    // Switches between picking winning numbers and the special number, or
    // between bankers and legs; does nothing in bet mode and in a multiple
    // entry, where the button is never usable.
    void specialButtonClick();
    // Shows the draw panel for a whole draw to be typed or picked, with the
    // draw number preset, and makes OK usable at once.
    void showDrawPanel(const QString& presetNo);

    std::int16_t pickMode() const { return m_pickMode; }
    int remaining() const { return m_remaining; }

    bool isPicked(int number) const { return colour(number) != PanelColour::Face; }
    PanelColour colour(int number) const;
    bool isEnabled(int number) const;

    const QString& box(Box b) const { return m_boxes[static_cast<std::size_t>(b)]; }
    // What the user typed into a box. While the draw panel shows, the
    // panels then light as the boxes say, as if the numbers had been
    // clicked: the six number boxes red, the special box navy.
    void setBox(Box b, const QString& text);

    const QString& helpLabel() const { return m_helpLabel; }
    const QString& specialButtonCaption() const { return m_specialCaption; }
    bool specialButtonEnabled() const { return m_specialEnabled; }
    bool specialButtonVisible() const { return m_specialVisible; }
    bool okEnabled() const { return m_okEnabled; }
    bool drawPanelVisible() const { return m_drawPanelVisible; }

    // What pressing OK meets: nothing when the draw panel is hidden,
    // otherwise the first failed check of the typed draw.
    std::optional<ConfirmError> confirm() const;
    // The checks of the typed draw, in the order the user meets them.
    std::optional<ConfirmError> checkTypedDraw() const;

    // Typing on the panels. A typed number toggles its panel as a click
    // would; a number that would change nothing, and a word that is no
    // number, is refused, and the refusal is kept for the window to tell
    // until the next key, or a click on a panel or specialButton. Each call
    // returns the refusal it made.
    enum class TypedRefusal {
        NotInGame, // no panel has that number
        PanelDisabled, // the panel is the other kind now (specialButton switches)
        NoneLeft, // the pick is full: a free panel cannot be added
        NotADigit, // a letter or sign in the word
    };
    struct TypingNote {
        TypedRefusal reason;
        // The word refused, as typed.
        QString typed;

        friend bool operator==(const TypingNote&, const TypingNote&) = default;
    };
    // How the end of a word went: nothing was pending, its number was
    // taken or refused, or it was no number (refused as it was typed).
    enum class TypingEnd { Nothing, Taken, Refused, Spoiled };

    std::optional<TypedRefusal> typeDigit(int digit);
    std::optional<TypedRefusal> typeOther(QChar c);
    // Space, Enter, the pause, leaving the panels.
    TypingEnd endTyping();
    void dropTypedChar();
    // Esc: the half-typed word goes with the pick.
    void forgetTyping();
    // A whole number typed, as if its word had just ended.
    std::optional<TypedRefusal> typeNumber(int number);
    // The number the last typing call ended, taken or refused (the window
    // frames its panel); none when that call ended no number.
    std::optional<int> typedNumberEnded() const { return m_typedEnded; }
    bool typingPending() const { return m_typed.pending(); }
    // The digits waiting for their end, as typed; empty when none is or
    // when the word is spoiled.
    QString pendingDigits() const { return m_typed.isNumber() ? m_typed.text() : QString(); }
    const std::optional<TypingNote>& typingNote() const { return m_typingNote; }

    // The words for a number outside the game, wherever a draw is refused
    // for one: "號碼必須在 1 至 50 之間." (the bounds from GameRules.h).
    static QString numberRangeText();

    // Every picked number, ascending.
    std::vector<int> pickedNumbers() const;
    // A banker entry's bankers and legs, each ascending.
    std::vector<int> pickedBankers() const { return numbersColoured(PanelColour::Green); }
    std::vector<int> pickedLegs() const { return numbersColoured(PanelColour::Red); }
    // The bets the entry picked so far gives; 0 outside the entry modes and
    // while the picks make no entry yet.
    std::uint64_t entryBetCount() const;
    // The draw a caller takes from the panels: the first six red panels
    // ascending and the first navy one; 0 where none was picked.
    Draw pickedDraw() const;
    // The typed draw as the register stores it; none unless every check
    // passes, so nothing is ever truncated into the record's widths.
    std::optional<Award> typedDraw() const;

private:
    struct Panel {
        PanelColour colour = PanelColour::Face;
        bool enabled = true;
    };

    Panel& panel(int number) { return m_panels[static_cast<std::size_t>(number - kFirstGameNumber)]; }
    const Panel& panel(int number) const
    {
        return m_panels[static_cast<std::size_t>(number - kFirstGameNumber)];
    }
    QString& boxText(Box b) { return m_boxes[static_cast<std::size_t>(b)]; }
    void removeFromBoxes(const QString& text);
    void putIntoFirstEmptyNumberBox(const QString& text);
    void showInstruction();
    // The panels, remaining and the instruction from the typed boxes.
    void lightPanelsFromBoxes();
    int countPanels(PanelColour c) const;
    std::vector<int> numbersColoured(PanelColour c) const;
    bool inEntryMode() const { return m_pickMode >= MultipleNumbers; }
    void entryClick(int number);
    void switchBankersAndLegs();
    // remaining, the instruction and OK of an entry, from the picks.
    void showEntryState();

    // The number a typed number would be refused for, if any.
    std::optional<TypedRefusal> refusalOf(int number) const;
    // Takes a number typed as `typed`, or refuses it and keeps the note.
    std::optional<TypedRefusal> takeTypedNumber(int number, const QString& typed);

    std::int16_t m_pickMode = BetNumbers;
    int m_remaining = kBetSize;
    // One panel for each number of the game.
    std::array<Panel, kGameNumberCount> m_panels {};
    std::array<QString, kBoxCount> m_boxes {};
    QString m_helpLabel;
    QString m_specialCaption;
    bool m_specialEnabled = false;
    bool m_specialVisible = true;
    bool m_okEnabled = false;
    bool m_drawPanelVisible = false;
    TypedNumber m_typed;
    std::optional<TypingNote> m_typingNote;
    std::optional<int> m_typedEnded;
};

struct ConfirmError {
    QString message;
    // The box to put the focus on after the message, if any.
    std::optional<NumberPicker::Box> focus;

    friend bool operator==(const ConfirmError&, const ConfirmError&) = default;
};
