// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Paints a grid's label column ("第 n 注") like its caption row: button
// colour and plain text, whether or not its row is selected, so the labels
// read as a fixed column beside the selected numbers.
#include <QStyledItemDelegate>

class FixedColumnDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
