// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What each window's "儲存" and "列印" write: columns, title lines and
// their places, marks and the success report. A window wires both buttons
// with one of these and its grid view (the on-screen column widths are
// printed as they are). The columns written and the markers come from the
// grid's model (gridColumnsOf, GridTable.h), never from a count kept here.
#include "GridExport.h"

#include <QDate>

class QTableView;

// A sheet of the grid's model's written columns at their on-screen widths,
// with the model's markers; the caller adds the titles and the report.
GridSheet gridSheetOf(const QTableView& grid);

// The main window's bet list: the label and the numbers; printed title "攪珠日期: <date>
// 第<no>期  總注數 <n>".
GridSheet betListSheet(const QTableView& grid, const QDate& drawDate, const QString& no);

// The check result: the label, the numbers and the hit count, written with
// marks from the model's markers, "日期: " / "期數: " / empty line before the grid; printed
// with the draw as a second, plain title line. `draw` holds the texts of
// m1 .. m6 and s.
GridSheet checkResultSheet(const QTableView& grid, const QDate& drawDate, const QString& no,
                           const QStringList& draw);

// The past-draw register: all of its columns (the numbers, the date and the
// seven dividends); printed title "總期數 <n>".
GridSheet drawRegisterSheet(const QTableView& grid);

// The history check: the label, the seven numbers and the hit count, no
// marks in the file, the model's markers shade the printout; the query as a plain title line.
GridSheet historyCheckSheet(const QTableView& grid, const QStringList& query);
