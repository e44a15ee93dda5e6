// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A result grid as saving and printing see it: row 0 is the caption row,
// rows 1 on the data rows, columns 0 .. columnCount() - 1 the columns that
// are written and printed. Grids that mark hits keep, for each shown column
// c from 1 on, a marker text ("0" for an unmarked cell) in column
// c + markerOffset of the same row; those columns are read here and never
// written or printed themselves.
#include <QByteArray>
#include <QString>

class CsvLineSource;
class QAbstractItemModel;

class GridTable {
public:
    virtual ~GridTable() = default;
    virtual int rowCount() const = 0;
    virtual int columnCount() const = 0;
    virtual QString text(int row, int column) const = 0;
    // The marker of a data cell; empty for a grid without markers, for the
    // caption row and for column 0.
    virtual QString marker(int row, int column) const = 0;
    // The comma-separated line of data row `row` (from 1), CR LF included,
    // written straight into `out` by a grid that can do so faster than cell
    // by cell; the bytes are those the writer would make from text() and
    // marker().
    // Returns false, appending nothing, when the writer has to read cells.
    virtual bool appendCsvLine(int /*row*/, bool /*marks*/, QByteArray& /*out*/) const { return false; }
};

// A model whose columns after the written ones hold the markers of the
// written ones (the checking grids) says how many it writes and how far to
// the right the markers are. Any other model writes all of its columns and
// has no markers.
class MarkedColumns {
public:
    virtual ~MarkedColumns() = default;
    virtual int writtenColumnCount() const = 0;
    virtual int markerOffset() const = 0;
};

struct GridColumns {
    int written = 0;
    int markerOffset = 0; // 0: no markers
};

// What saving and printing take of `model`: from the model itself, so a
// window never repeats its model's column counts.
GridColumns gridColumnsOf(const QAbstractItemModel& model);

// A table model seen as a grid: its horizontal header is the caption row,
// model row r is grid row r + 1. markerOffset 0 means no markers. A model
// that is a CsvLineSource writes its own lines.
class ModelGridTable : public GridTable {
public:
    ModelGridTable(const QAbstractItemModel& model, int columns, int markerOffset = 0);

    int rowCount() const override;
    int columnCount() const override { return m_columns; }
    QString text(int row, int column) const override;
    QString marker(int row, int column) const override;
    bool appendCsvLine(int row, bool marks, QByteArray& out) const override;

private:
    const QAbstractItemModel& m_model;
    int m_columns;
    int m_markerOffset;
    const CsvLineSource* m_lines;
};
