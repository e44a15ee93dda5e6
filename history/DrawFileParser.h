#pragma once
// Reads a file of past draws, whatever its layout, into draws and line
// faults. The layout is found from the content, never from the file name:
//
//  - Encoding: UTF-8 when the bytes start with its byte-order mark or are
//    valid UTF-8 throughout, else Big5 (code page 950). The register saves
//    in Big5; results published on the web are usually UTF-8. A byte-order
//    mark further in (files joined into one) is ignored.
//  - Separator: whichever of tab, ';' and ',' occurs most often in the first
//    non-blank line (',' on a tie), then used for every line.
//  - Header: the first non-blank line is a caption line when its first
//    field holds no digit ("期數", "Draw", ...). A draw line always starts
//    with a draw number, so a bad first line is still reported as bad.
//  - A line holds a draw number, optionally a date (yyyy-mm-dd, yyyy/mm/dd
//    or dd/mm/yyyy), six numbers and the special number: 8 or 9 fields.
//    Surrounding blanks and double quotes of a field are ignored, and so
//    are trailing empty fields (spreadsheets like to add them).
//  - Draw numbers may read "123", "第 123 期" (the register's own labels)
//    or "24/123" (year/number, the number after the slash is kept).
//  - Blank lines, and lines of separators only, are skipped.
//
// Lines are numbered from 1 as an editor shows them, the caption line
// included. Every line is checked on its own; nothing here compares draws
// with each other or with the register (see planDrawImport).
#include "Records.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <vector>

enum class DrawLineFault {
    FieldCount,         // neither 8 nor 9 fields
    DrawNumberNotWhole, // the draw number is not a whole number
    DrawNumberRange,    // not a draw number the register takes (isDrawNo)
    DateInvalid,        // the 9-field form's date is none of the three forms or no real day
    NumberNotWhole,     // one of the seven numbers is not a whole number
    NumberRange,        // one of the seven numbers is outside 1 ... 50
    NumbersRepeated,    // the seven numbers are not pairwise different
};

struct DrawLineError {
    int line = 0;
    DrawLineFault fault = DrawLineFault::FieldCount;
    // FieldCount: the count found. Number faults: which of the seven
    // (1 to 6 main, 7 special). Otherwise 0.
    int detail = 0;
    // The offending field (or the whole line for FieldCount), trimmed.
    QString text;
};

struct FileDraw {
    int line = 0;
    Award draw;
    QDate date; // null when the line carries none
};

enum class DrawFileEncoding { Utf8, Utf8WithBom, Big5 };

struct DrawFile {
    DrawFileEncoding encoding = DrawFileEncoding::Utf8;
    QChar separator = QLatin1Char(',');
    bool hasHeader = false;
    std::vector<FileDraw> draws;
    std::vector<DrawLineError> errors; // in line order
};

DrawFile parseDrawFile(const QByteArray& bytes);

// The date forms a line may carry; a null date when the text is none of
// them or names no real day.
QDate parseDrawDate(const QString& text);
