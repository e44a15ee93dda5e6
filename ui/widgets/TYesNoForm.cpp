// SPDX-License-Identifier: GPL-3.0-or-later
#include "TYesNoForm.h"

#include "Cp950.h"
#include "Fonts.h"
#include "FormWidgets.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>

namespace {

// Messages shorter than this (in Big5 bytes) fit on one or two lines and sit
// lower, nearer the middle of the window.
constexpr qsizetype kShortMessageBytes = 50;
constexpr int kMsgTop = 24;
constexpr int kShortMsgTop = 40;

// The shortcut works only because the action is also added to the owner, whose window it then
// covers. The owner frees the action.
QAction* makeAction(QWidget* owner, const char* name, const QString& text, const QKeySequence& key)
{
    auto* a = new QAction(text, owner);
    a->setObjectName(QLatin1String(name));
    a->setShortcut(key);
    a->setShortcutContext(Qt::WindowShortcut);
    owner->addAction(a);
    return a;
}

// Call this after the message is set and before exec(): it measures the text and moves what the
// constructor placed.
void placeShortMessages(TYesNoForm& form, const QString& text)
{
    // A Chinese character takes two bytes in Big5, so 24 of them (48 bytes) are short and 25 (50
    // bytes) are not.
    if (cp950ByteLength(text) < kShortMessageBytes) {
        form.msg()->move(form.msg()->x(), kShortMsgTop);
        return;
    }
    // A message longer than the designed lines (a list of folders, say)
    // makes the window taller instead of being cut off.
    QLabel* msg = form.msg();
    // If the text needs 121 pixels and the label has 73, extra is 48: the buttons go from 115 to
    // 163, the window grows from 210 to 258 and moves up 24, which keeps its middle in place.
    const int extra = msg->heightForWidth(msg->width()) - msg->height();
    if (extra <= 0)
        return;
    msg->resize(msg->width(), msg->height() + extra);
    for (QPushButton* button : { form.yesButton(), form.noButton() })
        button->move(button->x(), button->y() + extra);
    // The size is fixed, so a plain resize() could not make the window taller.
    form.setFixedSize(form.width(), form.height() + extra);
    form.move(form.x(), form.y() - extra / 2);
}

} // namespace

TYesNoForm::TYesNoForm(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("TYesNoForm"));
    setWindowTitle(QStringLiteral("信息"));
    setFont(designFont(19, false, "細明體"));
    setFixedSize(524, 210);

    m_msg = new QLabel(this);
    m_msg->setObjectName(QStringLiteral("msg"));
    m_msg->setGeometry(16, kMsgTop, 489, 73);
    m_msg->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_msg->setWordWrap(true);
    m_msg->setFont(designFont(16, true, "細明體"));

    m_yesAction = makeAction(this, "YesAction", QStringLiteral("是 F4 (&Y)"), QKeySequence(Qt::Key_F4));
    // The shortcut takes Esc before QDialog does, so Esc ends with No, while the close box goes
    // through reject() and ends with Cancel.
    m_noAction = makeAction(this, "NoAction", QStringLiteral("否 Esc (&N)"), QKeySequence(Qt::Key_Escape));
    // These two have no button or text; they add the bare letters Y and N, where the buttons' own
    // mnemonics need Alt.
    auto* action1 = makeAction(this, "Action1", QString(), QKeySequence(Qt::Key_Y));
    auto* action2 = makeAction(this, "Action2", QString(), QKeySequence(Qt::Key_N));
    connect(m_yesAction, &QAction::triggered, this, &TYesNoForm::YesActionExecute);
    connect(action1, &QAction::triggered, this, &TYesNoForm::YesActionExecute);
    connect(m_noAction, &QAction::triggered, this, &TYesNoForm::NoActionExecute);
    connect(action2, &QAction::triggered, this, &TYesNoForm::NoActionExecute);

    // No first in the tab order: it holds the focus when the dialog opens.
    m_noButton = new QPushButton(m_noAction->text(), this);
    m_noButton->setObjectName(QStringLiteral("NoButton"));
    m_noButton->setGeometry(269, 115, 120, 33);
    m_yesButton = new QPushButton(m_yesAction->text(), this);
    m_yesButton->setObjectName(QStringLiteral("YesButton"));
    m_yesButton->setGeometry(133, 115, 120, 33);
    setTabOrder(m_noButton, m_yesButton);
    connect(m_noButton, &QPushButton::clicked, this, &TYesNoForm::NoActionExecute);
    connect(m_yesButton, &QPushButton::clicked, this, &TYesNoForm::YesActionExecute);
    m_noButton->setFocus();

    centreOnScreen(this);
}

void TYesNoForm::YesActionExecute()
{
    done(Ok);
}

void TYesNoForm::NoActionExecute()
{
    done(No);
}

// Without this override a close would give QDialog's 0, which is not among the ModalResult values.
void TYesNoForm::reject()
{
    done(Cancel);
}

// F4, Y, Esc and N all still close the notice, and the result is not used.
void InfoBox(const QString& text, QWidget* owner)
{
    TYesNoForm form(owner);
    form.msg()->setText(text);
    form.noButton()->hide();
    form.yesButton()->setText(QStringLiteral("確定"));
    // The button is 120 wide, so 200 puts its middle at 260 in a window 524 wide.
    form.yesButton()->move(200, form.yesButton()->y());
    // The constructor gave the focus to No, which is hidden here.
    form.yesButton()->setFocus();
    placeShortMessages(form, text);
    form.exec();
}

bool YesNoBox(const QString& text, QWidget* owner, bool yesFirst)
{
    TYesNoForm form(owner);
    form.msg()->setText(text);
    placeShortMessages(form, text);
    if (yesFirst) {
        QWidget::setTabOrder(form.yesButton(), form.noButton());
        form.yesButton()->setFocus();
    }
    // No and Cancel both count as false.
    return form.exec() == TYesNoForm::Ok;
}
