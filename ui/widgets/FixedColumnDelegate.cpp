// SPDX-License-Identifier: GPL-3.0-or-later
#include "FixedColumnDelegate.h"

void FixedColumnDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    // The base call goes first: it takes the background and text colour from the model's roles,
    // and the lines below then override them.
    QStyledItemDelegate::initStyleOption(option, index);
    option->state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    option->backgroundBrush = option->palette.brush(QPalette::Button);
    option->palette.setBrush(QPalette::Text, option->palette.brush(QPalette::ButtonText));
}
