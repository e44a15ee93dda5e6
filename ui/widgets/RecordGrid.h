// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The look and behaviour every result grid of the program shares: a string
// grid of whole rows with a caption row, no editing, and fixed-height rows
// so that a view over a million rows stays cheap.
class QTableView;

inline constexpr int kGridRowHeight = 24;

void setUpRecordGrid(QTableView* grid, int columnWidth);
