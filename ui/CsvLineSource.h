// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A table model that can write the comma-separated line of one of its rows
// straight from its own compact rows, without making a text per cell: the
// million-row result grids save in about the time a plain loop takes. The
// bytes must be exactly those the writer makes from the model's display
// texts and markers (see CsvWriter.h), so the two ways can never give
// different files.
#include <QByteArray>

class CsvLineSource {
public:
    virtual ~CsvLineSource() = default;

    // Appends the line of model row `row`, CR LF included: the display
    // texts of columns 0 .. columns - 1 in Big5, and with markerOffset > 0
    // each data cell marked from the marker markerOffset columns to its
    // right. Returns false, appending nothing, for a layout it does not
    // write itself (the writer then reads the cells one by one).
    virtual bool appendCsvLine(QByteArray& out, int row, int columns, int markerOffset) const = 0;
};
