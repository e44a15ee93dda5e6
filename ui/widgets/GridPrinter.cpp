// SPDX-License-Identifier: GPL-3.0-or-later
#include "GridPrinter.h"

#include "Fonts.h"
#include "GridTable.h"
#include "NumberColours.h"

#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <numeric>

namespace {

const QColor kFixedColour(240, 240, 240); // the grid's fixed cells, as on screen
constexpr int kTitlePixels = 24; // 18 points at 96 pixels per inch
constexpr int kCellPixels = 16; // 12 points
constexpr int kTextInset = 3;

struct Layout {
    double scale = 1; // device pixels per layout pixel
    double pageHeight = 0; // in layout pixels, the footer included
    double pageWidth = 0;
    int firstPageRows = 1; // data rows on page 1
    int laterPageRows = 1; // data rows on each later page
    int pageCount = 1;
    int afterPage = 0; // the page (from 0) of the table after the grid
    double afterTop = 0; // and its top there
    QRectF figure; // the picture above the grid on page 1, if any
    double gridTop = 0; // the grid's top on page 1: below the picture
};

// Rows of the grid that the first page keeps below a picture, so that a
// tall picture never pushes the whole grid onto the next page.
constexpr int kRowsUnderFigure = 4;

int widthOf(const std::vector<int>& widths)
{
    return std::accumulate(widths.begin(), widths.end(), 0);
}

Layout layoutFor(const QPagedPaintDevice& device, const GridPrintJob& job)
{
    Layout l;
    const double devicePerPixel = device.logicalDpiX() / 96.0;
    const double widthPixels = device.width() / devicePerPixel;
    const int gridWidth = std::max(widthOf(job.columnWidths), widthOf(job.after.columnWidths));
    const double needed = job.gridLeft + gridWidth;
    const double fit = needed > widthPixels ? widthPixels / needed : 1.0;
    l.scale = devicePerPixel * fit;
    l.pageHeight = device.height() / l.scale;
    l.pageWidth = device.width() / l.scale;
    // The grid stops above the footer.
    const double usable = l.pageHeight - kPrintFooterHeight;
    const auto rowsBelow = [&](double top) {
        return std::max(1, static_cast<int>((usable - top) / kPrintRowHeight) - 1);
    };
    l.gridTop = job.gridTop;
    if (!job.figure.empty()) {
        // As wide as the grid under it where that is wider, up to the page's edge.
        const double width =
            std::clamp(std::max(l.pageWidth - 2.0 * job.gridLeft, static_cast<double>(gridWidth)), 0.0,
                       std::max(0.0, l.pageWidth - job.gridLeft));
        const double room = std::max(0.0, usable - job.gridTop - (kRowsUnderFigure + 2) * kPrintRowHeight);
        const double height = std::min(width * job.figure.heightPerWidth, room);
        l.figure = QRectF(job.gridLeft, job.gridTop, width, height);
        l.gridTop = job.gridTop + height + kPrintRowHeight;
    }
    l.firstPageRows = rowsBelow(l.gridTop);
    l.laterPageRows = rowsBelow(0);
    const int dataRows = std::max(0, job.table->rowCount() - 1);
    l.pageCount = 1;
    int lastPageRows = std::min(dataRows, l.firstPageRows);
    if (dataRows > l.firstPageRows) {
        const int later = dataRows - l.firstPageRows;
        l.pageCount += (later + l.laterPageRows - 1) / l.laterPageRows;
        lastPageRows = later - (l.pageCount - 2) * l.laterPageRows;
    }
    if (!job.after.empty()) {
        // One empty row under the caption row and the data rows, then the table.
        const double gridTop = l.pageCount == 1 ? l.gridTop : 0;
        l.afterPage = l.pageCount - 1;
        l.afterTop = gridTop + (lastPageRows + 2) * kPrintRowHeight;
        const double height = static_cast<double>(job.after.rows.size()) * kPrintRowHeight;
        if (l.afterTop + height > usable) {
            l.afterPage = l.pageCount++;
            l.afterTop = 0;
        }
    }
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

// A special-number hit: hatched, so that it is told from the silver of a
// main-number hit even where colour prints grey.
void paintSpecialHit(QPainter& p, const QRectF& cell)
{
    p.fillRect(cell, Qt::white);
    // Lines of our own rather than a pattern brush: a printer or PDF draws
    // a pattern at its own resolution, as a fine grey hardly told from silver.
    p.save();
    p.setClipRect(cell);
    p.setPen(QPen(kPrintedSpecialHitColour, 1.2));
    for (double x = cell.left() - cell.height(); x < cell.right(); x += 8)
        p.drawLine(QPointF(x, cell.bottom()), QPointF(x + cell.height(), cell.top()));
    p.restore();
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
        const QString marker = job.marked && !fixed ? table.marker(row, c) : QString();
        if (marker == QLatin1String("2"))
            paintSpecialHit(p, cell);
        else if (!marker.isEmpty() && marker != QLatin1String("0"))
            p.fillRect(cell, kPrintedMainHitColour);
        else
            p.fillRect(cell, fixed ? kFixedColour : QColor(Qt::white));
        const QRectF textSpace = cell.adjusted(kTextInset, 0, -1, 0);
        const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
        if (marker == QLatin1String("2")) // the number stays clear of the hatching
            p.fillRect(p.boundingRect(textSpace, flags, table.text(row, c)).adjusted(-1, 1, 1, -1),
                       Qt::white);
        p.drawText(textSpace, flags, table.text(row, c));
        left += width;
    }
}

// The frames of the special-number hits in one row, drawn with the lines
// so that no neighbour's fill covers them.
void paintSpecialFrames(QPainter& p, const GridPrintJob& job, int row, double top)
{
    if (!job.marked || row == 0)
        return;
    const GridTable& table = *job.table;
    double left = job.gridLeft;
    p.save();
    p.setPen(QPen(Qt::black, 2.0));
    p.setBrush(Qt::NoBrush);
    for (int c = 0; c < table.columnCount(); ++c) {
        const double width = columnWidth(job, c);
        if (c > 0 && table.marker(row, c) == QLatin1String("2"))
            p.drawRect(QRectF(left, top, width, kPrintRowHeight).adjusted(2, 2, -2, -2));
        left += width;
    }
    p.restore();
}

// The table after the grid: caption row shaded like the grid's, every
// line drawn.
void paintAfterTable(QPainter& p, const GridPrintJob& job, double top)
{
    const PrintTable& t = job.after;
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
        double left = job.gridLeft;
        for (std::size_t c = 0; c < t.columnWidths.size(); ++c) {
            const QRectF cell(left, top + static_cast<double>(r) * kPrintRowHeight, t.columnWidths[c],
                              kPrintRowHeight);
            p.fillRect(cell, r == 0 ? kFixedColour : QColor(Qt::white));
            p.drawText(cell.adjusted(kTextInset, 0, -kTextInset, 0),
                       (c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter | Qt::TextSingleLine,
                       t.rows[r].value(static_cast<qsizetype>(c)));
            p.drawRect(cell);
            left += cell.width();
        }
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

QString pageFooterText(int page, int pageCount)
{
    return QStringLiteral("第 %1 / %2 頁").arg(page).arg(pageCount);
}

void paintPageFooter(QPainter& p, const QRectF& page, int pageNumber, int pageCount, const QDate& printDate)
{
    p.save();
    p.setPen(Qt::black);
    p.setFont(designFont(kCellPixels));
    const QRectF line(page.left(), page.bottom() - kPrintRowHeight, page.width(), kPrintRowHeight);
    p.drawText(line, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
               pageFooterText(pageNumber, pageCount));
    const QDate date = printDate.isValid() ? printDate : QDate::currentDate();
    p.drawText(line, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
               QStringLiteral("列印日期: ") + QLocale().toString(date, QLocale::ShortFormat));
    p.restore();
}

int gridPageCount(const QPagedPaintDevice& device, const GridPrintJob& job)
{
    return layoutFor(device, job).pageCount;
}

bool paintGridPages(QPagedPaintDevice& device, const GridPrintJob& job,
                    const std::function<bool(int, int)>& progress)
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

    if (!job.figure.empty() && !l.figure.isEmpty()) {
        p.save();
        job.figure.paint(p, l.figure);
        p.restore();
    }

    QFont cellFont = designFont(kCellPixels);
    const int dataRows = std::max(0, job.table->rowCount() - 1);
    const QRectF pageRect(0, 0, l.pageWidth, l.pageHeight);
    int next = 1; // the next data row to print
    for (int page = 0; page < l.pageCount; ++page) {
        if (page > 0 && !device.newPage())
            return stopPainting(p, device);
        p.setFont(cellFont);
        p.setPen(Qt::black);
        if (next <= dataRows || page == 0) {
            const double gridTop = page == 0 ? l.gridTop : 0;
            const int first = next;
            const int rows = std::min(page == 0 ? l.firstPageRows : l.laterPageRows, dataRows - next + 1);
            paintCells(p, job, 0, gridTop);
            for (int i = 0; i < rows; ++i)
                paintCells(p, job, first + i, gridTop + (i + 1) * kPrintRowHeight);
            p.setPen(QPen(Qt::black, 0, Qt::SolidLine));
            paintLines(p, job, 0, gridTop, false);
            for (int i = 0; i < rows; ++i) {
                paintLines(p, job, first + i, gridTop + (i + 1) * kPrintRowHeight, i == rows - 1);
                paintSpecialFrames(p, job, first + i, gridTop + (i + 1) * kPrintRowHeight);
            }
            next += rows;
        }
        if (!job.after.empty() && page == l.afterPage) {
            p.setPen(QPen(Qt::black, 0, Qt::SolidLine));
            paintAfterTable(p, job, l.afterTop);
        }
        paintPageFooter(p, pageRect, page + 1, l.pageCount, job.printDate);
        if (progress && !progress(page + 1, l.pageCount))
            return stopPainting(p, device);
    }
    return p.end();
}
