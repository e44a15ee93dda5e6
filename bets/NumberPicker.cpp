// SPDX-License-Identifier: GPL-3.0-or-later
#include "NumberPicker.h"

#include "AmountFormat.h"
#include "Combinations.h"
#include "IntegerText.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// Holds the state behind a number-picking window: the colour and enabled flag of each panel, the
// text boxes of a draw, the captions, and whether OK can be pressed. Clicks and typed numbers meet
// in Panel1Click(), which either counts m_remaining down for a bet or draw, or hands over to the
// entry code that recounts everything from the panel colours. Red marks main numbers or legs, navy
// the special number, green the bankers. For a draw, clicks write into the boxes and edited boxes
// recolour the panels; confirm() and typedDraw() then judge the boxes alone.
constexpr std::array<NumberPicker::Box, kBetSize> kNumberBoxes {
    NumberPicker::Box::m1, NumberPicker::Box::m2, NumberPicker::Box::m3,
    NumberPicker::Box::m4, NumberPicker::Box::m5, NumberPicker::Box::m6
};

// The order in which a typed draw's numbers are compared: the special number
// comes first, so its position in the "i和j不能相同." message is 0.
constexpr std::array<NumberPicker::Box, kDrawSize> kComparedBoxes {
    NumberPicker::Box::special, NumberPicker::Box::m1, NumberPicker::Box::m2, NumberPicker::Box::m3,
    NumberPicker::Box::m4,      NumberPicker::Box::m5, NumberPicker::Box::m6
};

// The number boxes as they stand on screen, top to bottom.
constexpr std::array<NumberPicker::Box, kDrawSize> kScreenOrder {
    NumberPicker::Box::m1, NumberPicker::Box::m2, NumberPicker::Box::m3,     NumberPicker::Box::m4,
    NumberPicker::Box::m5, NumberPicker::Box::m6, NumberPicker::Box::special
};

// The button's caption names what a press switches to, not what is being picked now, so it has to
// change together with m_pickMode.
const QString kSpecialCaption = QStringLiteral("特別號碼");
const QString kWinningCaption = QStringLiteral("中獎號碼");
const QString kToLegsCaption = QStringLiteral("選擇拖腳");
const QString kToBankersCaption = QStringLiteral("選擇膽碼");

QString betInstruction(int count)
{
    return QStringLiteral("請選擇 %1 個號碼:").arg(count);
}

QString winningInstruction(int count)
{
    return QStringLiteral("請選擇 %1 個中獎號碼:").arg(count);
}

QString specialInstruction(int count)
{
    return QStringLiteral("請選擇 %1 個特別號碼:").arg(count);
}

// Asked before a number from outside is used to look up its panel.
bool hasPanel(int number)
{
    return isGameNumber(number);
}

} // namespace

NumberPicker::NumberPicker()
    : m_helpLabel(betInstruction(kBetSize))
    , m_specialCaption(kSpecialCaption)
{
}

// Takes either a mode or, for any other value, how many numbers the bet still needs. Panels, boxes
// and the OK state keep what they held.
void NumberPicker::SetPickMode(int n)
{
    if (n == BetNumbers) {
        m_pickMode = BetNumbers;
        m_remaining = kBetSize;
        m_helpLabel = betInstruction(m_remaining);
        m_specialVisible = false;
    } else if (n == WinningNumbers) {
        m_pickMode = WinningNumbers;
        m_remaining = kBetSize;
        m_helpLabel = winningInstruction(m_remaining);
        m_specialEnabled = true;
    } else {
        m_pickMode = BetNumbers;
        m_remaining = n;
        m_helpLabel = betInstruction(m_remaining);
    }
}

// The button stays in view but cannot be pressed, as a multiple entry has only one kind of number.
// showEntryState() reads m_pickMode, so the mode is set first.
void NumberPicker::setMultipleMode()
{
    m_pickMode = MultipleNumbers;
    m_specialVisible = true;
    m_specialEnabled = false;
    m_specialCaption = kSpecialCaption;
    showEntryState();
}

void NumberPicker::setBankerMode()
{
    m_pickMode = BankerNumbers;
    m_specialVisible = true;
    m_specialEnabled = true;
    m_specialCaption = kToLegsCaption;
    showEntryState();
}

