#pragma once
// Painting a grid onto paged paper: the title lines once on the first page,
// then the grid over as many pages as it needs with the caption row
// repeated on each. Works on any QPagedPaintDevice (a printer, a PDF
// writer) whose margins the caller has set.
//
// Positions are in screen pixels of 1/96 inch from the top left of the
// printable area, as the windows lay their titles out; when the grid is
// wider than the paper the whole page is scaled down to fit.
//
// Cell drawing follows one of two rules:
// - plain grids: a full grid of lines;
// - marked grids (the two check results): a data cell whose marker is not
//   "0" is shaded silver, every column has its vertical lines, and the only
//   horizontal lines are above and below the caption row and under the
//   last row (under the last row of each page, so no page ends open).
#include <QString>

#include <functional>
#include <vector>

class GridTable;
class QPagedPaintDevice;

struct PrintTitleLine {
    QString text;
    int x = 0;
    int y = 0;
    bool plain = false; // else bold and underlined; always 18 points
};

struct GridPrintJob {
    const GridTable* table = nullptr;
    std::vector<PrintTitleLine> titles;
    int gridLeft = 80;
    int gridTop = 120;
    std::vector<int> columnWidths; // one per printed column, screen pixels
    bool marked = false;
};

inline constexpr int kPrintRowHeight = 24;

int gridPageCount(const QPagedPaintDevice& device, const GridPrintJob& job);

// Paints every page. `progress(pagesDone, pageCount)` is asked after each
// page; when it returns false painting stops, and a printer's job is
// aborted so that no part of it is printed. Returns false when stopped or
// when the device could not be painted on.
bool paintGridPages(QPagedPaintDevice& device, const GridPrintJob& job,
                    const std::function<bool(int, int)>& progress = {});
