// SPDX-License-Identifier: GPL-3.0-or-later
#include "GridSheets.h"

#include "GameRules.h"
#include "GridTable.h"

#include <QLocale>
#include <QTableView>

// Turns a table view into a GridSheet, the description that saving and printing work from.
// gridSheetOf reads the model, its written columns, the marker offset and the on-screen widths;
// each of the four window-specific builders starts from that and adds titles, report style and
// document name. The sheet only borrows the model, so it must be used while the model lives, and
// the view must already have one. Title positions are in 1/96 inch, and each printGridTop has to
// leave room for the 24-pixel title lines above it.
GridSheet gridSheetOf(const QTableView& grid)
{
    GridSheet s;
    s.model = grid.model();
    const GridColumns columns = gridColumnsOf(*s.model);
    s.columns = columns.written;
    s.markerOffset = columns.markerOffset;
    for (int c = 0; c < s.columns; ++c)
        s.columnWidths.push_back(grid.columnWidth(c));
    return s;
}

namespace {

QString shortDate(const QDate& date)
{
    return QLocale().toString(date, QLocale::ShortFormat);
}

// The first kBetSize entries are joined by commas and the next one follows the dashes, as in "1,
// 2, 3, 4, 5, 6 -- 7" for a size of 6. A list that is too short gives an empty last part rather
// than an error.
QString drawText(const QStringList& draw)
{
    return QStringLiteral("攪珠結果: ") + draw.mid(0, kBetSize).join(QStringLiteral(", "))
        + QStringLiteral(" -- ") + draw.value(kBetSize);
}

// What a printout is called (the PDF's title, the print job's name): the
// title of the window that prints it, then what tells this printout from
// the window's others, such as the draw number.
QString documentTitle(const QTableView& grid, const QString& detail)
{
    QString title = grid.window()->windowTitle();
    // Qt's placeholder for the modified mark; windowTitle() returns it unreplaced.
    title.remove(QStringLiteral("[*]"));
    // The outer trim removes the joining space when the title or the detail is empty.
    return QStringList { title.trimmed(), detail.trimmed() }.join(QLatin1Char(' ')).trimmed();
}

// A blank number gives an empty text, so the document name doesn't end in "第期".
QString drawNumberText(const QString& no)
{
    return no.trimmed().isEmpty() ? QString() : QStringLiteral("第") + no.trimmed() + QStringLiteral("期");
}

} // namespace

GridSheet betListSheet(const QTableView& grid, const QDate& drawDate, const QString& no)
{
    GridSheet s = gridSheetOf(grid);
    s.report = GridSheet::SavedReport::OfferToOpen;
    s.printTitle = { { QStringLiteral("攪珠日期: ") + shortDate(drawDate) + QStringLiteral("  第") + no
                           + QStringLiteral("期  總注數 ") + QString::number(grid.model()->rowCount()),
                       180, 80, false } };
    s.printGridTop = 120;
    s.documentTitle = documentTitle(grid, drawNumberText(no));
    return s;
}

GridSheet checkResultSheet(const QTableView& grid, const QDate& drawDate, const QString& no,
                           const QStringList& draw)
{
    GridSheet s = gridSheetOf(grid);
    s.csvMarks = true;
    s.csvTitle = { QStringLiteral("日期: ") + shortDate(drawDate), QStringLiteral("期數: ") + no, QString() };
    s.report = GridSheet::SavedReport::OfferToOpen;
    s.printTitle = {
        { QStringLiteral("攪珠日期: ") + shortDate(drawDate) + QStringLiteral("  第") + no
              + QStringLiteral("期"),
          200, 80, false },
        { drawText(draw), 200, 110, true },
    };
    // Lower than the 120 of the one-line sheets: the second title line starts at 110 and is 24
    // pixels high, so it reaches 134.
    s.printGridTop = 140;
    s.documentTitle = documentTitle(grid, drawNumberText(no));
    return s;
}

GridSheet drawRegisterSheet(const QTableView& grid)
{
    // Every column of the register: the numbers, then the date and the
    // dividends of each draw.
    GridSheet s = gridSheetOf(grid);
    s.report = GridSheet::SavedReport::Notice;
    s.printTitle = { { QStringLiteral("總期數 ") + QString::number(grid.model()->rowCount()), 80, 80,
                       false } };
    s.printGridTop = 120;
    s.documentTitle = documentTitle(grid, QString());
    return s;
}

GridSheet historyCheckSheet(const QTableView& grid, const QStringList& query)
{
    GridSheet s = gridSheetOf(grid);
    // Affects the CSV file only; shading in print follows markerOffset, which gridSheetOf has
    // already set.
    s.csvMarks = false;
    s.report = GridSheet::SavedReport::Notice;
    s.printTitle = { { drawText(query), 200, 100, true } };
    s.printGridTop = 140;
    s.documentTitle = documentTitle(grid, QString());
    return s;
}
