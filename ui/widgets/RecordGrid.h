// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The look and behaviour every result grid of the program shares: a string
// grid of whole rows with a caption row, no editing, and fixed-height rows
// so that a view over a million rows stays cheap.
#include <QString>
#include <QTableView>

#include <initializer_list>
#include <optional>
#include <utility>

inline constexpr int kGridRowHeight = 24;

void setUpRecordGrid(QTableView* grid, int columnWidth);

// Gives `column` its designed width, or more where the widest of `texts`
// (the texts it may hold at their longest, a row label such as
// "第 1000000 注" on a long list) would be cut at it, so that each shows
// whole with the room a cell keeps around it.
void widenColumnToShow(QTableView* grid, int column, std::initializer_list<QString> texts, int designedWidth);
// The width widenColumnToShow gives: `designedWidth`, or the widest of
// `texts` in `metrics` with a cell's room around it.
int columnWidthToShow(const QFontMetrics& metrics, std::initializer_list<QString> texts, int designedWidth);

// A record grid whose Home and End go to the first and last row, with or
// without Ctrl, as the arrows move the row: a grid of whole rows has no
// first or last cell in a row to go to. With Shift they extend the
// selection there from where it started, as Shift and an arrow do, as one
// range of rows however many millions it spans.
class RecordGridView : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;
};

// The first and last row of the grid's selection (the grids select whole
// rows, one contiguous run), or the current row when nothing is selected;
// nothing when there is neither. It reads the selection's ranges, never a
// list of its rows, so selecting every row of millions costs nothing.
std::optional<std::pair<int, int>> selectedRowSpan(const QTableView* grid);
