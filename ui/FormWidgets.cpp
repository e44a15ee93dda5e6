#include "FormWidgets.h"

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
