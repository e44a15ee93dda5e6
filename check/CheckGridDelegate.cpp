/*
 * Paints the cells of the check grid: the style draws the item's panel without text, then a fill
 * chosen from the cell's marker goes over it, then the text on top. The marker is read from
 * another column of the same row, m_markerOffset to the right, so the model must supply those
 * columns even if they are not shown.
 */
#include "CheckGridDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

CheckGridDelegate::CheckGridDelegate(int labelColumn, int hitsColumn, int markerOffset, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_labelColumn(labelColumn)
    , m_hitsColumn(hitsColumn)
    , m_markerOffset(markerOffset)
{
}

CheckGridDelegate::CellColours CheckGridDelegate::cellColours(const QModelIndex& index, const QPalette& palette) const
{
    CellColours out{std::nullopt, QColor(Qt::black)};
    if (index.column() == m_labelColumn) {
        out.fill = palette.color(QPalette::Button);
        return out;
    }
    // A sibling outside the table gives an invalid index and so an empty text, which matches no
    // marker and leaves the cell black on its panel.
    const QString marker = index.siblingAtColumn(index.column() + m_markerOffset).data().toString();
    if (index.column() == m_hitsColumn) {
        // The winning flag marks the hit count; no other colour applies there.
        if (marker == QLatin1String("1"))
            out.fill = QColor(255, 255, 0);
        return out;
    }
    if (marker == QLatin1String("1")) {
        out.fill = QColor(255, 0, 0);
        out.text = Qt::white;
    } else if (marker == QLatin1String("2")) {
        out.fill = QColor(0, 0, 128);
        out.text = Qt::white;
    }
    return out;
}

void CheckGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    // The item's own panel (selection, focus) first, without its text.
    opt.text.clear();
    // An option may carry no widget; the application's style then draws the panel.
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const CellColours colours = cellColours(index, option.palette);
    painter->save();
    // This comes after the panel, so a coloured cell covers the selection too.
    if (colours.fill)
        painter->fillRect(option.rect, *colours.fill);
    painter->setClipRect(option.rect);
    painter->setFont(option.font);
    painter->setPen(colours.text);
    const QFontMetrics metrics(option.font);
    // drawText() takes a baseline, so the centred top needs the ascent added. In a cell 20 high
    // with a font 14 high and an ascent of 11, the text starts 3 down and its baseline lies at 14.
    const int top = option.rect.top() + (option.rect.height() - metrics.height()) / 2;
    painter->drawText(QPoint(option.rect.left() + 1, top + metrics.ascent()), text);
    painter->restore();
}
