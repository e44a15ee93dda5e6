/*
 * Swaps the box's base colour as focus comes and goes, through setBase, which the constructor also
 * uses for the starting colour.
 */
#include "FocusColourEdit.h"

FocusColourEdit::FocusColourEdit(const QString& text, const QColor& background, QWidget* parent)
    : QLineEdit(text, parent)
    , m_background(background)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setBase(m_background);
}

void FocusColourEdit::focusInEvent(QFocusEvent* event)
{
    setBase(kFocusColour);
    // QLineEdit still needs the event for its own focus handling, such as the cursor.
    QLineEdit::focusInEvent(event);
}

void FocusColourEdit::focusOutEvent(QFocusEvent* event)
{
    setBase(m_background);
    QLineEdit::focusOutEvent(event);
}

void FocusColourEdit::setBase(const QColor& colour)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, colour);
    setPalette(p);
}
