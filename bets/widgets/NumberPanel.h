// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One square number button of the picker. It only shows a state that its
// owner sets (picked or not, red or navy, enabled or not) and reports
// clicks; the picking rules live in NumberPicker. It never takes the focus
// itself: the panels are one stop for the keyboard, and the picker's
// window moves a focus frame among them.
#include "NumberPicker.h"

#include <QWidget>

class NumberPanel : public QWidget {
    Q_OBJECT
public:
    // The side of a panel in pixels where the window has room. It happens
    // to equal the game's highest number, which is kLastGameNumber and has
    // nothing to do with this.
    static constexpr int kSize = 50;

    NumberPanel(int number, QWidget* parent = nullptr);

    int number() const { return m_number; }
    QString caption() const { return QString::number(m_number); }

    // Picked panels look pressed in; the colour tells a bet or winning
    // number (red) from the special number (navy).
    bool isPicked() const { return m_colour != PanelColour::Face; }
    PanelColour colourRole() const { return m_colour; }
    void setColourRole(PanelColour colour);

    // The keyboard's place among the panels: a dashed frame inside the
    // bevel, drawn while the panels hold the focus.
    bool hasFocusFrame() const { return m_focusFrame; }
    void setFocusFrame(bool shown);

    QSize sizeHint() const override { return { kSize, kSize }; }
    // The smallest side at which every caption of the game still shows
    // whole in the panel's font, clear of the bevel and the focus frame:
    // the owner shrinks panels to fit a small window down to this.
    int smallestReadableSide() const;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The room the widest caption of the game takes, in both directions.
    int captionExtent() const;

    int m_number;
    PanelColour m_colour = PanelColour::Face;
    bool m_pressed = false;
    bool m_focusFrame = false;
};
