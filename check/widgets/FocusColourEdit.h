// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A right-aligned edit box that shows its own background colour and turns
// pale yellow while it has the focus, so the user sees at once which box
// Enter or typing will act on.
//
// Its text is never cut: a text wider than the box is drawn in a smaller
// size of the box's font until it fits whole (a cut amount would read as a
// different number), and back in the box's own size once it fits again.
#include <QColor>
#include <QFont>
#include <QLineEdit>

// The width at which `text` shows whole in `box`, in the box's font, frame
// and margins included: boxes are sized with it for the largest value they
// can hold.
int lineEditWidthToShow(const QLineEdit& box, const QString& text);

class FocusColourEdit : public QLineEdit {
    Q_OBJECT
public:
    static inline const QColor kFocusColour { 237, 240, 125 };

    FocusColourEdit(const QString& text, const QColor& background, QWidget* parent = nullptr);

    QColor background() const { return m_background; }

    // Makes it a box for amounts typed by the user: whatever is typed,
    // pasted or given by an input method goes in, full-width digits and
    // signs as their plain forms; the window judges the text at Enter and
    // when left(). regroup() shows a valid whole amount again in the amount
    // format ("1234" -> "1,234").
    void takeTypedAmounts();
    void regroup();

    // The width the text has for itself inside the frame and margins.
    int textRoom() const;

signals:
    // The text is to be looked at: the focus went from the box to another
    // control of the window (not to a dialog or another window).
    void left();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setBase(const QColor& colour);
    void fitText();

    QColor m_background;
    // The box's own font while the text is drawn smaller; set only then.
    QFont m_ownFont;
    bool m_shrunk = false;
    bool m_fitting = false;
};
