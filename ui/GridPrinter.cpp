#include "GridPrinter.h"

#include "Fonts.h"
#include "GridTable.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <numeric>

namespace {

const QColor kSilver(192, 192, 192);
const QColor kFixedColour(240, 240, 240); // the grid's fixed cells, as on screen
constexpr int kTitlePixels = 24;          // 18 points at 96 pixels per inch
constexpr int kCellPixels = 16;           // 12 points
constexpr int kTextInset = 3;

struct Layout {
    double scale = 1;     // device pixels per layout pixel
    double pageHeight = 0; // in layout pixels
    int firstPageRows = 1; // data rows on page 1
    int laterPageRows = 1; // data rows on each later page
    int pageCount = 1;
};

Layout layoutFor(const QPagedPaintDevice& device, const GridPrintJob& job)
{
    Layout l;
    const double devicePerPixel = device.logicalDpiX() / 96.0;
    const double widthPixels = device.width() / devicePerPixel;
    const int gridWidth = std::accumulate(job.columnWidths.begin(), job.columnWidths.end(), 0);
    const double needed = job.gridLeft + gridWidth;
    const double fit = needed > widthPixels ? widthPixels / needed : 1.0;
    l.scale = devicePerPixel * fit;
    l.pageHeight = device.height() / l.scale;
    const auto rowsBelow = [&](double top) {
        return std::max(1, static_cast<int>((l.pageHeight - top) / kPrintRowHeight) - 1);
    };
    l.firstPageRows = rowsBelow(job.gridTop);
    l.laterPageRows = rowsBelow(0);
    const int dataRows = std::max(0, job.table->rowCount() - 1);
    l.pageCount = 1;
    if (dataRows > l.firstPageRows)
        l.pageCount += (dataRows - l.firstPageRows + l.laterPageRows - 1) / l.laterPageRows;
    return l;
}

double columnWidth(const GridPrintJob& job, int c)
{
    return c < static_cast<int>(job.columnWidths.size()) ? job.columnWidths[static_cast<std::size_t>(c)] : 80;
}

QFont titleFont(bool plain)
{
    QFont f = designFont(kTitlePixels);
    f.setBold(!plain);
    f.setUnderline(!plain);
    return f;
}

// The cells of one row: background and text.
void paintCells(QPainter& p, const GridPrintJob& job, int row, double top)
{
    const GridTable& table = *job.table;
    double left = job.gridLeft;
    for (int c = 0; c < table.columnCount(); ++c) {
        const double width = columnWidth(job, c);
        const QRectF cell(left, top, width, kPrintRowHeight);
        const bool fixed = row == 0 || c == 0;
        QColor fill = fixed ? kFixedColour : QColor(Qt::white);
        if (job.marked && !fixed && table.marker(row, c) != QLatin1String("0"))
            fill = kSilver;
        p.fillRect(cell, fill);
        p.drawText(cell.adjusted(kTextInset, 0, -1, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   table.text(row, c));
        left += width;
    }
}

// The lines of one row, drawn after every fill of the page so that no
// neighbour's background covers them.
void paintLines(QPainter& p, const GridPrintJob& job, int row, double top, bool closeBelow)
{
    const GridTable& table = *job.table;
    const int lastRow = table.rowCount() - 1;
    const bool lineAbove = !job.marked || row == 0;
    const bool lineBelow = !job.marked || row == 0 || row == lastRow || closeBelow;
    double left = job.gridLeft;
    for (int c = 0; c < table.columnCount(); ++c) {
        const QRectF cell(left, top, columnWidth(job, c), kPrintRowHeight);
        p.drawLine(cell.topLeft(), cell.bottomLeft());
        p.drawLine(cell.topRight(), cell.bottomRight());
        if (lineAbove)
            p.drawLine(cell.topLeft(), cell.topRight());
        if (lineBelow)
            p.drawLine(cell.bottomLeft(), cell.bottomRight());
        left = cell.right();
    }
}

// Ends a job that stops part-way. A printer is told to drop the job first:
// ending the painter alone would send the pages painted so far to paper. A
// PDF writer just ends; its caller throws the unfinished file away.
bool stopPainting(QPainter& p, QPagedPaintDevice& device)
{
    if (auto* printer = dynamic_cast<QPrinter*>(&device))
        printer->abort();
    p.end();
    return false;
}

} // namespace

int gridPageCount(const QPagedPaintDevice& device, const GridPrintJob& job)
{
    return layoutFor(device, job).pageCount;
}

bool paintGridPages(QPagedPaintDevice& device, const GridPrintJob& job, const std::function<bool(int, int)>& progress)
{
    const Layout l = layoutFor(device, job);
    QPainter p;
    if (!p.begin(&device))
        return false;
    p.scale(l.scale, l.scale);

    for (const PrintTitleLine& line : job.titles) {
        p.setFont(titleFont(line.plain));
        p.drawText(QPointF(line.x, line.y + p.fontMetrics().ascent()), line.text);
    }

    QFont cellFont = designFont(kCellPixels);
    const int dataRows = std::max(0, job.table->rowCount() - 1);
    int next = 1; // the next data row to print
    for (int page = 0; page < l.pageCount; ++page) {
        if (page > 0 && !device.newPage())
            return stopPainting(p, device);
        p.setFont(cellFont);
        p.setPen(Qt::black);
        const double gridTop = page == 0 ? job.gridTop : 0;
        const int first = next;
        const int rows = std::min(page == 0 ? l.firstPageRows : l.laterPageRows, dataRows - next + 1);
        paintCells(p, job, 0, gridTop);
        for (int i = 0; i < rows; ++i)
            paintCells(p, job, first + i, gridTop + (i + 1) * kPrintRowHeight);
        p.setPen(QPen(Qt::black, 0, Qt::SolidLine));
        paintLines(p, job, 0, gridTop, false);
        for (int i = 0; i < rows; ++i)
            paintLines(p, job, first + i, gridTop + (i + 1) * kPrintRowHeight, i == rows - 1);
        next += rows;
        if (progress && !progress(page + 1, l.pageCount))
            return stopPainting(p, device);
    }
    return p.end();
}
