// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordGrid.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QString>
#include <QTableView>

#include <algorithm>

void setUpRecordGrid(QTableView* grid, int columnWidth)
{
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows are picked whole, so Tab has no cell to go to: it leaves the
    // grid for the window's next control, and the arrows move the row.
    grid->setTabKeyNavigation(false);
    grid->setWordWrap(false);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(kGridRowHeight);
    QHeaderView* header = grid->horizontalHeader();
    header->setDefaultSectionSize(columnWidth);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setHighlightSections(false);
}

void widenColumnToShow(QTableView* grid, int column, std::initializer_list<QString> texts, int designedWidth)
{
    grid->setColumnWidth(column, columnWidthToShow(grid->fontMetrics(), texts, designedWidth));
}

int columnWidthToShow(const QFontMetrics& metrics, std::initializer_list<QString> texts, int designedWidth)
{
    // The cell's own margins and a little air on either side of the text.
    constexpr int kCellRoom = 12;
    int width = designedWidth;
    for (const QString& text : texts)
        width = std::max(width, metrics.horizontalAdvance(text) + kCellRoom);
    return width;
}

std::optional<std::pair<int, int>> selectedRowSpan(const QTableView* grid)
{
    const QItemSelection selection = grid->selectionModel()->selection();
    if (selection.isEmpty()) {
        const QModelIndex current = grid->currentIndex();
        if (!current.isValid())
            return std::nullopt;
        return std::make_pair(current.row(), current.row());
    }
    int top = selection.front().top();
    int bottom = selection.front().bottom();
    for (const QItemSelectionRange& range : selection) {
        top = std::min(top, range.top());
        bottom = std::max(bottom, range.bottom());
    }
    return std::make_pair(top, bottom);
}

namespace {

bool isHomeOrEnd(const QEvent* event)
{
    if (event == nullptr || event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Home || key == Qt::Key_End;
}

} // namespace

QModelIndex RecordGridView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    // The table's own Home and End stay in the row unless Ctrl is held.
    if (selectionBehavior() == SelectRows && (cursorAction == MoveHome || cursorAction == MoveEnd))
        modifiers |= Qt::ControlModifier;
    return QTableView::moveCursor(cursorAction, modifiers);
}

QItemSelectionModel::SelectionFlags RecordGridView::selectionCommand(const QModelIndex& index,
                                                                     const QEvent* event) const
{
    // Ctrl with a moving key would move the current row and leave the
    // selection behind (a way to pick rows one by one, which a contiguous
    // selection has no use for): Ctrl+Home and Ctrl+End select as Home and
    // End do, and with Shift extend as Shift+End does.
    if (selectionBehavior() == SelectRows && isHomeOrEnd(event)) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        const QKeyEvent withoutCtrl(QEvent::KeyPress, key->key(), key->modifiers() & ~Qt::ControlModifier,
                                    key->text(), key->isAutoRepeat(), static_cast<ushort>(key->count()));
        return QTableView::selectionCommand(index, &withoutCtrl);
    }
    return QTableView::selectionCommand(index, event);
}
