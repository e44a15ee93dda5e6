// SPDX-License-Identifier: GPL-3.0-or-later
#include "CheckGridDelegate.h"

#include "CheckRoles.h"
#include "DrawCheck.h"
#include "NumberColours.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

// Draws grid cells in two layers: the style paints the item's panel without text, then paint()
// lays the cell's own fill and text over it. cellColours() picks those colours from the model's
// roles alone and has no side effects, so it can be asked without painting.
CheckGridDelegate::CheckGridDelegate(int labelColumn, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_labelColumn(labelColumn)
{
}

CheckGridDelegate::CellColours CheckGridDelegate::cellColours(const QModelIndex& index,
                                                              const QPalette& palette) const
{
    CellColours out { std::nullopt, QColor(Qt::black) };
    // The order of the tests decides: the label column wins over both roles, and a valid winning
    // role wins over a marker, even when the flag is false.
    if (index.column() == m_labelColumn) {
        out.fill = palette.color(QPalette::Button);
        return out;
    }
    const QVariant winning = index.data(WinningRole);
    if (winning.isValid()) {
        // The winning flag marks the hit count; no other colour applies there.
        if (winning.toBool())
            out.fill = kWinningColour;
        return out;
    }
    const QVariant marker = index.data(HitMarkerRole);
    // A cell without a marker role keeps black text and no fill, the same as HitMarker::None.
    if (!marker.isValid())
        return out;
    switch (static_cast<HitMarker>(marker.toInt())) {
    case HitMarker::Main:
        out.fill = kMainNumberColour;
        out.text = kMarkedNumberTextColour;
        break;
    case HitMarker::Special:
        out.fill = kSpecialNumberColour;
        out.text = kMarkedNumberTextColour;
        break;
    case HitMarker::None:
        break;
    }
    return out;
}

void CheckGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // Kept before the option's text is cleared, since the style would otherwise draw it as well.
    const QString text = opt.text;
    // The item's own panel (selection, focus) first, without its text.
    opt.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const CellColours colours = cellColours(index, option.palette);
    painter->save();
    // The fill covers the panel just drawn, so a coloured cell hides its selection; a cell without
    // a fill lets it show.
    if (colours.fill)
        painter->fillRect(option.rect, *colours.fill);
    // Keeps long text out of the neighbouring cells; restore() lifts the clip again.
    painter->setClipRect(option.rect);
    painter->setFont(option.font);
    painter->setPen(colours.text);
    const QFontMetrics metrics(option.font);
    const int top = option.rect.top() + (option.rect.height() - metrics.height()) / 2;
    // drawText() takes the baseline, hence the ascent. In a cell 20 high with a font 14 high, the
    // text starts 3 below the cell's top edge.
    painter->drawText(QPoint(option.rect.left() + 1, top + metrics.ascent()), text);
    painter->restore();
}
