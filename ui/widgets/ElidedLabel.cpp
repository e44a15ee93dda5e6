// SPDX-License-Identifier: GPL-3.0-or-later
#include "ElidedLabel.h"

#include <QEvent>
#include <QFontMetrics>

#include <algorithm>

ElidedLabel::ElidedLabel(QWidget* parent)
    : QLabel(parent)
{
}

// QLabel's own text holds only the shortened form, so both parts are kept here to be fitted again
// at each width.
void ElidedLabel::setElidedText(const QString& prefix, const QString& text)
{
    m_prefix = prefix;
    m_text = text;
    updateGeometry();
    showFitting();
}

QSize ElidedLabel::minimumSizeHint() const
{
    // The beginning and an ellipsis; the rest is given up before the
    // window grows.
    const QFontMetrics metrics(font());
    const int margins = contentsMargins().left() + contentsMargins().right() + 2 * margin();
    return { metrics.horizontalAdvance(m_prefix + QStringLiteral("…")) + margins,
             QLabel::minimumSizeHint().height() };
}

QSize ElidedLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int margins = contentsMargins().left() + contentsMargins().right() + 2 * margin();
    return { metrics.horizontalAdvance(m_prefix + m_text) + margins, QLabel::sizeHint().height() };
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    showFitting();
}

void ElidedLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    // A new font changes the text's width even when the label's size stays the same, so no resize
    // event can be counted on.
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        showFitting();
    }
}

void ElidedLabel::showFitting()
{
    const QFontMetrics metrics(font());
    // With 200 pixels inside, no margin and a prefix 60 wide, 140 remain for the text; a prefix
    // wider than the label gives 0, not a negative width.
    const int room = std::max(0, contentsRect().width() - 2 * margin() - metrics.horizontalAdvance(m_prefix));
    const QString shown = m_prefix + metrics.elidedText(m_text, Qt::ElideMiddle, room);
    // Setting a text asks for a new layout, which may resize the label and lead back here;
    // skipping an unchanged text ends that round.
    if (shown != text())
        QLabel::setText(shown);
}
