// SPDX-License-Identifier: GPL-3.0-or-later
#include "FocusColourEdit.h"

#include "AmountFormat.h"
#include "GuardedConnect.h"

#include <QEvent>
#include <QFocusEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QValidator>

namespace {

// QLineEdit keeps this much room on each side of its text (its private
// horizontal margin), beside the text margins and the style's frame.
constexpr int kLineEditMargin = 2;
// Below this the digits are no longer told apart.
constexpr qreal kSmallestPixels = 5;

// Every character gets in, typed, pasted or from an input method: a point
// or a minus sign dropped on the way would run the digits together into
// another amount ("1.5" into 15). Only full-width digits and signs are
// written as their plain forms, which keeps their meaning; the value itself
// is judged where the box is read, with the text shown as it came.
class AmountInput : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        input = halfWidthAmountInput(input);
        return Acceptable;
    }
};

} // namespace

FocusColourEdit::FocusColourEdit(const QString& text, const QColor& background, QWidget* parent)
    : QLineEdit(text, parent)
    , m_background(background)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setBase(m_background);
    connectGuarded(this, &QLineEdit::textChanged, this, &FocusColourEdit::fitText);
}

void FocusColourEdit::takeTypedAmounts()
{
    setValidator(new AmountInput(this));
}

void FocusColourEdit::regroup()
{
    const QString shown = regroupAmount(text());
    if (!shown.isEmpty() && shown != text())
        setText(shown);
}

void FocusColourEdit::focusInEvent(QFocusEvent* event)
{
    setBase(kFocusColour);
    QLineEdit::focusInEvent(event);
}

void FocusColourEdit::focusOutEvent(QFocusEvent* event)
{
    setBase(m_background);
    QLineEdit::focusOutEvent(event);
    // A dialog coming up or another window taken is no leaving of the box:
    // the user comes back to it as it was.
    const Qt::FocusReason reason = event->reason();
    if (!isReadOnly() && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        emit left();
}

void FocusColourEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    fitText();
}

void FocusColourEdit::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    // A font given from outside (bold for a total, say) is the box's own.
    if (event->type() == QEvent::FontChange && !m_fitting) {
        m_shrunk = false;
        fitText();
    }
}

void FocusColourEdit::setBase(const QColor& colour)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, colour);
    setPalette(p);
}

int lineEditWidthToShow(const QLineEdit& box, const QString& shown)
{
    QStyleOptionFrame option;
    option.initFrom(&box);
    option.lineWidth =
        box.hasFrame() ? box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &box) : 0;
    option.features = QStyleOptionFrame::None;
    const QMargins margins = box.textMargins();
    const QFontMetrics metrics = box.fontMetrics();
    const int content =
        metrics.horizontalAdvance(shown) + 2 * kLineEditMargin + margins.left() + margins.right() + 1;
    return box.style()
        ->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(content, metrics.height()), &box)
        .width();
}

int FocusColourEdit::textRoom() const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    const QMargins margins = textMargins();
    return contents.width() - margins.left() - margins.right() - 2 * kLineEditMargin;
}

void FocusColourEdit::fitText()
{
    if (m_fitting)
        return;
    m_fitting = true;
    if (m_shrunk) {
        setFont(m_ownFont);
        m_shrunk = false;
    }
    const QString shown = text();
    if (QFontMetrics(font()).horizontalAdvance(shown) > textRoom()) {
        m_ownFont = font();
        QFont smaller = m_ownFont;
        const bool pixels = smaller.pixelSize() > 0;
        qreal size = pixels ? smaller.pixelSize() : smaller.pointSizeF();
        while (size > kSmallestPixels && QFontMetrics(smaller).horizontalAdvance(shown) > textRoom()) {
            size -= pixels ? 1 : 0.5;
            if (pixels)
                smaller.setPixelSize(static_cast<int>(size));
            else
                smaller.setPointSizeF(size);
        }
        setFont(smaller);
        m_shrunk = true;
    }
    m_fitting = false;
}
