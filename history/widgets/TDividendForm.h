// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "派彩": the date and the seven dividends of one past draw, typed the way
// the check window takes dividends (right-aligned boxes, a comma every
// three digits, Enter moves on). An empty box means the dividend is not
// known; the date may be marked unknown too. The dialog only gathers and
// checks; the register stores what editedDraw() returns.
//
// A box is judged at Enter, on leaving it and at "確定", always by the one
// reading of readBox(): at Enter and "確定" a box that holds no dividend is
// named in a notice and keeps the focus; on leaving, its reason shows on
// the note under the boxes.
#include "DrawCheck.h"

#include <QDialog>

#include <array>

class DividendReasonLine;
class FocusColourEdit;
class QCheckBox;
class QDateTimeEdit;
class QLineEdit;
class QPushButton;

class TDividendForm : public QDialog {
    Q_OBJECT
public:
    TDividendForm(const Award& draw, QWidget* owner);

    // "確定": every box is checked in class order; the first that holds no
    // dividend the register keeps (an amount of at most two decimals, from 0
    // to the largest) is named in a notice and gets the focus, and the
    // dialog stays open. Otherwise it closes with OK.
    void okButtonClick();

    // The draw given, with the date and dividends as typed. Meaningful once
    // the dialog closed with OK.
    const Award& editedDraw() const { return m_draw; }

    QLineEdit* dividendBox(PrizeClass c) const;
    QCheckBox* dateKnownBox() const { return m_dateKnown; }
    QDateTimeEdit* dateEdit() const { return m_date; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Box `i` (class order) through readOptionalDividend: its dividend, or
    // the words that refuse it (then also on the note, taken off once the
    // box reads).
    struct BoxReading {
        Dividend value;
        QString refusal;
    };
    BoxReading readBox(std::size_t i);
    void refuse(FocusColourEdit* box, const QString& message);

    Award m_draw;
    QCheckBox* m_dateKnown = nullptr;
    QDateTimeEdit* m_date = nullptr;
    std::array<FocusColourEdit*, kPrizeClassCount> m_dividends {};
    DividendReasonLine* m_note = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
