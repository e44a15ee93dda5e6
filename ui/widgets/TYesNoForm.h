// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one dialog for notices and yes/no questions. No holds the focus when
// it opens, so Enter answers no; F4 or Y answers yes and Esc or N answers no
// wherever the focus is. Only a yes gives the Ok result.
#include <QDialog>

class QAction;
class QLabel;
class QPushButton;

class TYesNoForm : public QDialog {
    Q_OBJECT
public:
    enum ModalResult { Ok = 1, Cancel = 2, No = 7 };

    explicit TYesNoForm(QWidget* owner);

    QLabel* msg() const { return m_msg; }
    QPushButton* yesButton() const { return m_yesButton; }
    QPushButton* noButton() const { return m_noButton; }

    void YesActionExecute();
    void NoActionExecute();

    // The close box (and anything else that rejects) is a cancel.
    void reject() override;

private:
    QLabel* m_msg;
    QPushButton* m_noButton;
    QPushButton* m_yesButton;
    QAction* m_yesAction;
    QAction* m_noAction;
};

// A notice with one button.
void InfoBox(const QString& text, QWidget* owner);
// A question; true only when answered yes. yesFirst gives Yes the focus.
bool YesNoBox(const QString& text, QWidget* owner, bool yesFirst = false);
