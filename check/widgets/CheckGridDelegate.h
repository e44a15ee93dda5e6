// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Paints the cells of a checking grid, for both result windows: the label
// column like the caption row, a winning hit count yellow, a number that hit
// a main number red and one that hit the special number navy (both with
// white text), everything else black on the grid's own background. It reads
// the hit markers and the winning flag through the typed roles of
// CheckRoles.h, so it does not care where a model keeps its hidden columns.
#include <QColor>
#include <QStyledItemDelegate>

#include <optional>

class CheckGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    struct CellColours {
        std::optional<QColor> fill; // none: the grid's own background
        QColor text;
    };

    explicit CheckGridDelegate(int labelColumn, QObject* parent = nullptr);

    // The colours of one model cell, as paint() uses them.
    CellColours cellColours(const QModelIndex& index, const QPalette& palette) const;

    // gridDrawCell: fill, then the text clipped to the cell, 1 pixel in
    // from the left and vertically centred.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    int m_labelColumn;
};