// Does not look at the panel's enabled flag; typed numbers are checked for it in refusalOf()
// before they get here.
void NumberPicker::Panel1Click(int number)
{
    // A click answers whatever typing was refused before it.
    m_typingNote.reset();
    if (!hasPanel(number))
        return;
    if (inEntryMode()) {
        entryClick(number);
        return;
    }
    const QString caption = QString::number(number);
    Panel& p = panel(number);
    // A coloured panel is released and its number given back to m_remaining; a free one is taken
    // only while something remains to pick, and otherwise the click changes nothing.
    if (p.colour != PanelColour::Face) {
        ++m_remaining;
        p.colour = PanelColour::Face;
        removeFromBoxes(caption);
    } else if (m_remaining > 0) {
        --m_remaining;
        if (m_pickMode == SpecialNumber) {
            p.colour = PanelColour::Navy;
            boxText(Box::special) = caption;
        } else {
            p.colour = PanelColour::Red;
            putIntoFirstEmptyNumberBox(caption);
        }
    }

    showInstruction();
    // The sixth winning number moves on to the special number by itself. This follows
    // showInstruction() because the switch writes its own instruction, which would otherwise be
    // overwritten.
    if (m_remaining == 0 && m_pickMode == WinningNumbers)
        specialButtonClick();

    // Only a plain bet has to be complete before OK is enabled. For a draw, OK stays enabled and
    // confirm() names what is lacking.
    m_okEnabled = m_pickMode != BetNumbers || m_remaining == 0;
}

// Switches between the two kinds of number a mode has: bankers and legs, or winning and special
// numbers. In a plain bet or a multiple entry it changes nothing but the note.
void NumberPicker::specialButtonClick()
{
    // A refusal named the button's caption, which this changes.
    m_typingNote.reset();
    if (m_pickMode == BankerNumbers || m_pickMode == LegNumbers) {
        switchBankersAndLegs();
    } else if (m_pickMode == WinningNumbers) {
        bool navyPicked = false;
        // Locks the six main numbers while the special one is picked, and frees a special number
        // chosen earlier so that it can be released.
        for (Panel& p : m_panels) {
            if (p.colour == PanelColour::Red)
                p.enabled = false;
            else if (p.colour == PanelColour::Navy) {
                p.enabled = true;
                navyPicked = true;
            }
        }
        // Coming back with a special number already picked leaves nothing to choose until it is
        // released.
        m_remaining = navyPicked ? 0 : 1;
        m_helpLabel = specialInstruction(m_remaining);
        m_specialCaption = kWinningCaption;
        m_pickMode = SpecialNumber;
    } else if (m_pickMode == SpecialNumber) {
        bool navyDisabled = false;
        for (Panel& p : m_panels) {
            if (p.colour == PanelColour::Red)
                p.enabled = true;
            else if (p.colour == PanelColour::Navy && !navyDisabled) {
                p.enabled = false;
                navyDisabled = true;
            }
        }
        // Counted anew from the panels, since m_remaining referred to the special number until
        // now: four red panels leave two to pick.
        m_remaining = kBetSize - countPanels(PanelColour::Red);
        m_helpLabel = winningInstruction(m_remaining);
        m_specialCaption = kSpecialCaption;
        m_pickMode = WinningNumbers;
    }
}

// OK is enabled at once, because from now on confirm() checks the boxes and reports what is wrong.
void NumberPicker::showDrawPanel(const QString& presetNo)
{
    m_drawPanelVisible = true;
    m_okEnabled = true;
    boxText(Box::no) = presetNo;
}

PanelColour NumberPicker::colour(int number) const
{
    return hasPanel(number) ? panel(number).colour : PanelColour::Face;
}

bool NumberPicker::isEnabled(int number) const
{
    return hasPanel(number) && panel(number).enabled;
}

// No value means the window may close. Without the draw panel there are no typed boxes to check.
std::optional<ConfirmError> NumberPicker::confirm() const
{
    if (!m_drawPanelVisible)
        return std::nullopt;
    return checkTypedDraw();
}

