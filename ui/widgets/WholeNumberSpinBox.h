// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A spin box for a whole number the user types: a stake, a draw number, a
// count of draws.
//
// Every character typed, pasted or given by an input method stays in the
// box as it came: a point or a minus sign dropped on the way would run the
// digits together into another number ("1.5" into 15) without a word. Only
// full-width digits and signs are written as their plain forms, which keeps
// their meaning. The text is judged where editing ends (Enter, leaving the
// box, a step of the arrows or the wheel): a whole number of the box's range
// becomes the value; anything else leaves the value as it was and shows it
// again, and the box's note says why, in the box's name:
// "每注投注額「1.5」不是整數, 仍為 10."
#include <QPointer>
#include <QSpinBox>
#include <QString>

class QLabel;

class WholeNumberSpinBox : public QSpinBox {
    Q_OBJECT
public:
    // `name` as the reasons call the box ("每注投注額"); `note` is the line
    // that says them, which several boxes may share: each box clears only
    // its own words, once its value changes.
    WholeNumberSpinBox(const QString& name, QLabel* note, QWidget* parent);

    void stepBy(int steps) override;

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    // The box never mends a text into a number of its own choosing (the
    // locale's rule would drop a point as a thousands separator).
    void fixup(QString& input) const override;
    int valueFromText(const QString& text) const override;
    // In the program's format ("1,000,000" with the group separator shown),
    // whatever the locale.
    QString textFromValue(int value) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The text of the box without its prefix and suffix.
    QString typedPart(const QString& shown) const;
    // Says why the text now in the box is refused, if it is; the base class
    // then shows the value again.
    void judge();

    QString m_name;
    QPointer<QLabel> m_note;
    QString m_said; // the box's words on the note, while they are there
};
