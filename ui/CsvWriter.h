// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The comma-separated file of a grid, as spreadsheet programs of the
// program's users read it: code page 950 (Big5) bytes without a byte-order
// mark, CR LF after every line including the last, no quoting. Every ","
// of a cell text is dropped (1,000 becomes 1000) and nothing else is
// changed, so a text with a double quote is written as it stands. With
// marks, a data cell (not the caption row, not column 0) whose marker read
// as a number is above 0 is written "* " + text + " *".
//
// A character that Big5 cannot hold is written as "?" and counted, so the
// user can be told; everything else is written byte for byte.
//
// A grid may write a data line itself (GridTable::appendCsvLine): the
// million-row result grids do, from their compact rows, and must give the
// very bytes of the cell-by-cell way.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

class GridTable;
class QIODevice;

struct CsvContent {
    const GridTable& table;
    QStringList titleLines; // written first, one line each
    bool marks = false;
    // When given, asked after every kProgressRows rows written (rows
    // written, rows in all); answering false stops the save as cancelled.
    std::function<bool(int written, int rows)> progress = {};
    static constexpr int kProgressRows = 1 << 16;
};

struct CsvSaveResult {
    enum class Failure { None, Create, Write, Replace, Cancelled };
    Failure failure = Failure::None;
    QString detail; // the system's words for the failure
    qint64 unencodable = 0; // characters written as "?"
    bool ok() const { return failure == Failure::None; }
};

// The whole file in memory (for small grids and tests).
QByteArray csvBytes(const CsvContent& content, qint64* unencodable = nullptr);

// Writes the file under a temporary name in the target's folder and renames
// it into place only when every byte is written and flushed: a failure at
// any step leaves an existing file of that name as it was.
CsvSaveResult saveCsvFile(const QString& path, const CsvContent& content);
