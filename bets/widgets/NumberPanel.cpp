// SPDX-License-Identifier: GPL-3.0-or-later
#include "NumberPanel.h"

#include "Fonts.h"
#include "NumberColours.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QRect>
#include <qdrawutil.h>

#include <algorithm>

namespace {

constexpr int kBevel = 2;
// The dashed focus frame, drawn two pixels wide on a rectangle inset from
// the bevel: by three pixels where the panel has room, by two at the least,
// which keeps the frame off the bevel and off a picked panel's inner shade.
// It keeps a pixel of air from the caption.
constexpr int kFocusInset = 3;
constexpr int kFocusInsetLeast = 2;
constexpr int kFocusPen = 2;
constexpr int kFocusAir = 1;

// From the panel's edge to the first pixel the caption may use, with the
// frame at `inset`: the pen covers the pixel before its line and the line's.
constexpr int captionClearance(int inset)
{
    return kBevel + inset + 1 + kFocusAir;
}

} // namespace

NumberPanel::NumberPanel(int number, QWidget* parent)
    : QWidget(parent)
    , m_number(number)
{
    resize(kSize, kSize);
    setFont(designFont(16, true, "Arial"));
    setAccessibleName(caption());
    setFocusPolicy(Qt::NoFocus);
}

int NumberPanel::captionExtent() const
{
    const QFontMetrics metrics(font());
    int widest = 0;
    for (int n = kFirstGameNumber; n <= kLastGameNumber; ++n)
        widest = std::max(widest, metrics.horizontalAdvance(QString::number(n)));
    // The caption is centred by its line, so the digits, which stand on the
    // baseline, sit a little above the middle: the height needed is twice
    // their larger reach from the middle.
    const QRect digits = metrics.tightBoundingRect(QStringLiteral("0123456789"));
    const int baseline = (metrics.ascent() - metrics.descent()) / 2;
    const int reach = std::max(-(baseline + digits.top()), baseline + digits.bottom() + 1);
    return std::max(widest, 2 * reach);
}

int NumberPanel::smallestReadableSide() const
{
    return captionExtent() + 2 * captionClearance(kFocusInsetLeast);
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
        fill = kMainNumberColour;
        text = kMarkedNumberTextColour;
    } else if (m_colour == PanelColour::Navy) {
        fill = kSpecialNumberColour;
        text = kMarkedNumberTextColour;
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
        // On a panel shrunk to fit a small window the frame moves out
        // towards the bevel rather than across the caption.
        const int room = (std::min(width(), height()) - captionExtent()) / 2;
        const int inset = std::clamp(room - captionClearance(0), kFocusInsetLeast, kFocusInset);
        QPen pen(text, kFocusPen, Qt::DashLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(inner.adjusted(inset, inset, -inset - 1, -inset - 1));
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