// Reports the first problem found, in a fixed order: empty boxes, text that is no number, repeats,
// range, and last the draw number. Later steps rely on earlier ones, as comparing and range checks
// need every box to be a number.
std::optional<ConfirmError> NumberPicker::checkTypedDraw() const
{
    for (Box b : kNumberBoxes) {
        if (box(b).isEmpty())
            return ConfirmError { QStringLiteral("請選擇六個中獎號碼."), std::nullopt };
    }
    if (box(Box::special).isEmpty())
        return ConfirmError { QStringLiteral("請選擇特別號碼."), std::nullopt };

    // The index in this array is also the position shown in the message: a special number equal to
    // the third main number is reported as 0 and 3.
    std::array<std::int32_t, kComparedBoxes.size()> values {};
    for (std::size_t i = 0; i < kComparedBoxes.size(); ++i) {
        const auto v = tryToInt(box(kComparedBoxes[i]));
        if (!v)
            return ConfirmError { QStringLiteral("號碼必須是數值."), Box::no };
        values[i] = *v;
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        for (std::size_t j = i + 1; j < values.size(); ++j) {
            if (values[i] == values[j])
                return ConfirmError { QStringLiteral("%1和%2不能相同.").arg(i).arg(j), std::nullopt };
        }
    }
    // Only numbers of the game are stored (the rule the import applies
    // too), which also keeps every number inside the record's 8 bits.
    // Checked in the order the boxes stand on screen.
    for (Box b : kScreenOrder) {
        if (!isGameNumber(toIntOrThrow(box(b))))
            return ConfirmError { numberRangeText(), b };
    }

    // Text of nothing but spaces counts as missing, so it gets the message for an empty box rather
    // than the one for a bad number.
    if (box(Box::no).trimmed().isEmpty())
        return ConfirmError { QStringLiteral("請輸入期數."), Box::no };
    const auto no = tryToInt(box(Box::no));
    if (!no)
        return ConfirmError { QStringLiteral("期數必須是數值."), Box::no };
    // The same rule as for a draw read from a results file.
    if (!isDrawNo(*no))
        return ConfirmError { QStringLiteral("期數必須在 %1 至 %2 之間.").arg(kFirstDrawNo).arg(kLastDrawNo),
                              Box::no };
    return std::nullopt;
}

QString NumberPicker::numberRangeText()
{
    return QStringLiteral("號碼必須在 %1 至 %2 之間.").arg(kFirstGameNumber).arg(kLastGameNumber);
}

// For text edited in a box. Clicks write through boxText() instead, so filling a box from a panel
// does not recolour the panels in turn.
void NumberPicker::setBox(Box b, const QString& text)
{
    QString& stored = boxText(b);
    if (stored == text)
        return;
    stored = text;
    if (m_drawPanelVisible && b != Box::no && (m_pickMode == WinningNumbers || m_pickMode == SpecialNumber))
        lightPanelsFromBoxes();
}

// A typed draw lights the panels a click would have: the first box holding a
// number lights its panel, a repeated or out-of-game number lights nothing
// (OK's checks name it). Picking goes on from there as after clicks, so
// typing the sixth number moves on to the special number.
void NumberPicker::lightPanelsFromBoxes()
{
    // Starts from blank panels, so the result depends on the boxes alone and no colour of a number
    // since overwritten stays behind.
    for (Panel& p : m_panels)
        p = Panel {};
    const auto light = [this](Box b, PanelColour c) {
        const auto v = tryToInt(box(b));
        if (v && hasPanel(*v) && panel(*v).colour == PanelColour::Face)
            panel(*v).colour = c;
    };
    // The main boxes go first, so a number typed both as main and as special is lit red and the
    // special number still counts as not picked.
    for (Box b : kNumberBoxes)
        light(b, PanelColour::Red);
    light(Box::special, PanelColour::Navy);

    // Counts lit panels, not filled boxes. Six filled boxes with one number repeated light only
    // five, so the mode stays on winning numbers with one left to pick.
    const int red = countPanels(PanelColour::Red);
    const bool navy = countPanels(PanelColour::Navy) > 0;
    if (m_pickMode == SpecialNumber && red < kBetSize) {
        // A main number was taken away: back to picking main numbers.
        m_pickMode = WinningNumbers;
        m_specialCaption = kSpecialCaption;
    } else if (m_pickMode == WinningNumbers && red == kBetSize) {
        m_pickMode = SpecialNumber;
        m_specialCaption = kWinningCaption;
    }
    // As after the special-number button: only the kind being picked can
    // be clicked.
    for (Panel& p : m_panels) {
        if (m_pickMode == SpecialNumber)
            p.enabled = p.colour != PanelColour::Red;
        else
            p.enabled = p.colour != PanelColour::Navy;
    }
    m_remaining = m_pickMode == SpecialNumber ? (navy ? 0 : 1) : kBetSize - red;
    showInstruction();
}

