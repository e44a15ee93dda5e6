// SPDX-License-Identifier: GPL-3.0-or-later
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
// - marked grids (the two check results): a main-number hit (marker "1")
//   is shaded silver, a special-number hit (marker "2") is hatched and
//   outlined, so the two stay apart on a printer that prints colour as
//   grey; every column has its vertical lines, and the only horizontal
//   lines are above and below the caption row and under the last row
//   (under the last row of each page, so no page ends open).
//
// A job may carry a small table to follow the grid (the check result's
// prize classes): one empty row below the grid's last row, or at the top
// of one more page when the last page has no room for all of it.
//
// A job may also carry a picture to stand above the grid on the first page
// (the statistics chart over its table of numbers).
//
// Every page ends with a footer: "第 p / n 頁" in the middle, the print
// date at the right.
#include <QDate>
#include <QString>
#include <QStringList>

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

// A table printed after the grid: rows[0] is its caption row; a full grid
// of lines.
struct PrintTable {
    std::vector<QStringList> rows;
    std::vector<int> columnWidths; // screen pixels
    bool empty() const { return rows.empty(); }
};

class QPainter;
class QRectF;

// A picture printed on the first page at the grid's top, the grid starting
// one row below it. It spans the page's width inside the grid's left
// margin and as much again at the right (or the grid's width where that is
// wider), `heightPerWidth` times as high as wide (no higher than leaves the
// page room for a few rows of the grid);
// `paint` fills the rectangle it is given, in the page's 1/96-inch units.
struct PrintFigure {
    std::function<void(QPainter&, const QRectF&)> paint;
    double heightPerWidth = 0;
    bool empty() const { return !paint || heightPerWidth <= 0; }
};

struct GridPrintJob {
    const GridTable* table = nullptr;
    std::vector<PrintTitleLine> titles;
    int gridLeft = 80;
    int gridTop = 120;
    std::vector<int> columnWidths; // one per printed column, screen pixels
    bool marked = false;
    PrintTable after;
    PrintFigure figure;
    QDate printDate; // the footer's date; today when not set
};

inline constexpr int kPrintRowHeight = 24;

// "第 p / n 頁".
QString pageFooterText(int page, int pageCount);

// The footer of one page along the bottom of `page` (in the painter's
// coordinates): the page number in the middle, the print date at the right.
// Shared by every printout of the program.
void paintPageFooter(QPainter& p, const QRectF& page, int pageNumber, int pageCount, const QDate& printDate);

// The height paintPageFooter takes at the bottom of a page, in the
// painter's coordinates of 1/96 inch.
inline constexpr int kPrintFooterHeight = 2 * kPrintRowHeight;

int gridPageCount(const QPagedPaintDevice& device, const GridPrintJob& job);

// Paints every page. `progress(pagesDone, pageCount)` is asked after each
// page; when it returns false painting stops, and a printer's job is
// aborted so that no part of it is printed. Returns false when stopped or
// when the device could not be painted on.
bool paintGridPages(QPagedPaintDevice& device, const GridPrintJob& job,
                    const std::function<bool(int, int)>& progress = {});
