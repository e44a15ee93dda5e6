// SPDX-License-Identifier: GPL-3.0-or-later
#include "NumberPanel.h"

#include "Fonts.h"

#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>

namespace {

constexpr int kBevel = 2;

} // namespace

NumberPanel::NumberPanel(int number, QWidget* parent)
    : QWidget(parent)
    , m_number(number)
{
    setFixedSize(kSize, kSize);
    setFont(designFont(16, true, "Arial"));
    setAccessibleName(caption());
    setFocusPolicy(Qt::NoFocus);
}

void NumberPanel::setFocusFrame(bool shown)
{
    if (m_focusFrame == shown)
        return;
    m_focusFrame = shown;
    update();
}

void NumberPanel::setColourRole(PanelColour colour)
{
    if (m_colour == colour)
        return;
    m_colour = colour;
    update();
}

void NumberPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& pal = palette();
    QColor fill = pal.color(QPalette::Button);
    QColor text = Qt::black;
    if (m_colour == PanelColour::Red) {
        fill = Qt::red;
        text = Qt::white;
    } else if (m_colour == PanelColour::Navy) {
        fill = QColor(0, 0, 128);
        text = Qt::white;
    } else if (m_colour == PanelColour::Green) {
        fill = QColor(0, 128, 0);
        text = Qt::white;
    }
    // Raised when free; both bevels lowered when picked, so a picked panel
    // reads as pressed in.
    qDrawShadePanel(&painter, rect(), pal, isPicked(), kBevel, nullptr);
    const QRect inner = rect().adjusted(kBevel, kBevel, -kBevel, -kBevel);
    painter.fillRect(inner, fill);
    if (isPicked())
        qDrawShadePanel(&painter, inner, pal, true, 1, nullptr);
    painter.setPen(text);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, caption());
    if (m_focusFrame) {
        // In the text's colour, so it shows on a picked panel as on a free
        // one, and two pixels wide so it reads at a glance.
        QPen pen(text, 2, Qt::DashLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(inner.adjusted(3, 3, -4, -4));
    }
}

void NumberPanel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    event->accept();
}

void NumberPanel::mouseReleaseEvent(QMouseEvent* event)
{
    // A click is a press and release of the left button on the panel, as
    // with any button: sliding off before releasing cancels it.
    const bool click =
        m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        emit clicked();
}