// A number has at most two digits, so a third digit completes the one before it: after 1 and 2,
// typing 3 returns 12 and leaves "3" pending. Spoiled text such as "1x" is never completed this
// way and just grows.
std::optional<int> TypedNumber::addDigit(int digit)
{
    std::optional<int> completed;
    if (m_text.size() == 2 && isNumber())
        completed = finish();
    m_text.append(QChar(u'0' + digit));
    return completed;
}

void TypedNumber::addOther(QChar c)
{
    m_text.append(c);
}

// Empties the text whether or not it was a number, so the next key starts afresh. That is why
// isNumber() is asked before the exchange.
std::optional<int> TypedNumber::finish()
{
    const bool number = isNumber();
    const QString text = std::exchange(m_text, QString());
    if (!number)
        return std::nullopt;
    return text.toInt();
}

void TypedNumber::dropLast()
{
    m_text.chop(1);
}

// Accepts only the digits 0 to 9; QChar::isDigit() would also let through digits of other scripts.
bool TypedNumber::isNumber() const
{
    return !m_text.isEmpty()
        && std::all_of(m_text.begin(), m_text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

std::optional<NumberPicker::TypedRefusal> NumberPicker::typeDigit(int digit)
{
    m_typedEnded.reset();
    // The note tells of the last key only.
    m_typingNote.reset();
    // Kept for the refusal note, because addDigit() replaces the text when it completes a number.
    const QString before = m_typed.text();
    const std::optional<int> completed = m_typed.addDigit(digit);
    std::optional<TypedRefusal> refusal;
    if (completed)
        refusal = takeTypedNumber(*completed, before);
    // Concerns the text still pending after this key. When a number was just completed, a lone
    // digit is pending, so the note of its refusal is left in place.
    if (!m_typed.isNumber())
        m_typingNote = TypingNote { TypedRefusal::NotADigit, m_typed.text() };
    return refusal;
}

std::optional<NumberPicker::TypedRefusal> NumberPicker::typeOther(QChar c)
{
    m_typedEnded.reset();
    m_typed.addOther(c);
    m_typingNote = TypingNote { TypedRefusal::NotADigit, m_typed.text() };
    return TypedRefusal::NotADigit;
}

// Ends the pending number, as if no more digits follow. Spoiled text is thrown away, but the note
// that explained it remains.
NumberPicker::TypingEnd NumberPicker::endTyping()
{
    m_typedEnded.reset();
    if (!m_typed.pending())
        return TypingEnd::Nothing;
    const QString typed = m_typed.text();
    const std::optional<int> number = m_typed.finish();
    if (!number)
        return TypingEnd::Spoiled;
    return takeTypedNumber(*number, typed) ? TypingEnd::Refused : TypingEnd::Taken;
}

// Taking back the offending character clears the note: "1x" becomes "1", which is a number again.
void NumberPicker::dropTypedChar()
{
    m_typedEnded.reset();
    m_typed.dropLast();
    if (m_typed.pending() && !m_typed.isNumber())
        m_typingNote = TypingNote { TypedRefusal::NotADigit, m_typed.text() };
    else
        m_typingNote.reset();
}

void NumberPicker::forgetTyping()
{
    m_typedEnded.reset();
    // Called only for its side effect of emptying the text; the number is dropped without being
    // picked.
    m_typed.finish();
    m_typingNote.reset();
}

// Takes a whole number in one step and leaves any digits still pending as they are.
std::optional<NumberPicker::TypedRefusal> NumberPicker::typeNumber(int number)
{
    m_typedEnded.reset();
    return takeTypedNumber(number, QString::number(number));
}

std::optional<NumberPicker::TypedRefusal> NumberPicker::takeTypedNumber(int number, const QString& typed)
{
    // Has to be decided before the click, which changes the colour and the remaining count it is
    // based on. The note is set after the click, since Panel1Click() clears it.
    const std::optional<TypedRefusal> refusal = refusalOf(number);
    if (!refusal)
        Panel1Click(number);
    // Recorded for refused numbers as well as for those taken.
    m_typedEnded = number;
    // The note gives back what the user typed: "00" names no panel.
    if (refusal)
        m_typingNote = TypingNote { *refusal, typed };
    else
        m_typingNote.reset();
    return refusal;
}

// As with the mouse: a disabled panel cannot be clicked, and a full pick
// leaves a free panel as it is. Only a click that would change nothing is
// refused, so typing a picked number again releases it.
std::optional<NumberPicker::TypedRefusal> NumberPicker::refusalOf(int number) const
{
    if (!hasPanel(number))
        return TypedRefusal::NotInGame;
    const Panel& p = panel(number);
    if (!p.enabled)
        return TypedRefusal::PanelDisabled;
    // Applies to free panels only, so a picked number can still be released when nothing remains
    // to pick.
    if (p.colour == PanelColour::Face && m_remaining <= 0)
        return TypedRefusal::NoneLeft;
    return std::nullopt;
}

// Walks the numbers upwards, so the result is ascending whatever the order of clicks, as
// EntryBets::multiple() requires.
std::vector<int> NumberPicker::pickedNumbers() const
{
    std::vector<int> out;
    for (int n = kFirstGameNumber; n <= kLastGameNumber; ++n) {
        if (isPicked(n))
            out.push_back(n);
    }
    return out;
}

// Reads the panels, not the boxes, so the main numbers come out ascending. Slots for numbers not
// yet picked keep the defaults of Draw.
Draw NumberPicker::pickedDraw() const
{
    Draw draw;
    std::size_t filled = 0;
    for (int n = kFirstGameNumber; n <= kLastGameNumber; ++n) {
        const PanelColour c = colour(n);
        if (c == PanelColour::Red && filled < draw.main.size())
            draw.main[filled++] = static_cast<std::int8_t>(n);
        else if (c == PanelColour::Navy && draw.special == 0)
            draw.special = static_cast<std::int16_t>(n);
    }
    return draw;
}

std::optional<Award> NumberPicker::typedDraw() const
{
    // With the checks passed, each box holds a number that converts and fits the narrow types
    // below.
    if (checkTypedDraw())
        return std::nullopt;
    const auto number = [this](Box b) { return static_cast<std::int8_t>(toIntOrThrow(box(b))); };
    Award a;
    a.no = toIntOrThrow(box(Box::no));
    a.setNumbers({ number(Box::m1), number(Box::m2), number(Box::m3), number(Box::m4), number(Box::m5),
                   number(Box::m6) });
    a.special = number(Box::special);
    return a;
}

// Closes the gap in the main boxes: taking 8 out of 3, 8, 15 leaves 3, 15 and an empty box. The
// special box is looked at only when no main box holds the text.
void NumberPicker::removeFromBoxes(const QString& text)
{
    for (std::size_t i = 0; i < kNumberBoxes.size(); ++i) {
        if (box(kNumberBoxes[i]) != text)
            continue;
        for (std::size_t k = i; k + 1 < kNumberBoxes.size(); ++k)
            boxText(kNumberBoxes[k]) = box(kNumberBoxes[k + 1]);
        boxText(Box::m6).clear();
        return;
    }
    if (box(Box::special) == text)
        boxText(Box::special).clear();
}

// Writes nothing when all six boxes are full.
void NumberPicker::putIntoFirstEmptyNumberBox(const QString& text)
{
    for (Box b : kNumberBoxes) {
        if (box(b).isEmpty()) {
            boxText(b) = text;
            return;
        }
    }
}

// For picking a bet or a draw; the entry modes write their instruction in showEntryState().
void NumberPicker::showInstruction()
{
    if (m_remaining == 0)
        m_helpLabel = QStringLiteral("請按[確定]完成選擇.");
    else if (m_pickMode == WinningNumbers)
        m_helpLabel = winningInstruction(m_remaining);
    else if (m_pickMode == SpecialNumber)
        m_helpLabel = specialInstruction(m_remaining);
    else
        m_helpLabel = betInstruction(m_remaining);
}

// Zero means the panels do not make an entry yet, or that no entry is being picked. Green panels
// are counted as bankers, red ones as legs.
std::uint64_t NumberPicker::entryBetCount() const
{
    if (m_pickMode == MultipleNumbers)
        return multipleBetCount(static_cast<int>(pickedNumbers().size()));
    if (m_pickMode == BankerNumbers || m_pickMode == LegNumbers)
        return bankerBetCount(countPanels(PanelColour::Green), countPanels(PanelColour::Red));
    return 0;
}

void NumberPicker::entryClick(int number)
{
    Panel& p = panel(number);
    // Leaves m_remaining alone, unlike a click for a bet or draw, because showEntryState() works
    // it out again from the colours.
    if (p.colour != PanelColour::Face)
        p.colour = PanelColour::Face;
    else if (m_remaining > 0)
        p.colour = m_pickMode == BankerNumbers ? PanelColour::Green : PanelColour::Red;
    // The draw panel has no place in an entry, so the boxes stay as they are.

    if (m_pickMode == BankerNumbers && countPanels(PanelColour::Green) == kBankersMaximum)
        switchBankersAndLegs();
    else
        showEntryState();
}

// As between winning and special numbers: only the kind being picked can be
// clicked, so a click meant for a leg never takes a banker away.
void NumberPicker::switchBankersAndLegs()
{
    // Read once before m_pickMode changes, as it decides the panels, the next mode and the
    // caption. Free panels are not touched and can be clicked on either side.
    const bool toLegs = m_pickMode == BankerNumbers;
    for (Panel& p : m_panels) {
        if (p.colour == PanelColour::Green)
            p.enabled = !toLegs;
        else if (p.colour == PanelColour::Red)
            p.enabled = toLegs;
    }
    m_pickMode = toLegs ? LegNumbers : BankerNumbers;
    m_specialCaption = toLegs ? kToBankersCaption : kToLegsCaption;
    showEntryState();
}

// Works out the remaining count, the instruction and the OK state from the panel colours and the
// mode, so it must run after each change to either.
void NumberPicker::showEntryState()
{
    const int picked = countPanels(PanelColour::Red) + countPanels(PanelColour::Green);
    const int free = kGameNumberCount - picked;
    const std::uint64_t bets = entryBetCount();
    if (m_pickMode == MultipleNumbers) {
        m_remaining = free;
        m_helpLabel = bets > 0
            ? QStringLiteral("已選 %1 個號碼, 共 %2 注.\n可再選或按[確定].").arg(picked).arg(CountText(bets))
            : QStringLiteral("請選擇 %1 至 %2 個號碼 (已選 %3 個):")
                  .arg(kMultipleMinimum)
                  .arg(kGameNumberCount)
                  .arg(picked);
    } else {
        const int bankers = countPanels(PanelColour::Green);
        const int legs = countPanels(PanelColour::Red);
        if (m_pickMode == BankerNumbers) {
            // Bankers and legs draw on the same panels, so the room left is the smaller of the
            // banker limit and the free panels.
            m_remaining = std::min(kBankersMaximum - bankers, free);
            m_helpLabel = QStringLiteral("請選擇 %1 至 %2 個膽碼 (已選 %3 個):")
                              .arg(kBankersMinimum)
                              .arg(kBankersMaximum)
                              .arg(bankers);
        } else {
            m_remaining = free;
            // Asked before the bet count, which is zero without bankers too; otherwise the user
            // would be told to add legs that cannot help. With two bankers the next message asks
            // for at least 7 − 2 = 5 legs.
            if (bankers == 0)
                m_helpLabel = QStringLiteral("請先按[%1]選擇 %2 至 %3 個膽碼.")
                                  .arg(kToBankersCaption)
                                  .arg(kBankersMinimum)
                                  .arg(kBankersMaximum);
            else if (bets == 0)
                m_helpLabel = QStringLiteral("膽碼 %1 個.\n請選擇至少 %2 個拖腳 (已選 %3 個):")
                                  .arg(bankers)
                                  .arg(kMultipleMinimum - bankers)
                                  .arg(legs);
            else
                m_helpLabel = QStringLiteral("膽碼 %1 個, 拖腳 %2 個, 共 %3 注.\n可再選或按[確定].")
                                  .arg(bankers)
                                  .arg(legs)
                                  .arg(CountText(bets));
        }
    }
    // OK follows the bet count: six numbers of a multiple entry give 0 and keep it disabled, seven
    // give 7 bets and enable it.
    m_okEnabled = bets > 0;
}

// Ascending like pickedNumbers(), which is the order EntryBets::banker() demands of both its
// lists.
std::vector<int> NumberPicker::numbersColoured(PanelColour c) const
{
    std::vector<int> out;
    for (int n = kFirstGameNumber; n <= kLastGameNumber; ++n) {
        if (colour(n) == c)
            out.push_back(n);
    }
    return out;
}

// The colours are the only record of how many numbers are picked; no separate tally has to be kept
// in step with them.
int NumberPicker::countPanels(PanelColour c) const
{
    int count = 0;
    for (const Panel& p : m_panels) {
        if (p.colour == c)
            ++count;
    }
    return count;
}
