// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "派彩": the date and the seven dividends of one past draw, typed the way
// the check window takes dividends (right-aligned boxes, a comma every
// three digits, Enter moves on). An empty box means the dividend is not
// known; the date may be marked unknown too. The dialog only gathers and
// checks; the register stores what editedDraw() returns.
#include "DrawCheck.h"

#include <QDialog>

#include <array>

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
    void refuse(FocusColourEdit* box, const QString& message);

    Award m_draw;
    QCheckBox* m_dateKnown = nullptr;
    QDateTimeEdit* m_date = nullptr;
    std::array<FocusColourEdit*, kPrizeClassCount> m_dividends {};
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
