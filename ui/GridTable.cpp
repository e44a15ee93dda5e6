// SPDX-License-Identifier: GPL-3.0-or-later
#include "GridTable.h"

#include "CsvLineSource.h"

#include <QAbstractItemModel>

GridColumns gridColumnsOf(const QAbstractItemModel& model)
{
    if (const auto* marked = dynamic_cast<const MarkedColumns*>(&model))
        return { marked->writtenColumnCount(), marked->markerOffset() };
    return { model.columnCount(), 0 };
}

// The model is held by reference and must outlive this table. m_lines is the same object seen as a
// CsvLineSource, or null when it is none.
ModelGridTable::ModelGridTable(const QAbstractItemModel& model, int columns, int markerOffset)
    : m_model(model)
    , m_columns(columns)
    , m_markerOffset(markerOffset)
    , m_lines(dynamic_cast<const CsvLineSource*>(&model))
{
}

int ModelGridTable::rowCount() const
{
    // An empty model still gives one row, the captions.
    return m_model.rowCount() + 1;
}

QString ModelGridTable::text(int row, int column) const
{
    if (row == 0)
        return m_model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    return m_model.data(m_model.index(row - 1, column), Qt::DisplayRole).toString();
}

QString ModelGridTable::marker(int row, int column) const
{
    // Without this guard an offset of 0 would return the cell's own text as its marker. With
    // offset 7, grid cell (3, 2) reads model row 2, column 9.
    if (m_markerOffset <= 0 || row == 0 || column == 0)
        return {};
    return m_model.data(m_model.index(row - 1, column + m_markerOffset), Qt::DisplayRole).toString();
}

bool ModelGridTable::appendCsvLine(int row, bool marks, QByteArray& out) const
{
    if (!m_lines || row <= 0)
        return false;
    // The line source counts model rows from 0; offset 0 asks for no marks.
    return m_lines->appendCsvLine(out, row - 1, m_columns, marks ? m_markerOffset : 0);
}
