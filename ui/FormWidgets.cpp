/*
 * Builds push buttons and labels as children of the given parent, and ties keys and tab order to
 * existing controls. A shortcut is named after the button it presses, so the button needs its
 * object name first.
 */
#include "FormWidgets.h"

#include "GuardedConnect.h"

#include <QAction>
#include <QKeySequence>

#include <QLabel>
#include <QPushButton>

QPushButton* makeFormButton(QWidget* parent, const char* name, const QString& caption, int width)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedWidth(width);
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

QLabel* makeFormLabel(QWidget* parent, const QString& text, const char* name)
{
    auto* l = new QLabel(text, parent);
    if (name)
        l->setObjectName(QLatin1String(name));
    return l;
}

QAction* addButtonShortcut(QWidget* window, QAbstractButton* button, const QKeySequence& key)
{
    auto* action = new QAction(window);
    action->setObjectName(button->objectName() + QStringLiteral("Shortcut"));
    action->setShortcut(key);
    // The key works wherever the focus is inside the window, not just on the button.
    action->setShortcutContext(Qt::WindowShortcut);
    window->addAction(action);
    // click() runs the button's own guarded handler.
    connectGuarded(action, &QAction::triggered, window, [button] { button->click(); });
    return action;
}

void setTabChain(std::initializer_list<QWidget*> chain)
{
    QWidget* previous = nullptr;
    for (QWidget* w : chain) {
        // The first widget has no predecessor: a chain a, b, c sets the pairs (a, b) and (b, c).
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}
