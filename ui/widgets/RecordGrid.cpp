// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordGrid.h"

#include <QHeaderView>
#include <QTableView>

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
