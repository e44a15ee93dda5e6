// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "儲存" and "列印" of the four result grids. A window describes its grid
// once as a GridSheet (see GridSheets.h for the four windows) and hands it
// to saveGridAsCsv or printGrid; everything the user sees on the way (the
// file dialog, the replace question, failures, the success report, the
// print dialog or the PDF fallback, progress) happens in here.
#include "GridPrinter.h"

#include <QString>
#include <QStringList>

#include <vector>

class QAbstractItemModel;
class QPagedPaintDevice;
class QWidget;

struct GridSheet {
    enum class SavedReport { Notice, OfferToOpen };

    const QAbstractItemModel* model = nullptr;
    int columns = 0; // columns 0 .. columns - 1 are saved and printed
    int markerOffset = 0; // > 0: column c finds its marker in c + markerOffset
    bool csvMarks = false;
    QStringList csvTitle;
    SavedReport report = SavedReport::Notice;
    std::vector<PrintTitleLine> printTitle;
    int printGridTop = 120;
    std::vector<int> columnWidths; // as on screen
    PrintTable printAfter; // printed after the grid's last row
    PrintFigure printFigure; // printed above the grid, at printGridTop
    // The printed document's name: the PDF's title, the print job's name.
    QString documentTitle;
};

// The name a sheet's printout goes by: its documentTitle, or the program's
// name for a sheet without one.
QString printDocumentName(const GridSheet& sheet);

// The file dialog of "儲存": ".csv" added to a name without extension, no
// overwrite prompt of its own. Returns the chosen path, empty on cancel.
QString SaveDialog1(QWidget* owner);

void saveGridAsCsv(QWidget* owner, const GridSheet& sheet);

// Prints through the print dialog, or into a PDF file when no printer is
// installed (after asking).
void printGrid(QWidget* owner, const GridSheet& sheet);

// The painting alone, on a device the caller has set up; the page margins
// are set here. Returns false when stopped or failed.
bool printGridOn(QPagedPaintDevice& device, const GridSheet& sheet,
                 const std::function<bool(int, int)>& progress = {});
