// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The parts the two result windows ("查詢結果" and "查詢分析結果") build
// alike: the frame that stacks their three parts, the grid with its hits
// painted and its marker columns hidden, and the buttons "列印", "儲存"
// and "關閉" wired to the window's handlers. Each window keeps its own top
// panel and bottom panel around them.
#include "GuardedConnect.h"

#include <QDialog>
#include <QPushButton>

class CheckGridDelegate;
class QAbstractItemModel;
class QTableView;

// Stacks top panel, grid and bottom panel edge to edge, the grid taking
// the spare height, and gives the window its first size.
void stackResultWindow(QDialog& window, QWidget* top, QTableView* grid, QWidget* bottom);

struct ResultGrid {
    QTableView* view = nullptr;
    CheckGridDelegate* delegate = nullptr;
};

// The grid named "grid" over `model`: the label column plain, the hits
// coloured by a CheckGridDelegate, and the columns from firstMarkerColumn
// to lastMarkerColumn hidden (they are there for painting, saving and
// printing only).
ResultGrid makeResultGrid(QWidget* parent, QAbstractItemModel* model, int labelColumn, int firstMarkerColumn,
                          int lastMarkerColumn, int columnWidth);

struct ResultButtons {
    QPushButton* print = nullptr; // "列印", BitBtn2
    QPushButton* save = nullptr; // "儲存", saveButton
    QPushButton* close = nullptr; // "關閉", BitBtn1
};

// The three buttons, made in this order (which is their focus order too);
// the window lays them out.
ResultButtons makeResultButtons(QWidget* parent);

// "關閉" closes with the OK result (the caller reads the window back
// however it closed), guarded as the result window's done() reads its
// dividend boxes; saving and printing run guarded, as they write files and
// talk to the printer.
template <class Window>
void connectResultButtons(Window* window, const ResultButtons& buttons)
{
    connectGuarded(buttons.close, &QPushButton::clicked, window, &QDialog::accept);
    connectGuarded(buttons.save, &QPushButton::clicked, window, &Window::saveButtonClick);
    connectGuarded(buttons.print, &QPushButton::clicked, window, &Window::BitBtn2Click);
}
