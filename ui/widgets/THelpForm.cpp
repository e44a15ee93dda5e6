// SPDX-License-Identifier: GPL-3.0-or-later
#include "THelpForm.h"

#include "Fonts.h"
#include "FormWidgets.h"
#include "GuardedConnect.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The window that help belongs to: the open modal window if any (anything
// else is blocked while it runs), else the active window, else the main
// window (at start-up nothing may be active yet).
QWidget* helpOwner()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // A main window that is not shown yet is passed over, as help would belong to a window the
        // user cannot see.
        if (qobject_cast<QMainWindow*>(w) && w->isVisible())
            return w;
    }
    // With no owner the help window has no parent, and showTopic() finds it again because its
    // parentWidget() is null too.
    return nullptr;
}

} // namespace

THelpForm::THelpForm(QWidget* owner)
    : QDialog(owner)
    , m_browser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("THelpForm"));
    setWindowTitle(QStringLiteral("Pelorin 說明"));
    // Closing deletes the form, so it must be made with new, and a pointer from showTopic() must
    // not be kept past the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setFont(designFont(16));
    m_browser->setObjectName(QStringLiteral("helpText"));
    m_browser->setOpenLinks(true);
    // Links are followed inside the browser, but one to an outside address is not handed to the
    // desktop.
    m_browser->setOpenExternalLinks(false);
    m_browser->setSearchPaths({ QStringLiteral(":/help") });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_browser, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(4, 4, 4, 4);
    auto* topic0 = makeFormButton(this, "topic0Button", QStringLiteral("主視窗"), 100);
    auto* topic1 = makeFormButton(this, "topic1Button", QStringLiteral("過往攪珠"), 100);
    auto* topic2 = makeFormButton(this, "topic2Button", QStringLiteral("備份與修復"), 120);
    auto* close = makeFormButton(this, "closeButton", QStringLiteral("關閉"));
    buttons->addWidget(topic0);
    buttons->addWidget(topic1);
    buttons->addWidget(topic2);
    buttons->addStretch(1);
    buttons->addWidget(close);
    column->addLayout(buttons);
    connectGuarded(topic0, &QPushButton::clicked, this, [this] { setTopic(0); });
    connectGuarded(topic1, &QPushButton::clicked, this, [this] { setTopic(1); });
    connectGuarded(topic2, &QPushButton::clicked, this, [this] { setTopic(2); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    resize(640, 560);
}

// Topic 0 and every number without a case share the default.
QString THelpForm::topicPage(int topic)
{
    switch (topic) {
    case 1:
        return QStringLiteral("qrc:/help/topic1.html");
    case 2:
        return QStringLiteral("qrc:/help/topic2.html");
    default:
        return QStringLiteral("qrc:/help/topic0.html");
    }
}

// m_topic keeps the number asked for, not the page shown: setTopic(9) shows the page of topic 0
// while topic() answers 9. Following a link in the text does not change it.
void THelpForm::setTopic(int topic)
{
    m_topic = topic;
    m_browser->setSource(QUrl(topicPage(topic)));
}

// Each owner has its own help window, which is used again while it is open: the owner itself when
// it is a help form, else a help form whose parent is the owner, else a new one.
THelpForm* THelpForm::showTopic(int topic)
{
    QWidget* owner = helpOwner();
    // The help window itself may be the active one: it is then the one to use.
    THelpForm* form = qobject_cast<THelpForm*>(owner);
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* help = qobject_cast<THelpForm*>(w);
        if (!form && help && help->parentWidget() == owner)
            form = help;
    }
    if (!form)
        form = new THelpForm(owner);
    form->setTopic(topic);
    form->show();
    // A window used again may lie behind others, and show() does nothing for one already visible.
    form->raise();
    form->activateWindow();
    return form;
}
