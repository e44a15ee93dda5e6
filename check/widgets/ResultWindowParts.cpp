// SPDX-License-Identifier: GPL-3.0-or-later
#include "ResultWindowParts.h"

#include "CheckGridDelegate.h"
#include "FormWidgets.h"
#include "RecordGrid.h"

#include <QTableView>
#include <QVBoxLayout>

// Builds the common widgets of a result window and hands them back as plain pointers, keeping no
// state between calls; Qt parents own the widgets, so the callers delete nothing.
void stackResultWindow(QDialog& window, QWidget* top, QTableView* grid, QWidget* bottom)
{
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(top);
    column->addWidget(grid, 1);
    column->addWidget(bottom);
    window.resize(800, 600);
}

ResultGrid makeResultGrid(QWidget* parent, QAbstractItemModel* model, int labelColumn, int firstMarkerColumn,
                          int lastMarkerColumn, int columnWidth)
{
    ResultGrid grid;
    grid.view = new QTableView(parent);
    grid.view->setObjectName(QStringLiteral("grid"));
    grid.view->setModel(model);
    // setItemDelegate does not take ownership, so the view is made the delegate's parent; the
    // returned delegate pointer is good only while the view lives.
    grid.delegate = new CheckGridDelegate(labelColumn, grid.view);
    grid.view->setItemDelegate(grid.delegate);
    setUpRecordGrid(grid.view, columnWidth);
    // Both ends are included: 3 to 5 hides three columns, and a last below the first hides none.
    // The model has to be set by now, as a header without sections ignores the call.
    for (int c = firstMarkerColumn; c <= lastMarkerColumn; ++c)
        grid.view->setColumnHidden(c, true);
    return grid;
}

ResultButtons makeResultButtons(QWidget* parent)
{
    ResultButtons b;
    b.print = makeFormButton(parent, "BitBtn2", QStringLiteral("列印"));
    b.save = makeFormButton(parent, "saveButton", QStringLiteral("儲存"));
    b.close = makeFormButton(parent, "BitBtn1", QStringLiteral("關閉"));
    return b;
}
