// SPDX-License-Identifier: GPL-3.0-or-later
#include "WholeNumberSpinBox.h"

#include "AmountFormat.h"
#include "GuardedConnect.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

// A spin box that accepts any typing and, when the text is no whole number in range, keeps the
// last good value and says why in a note. validate(), valueFromText() and judge() read the text
// through the same typedPart() and readWholeNumber(), so they agree on what is good. judge() runs
// before the base class handles a step, Enter or loss of focus, since the base may then replace
// the typed text.
WholeNumberSpinBox::WholeNumberSpinBox(const QString& name, QLabel* note, QWidget* parent)
    : QSpinBox(parent)
    , m_name(name)
    , m_note(note)
{
    setCorrectionMode(CorrectToPreviousValue);
    connectGuarded(this, &QSpinBox::valueChanged, this, [this] {
        // The label may be null or show someone else's words by now; only the text this box put
        // there is cleared.
        if (m_note && !m_said.isEmpty() && m_note->text() == m_said) {
            m_note->clear();
            m_note->hide();
        }
        m_said.clear();
    });
}

QString WholeNumberSpinBox::typedPart(const QString& shown) const
{
    QString typed = shown;
    if (!prefix().isEmpty() && typed.startsWith(prefix()))
        typed.remove(0, prefix().size());
    if (!suffix().isEmpty() && typed.endsWith(suffix()))
        typed.chop(suffix().size());
    return typed;
}

QValidator::State WholeNumberSpinBox::validate(QString& input, int&) const
{
    // Never Invalid: an Invalid state makes the edit drop the keystroke.
    input = halfWidthAmountInput(input);
    return readWholeNumber(typedPart(input), minimum(), maximum()).fault ? QValidator::Intermediate
                                                                         : QValidator::Acceptable;
}

// Empty in place of QSpinBox's own version, which strips group separators, so the typed text is
// left as it is.
void WholeNumberSpinBox::fixup(QString&) const
{
}

// Unreadable text gives the present value, so it never changes the number.
int WholeNumberSpinBox::valueFromText(const QString& text) const
{
    const WholeNumberText reading = readWholeNumber(typedPart(text), minimum(), maximum());
    return reading.fault ? value() : reading.value;
}

QString WholeNumberSpinBox::textFromValue(int v) const
{
    return isGroupSeparatorShown() ? FormatWholeAmount(v) : QString::number(v);
}

// Good text returns early and leaves the note alone; clearing it is left to the valueChanged
// handler.
void WholeNumberSpinBox::judge()
{
    const QString typed = typedPart(lineEdit()->displayText());
    const WholeNumberText reading = readWholeNumber(typed, minimum(), maximum());
    if (!reading.fault)
        return;
    const QString kept = textFromValue(value());
    QString reason;
    switch (*reading.fault) {
    case WholeNumberFault::Empty:
        reason = QStringLiteral("%1沒有填寫, 仍為 %2.").arg(m_name, kept);
        break;
    case WholeNumberFault::NotWhole:
        reason = QStringLiteral("%1「%2」不是整數, 仍為 %3.").arg(m_name, typed.trimmed(), kept);
        break;
    case WholeNumberFault::OutOfRange:
        reason = QStringLiteral("%1「%2」須在 %3 至 %4 之間, 仍為 %5.")
                     .arg(m_name, typed.trimmed(), textFromValue(minimum()), textFromValue(maximum()), kept);
        break;
    }
    // Remembered so that the next change of value can tell whether the note is still this one.
    m_said = reason;
    if (m_note) {
        m_note->setText(reason);
        m_note->show();
    }
}

void WholeNumberSpinBox::stepBy(int steps)
{
    judge();
    QSpinBox::stepBy(steps);
}

void WholeNumberSpinBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        judge();
    QSpinBox::keyPressEvent(event);
}

void WholeNumberSpinBox::focusOutEvent(QFocusEvent* event)
{
    judge();
    QSpinBox::focusOutEvent(event);
}
