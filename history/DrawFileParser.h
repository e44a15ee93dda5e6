// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads a file of past draws, whatever its layout, into draws and line
// faults. The layout is found from the content, never from the file name:
//
//  - Encoding: UTF-16 (little or big end first) when the bytes start with
//    its byte-order mark, as a spreadsheet's "Unicode text" does. Otherwise
//    each line is judged on its own, so that one stray byte spoils its own
//    line only: a line that is valid UTF-8 reads as UTF-8 and any other
//    line as Big5 (code page 950). Only when the lines that are not valid
//    UTF-8 outnumber those with non-ASCII text that are, the file is Big5
//    throughout (a Big5 line can be valid UTF-8 by chance). The register
//    saves in Big5; results published on the web are usually UTF-8. A
//    byte-order mark further in (files joined into one) is ignored.
//  - Separator: whichever of tab, ';' and ',' occurs most often outside
//    double quotes in the first non-blank line (',' on a tie), then used
//    for every line.
//  - Fields follow RFC 4180 (libcsv): a field in double quotes may hold the
//    separator, a line end and doubled quotes. Public tables quote fields
//    such as "44,46" or "8,000,000". Surrounding blanks are ignored, and so
//    are trailing empty fields (spreadsheets like to add them).
//  - Header: the first non-blank line is a caption line when its first
//    field holds no digit ("期數", "Draw", ...). A draw line always starts
//    with a draw number, so a bad first line is still reported as bad.
//  - Named columns: a caption must name the draw number, the first of the
//    six winning numbers and the special number (Chinese or English, see
//    DrawFileParser.cpp for the names); every line is then read by those
//    names, in whatever order the columns come, together with the date and
//    the seven dividends when named, and any other column (weekday,
//    statistics, winners, turnover) is ignored. A caption that names only
//    the first winning number takes the five columns after it as the other
//    five ("Winning Number 1,2,3,4,5,6"). A caption that does not name all
//    three is not understood and nothing of the file is read (captionFault):
//    reading its lines by position would store the wrong numbers.
//  - Without a caption a line holds a draw number, optionally a date
//    (yyyy-mm-dd, yyyy/mm/dd or dd/mm/yyyy), six numbers, the special
//    number, and optionally the seven dividends in the order of the prize
//    classes (6, 5 + special, 5, 4 + special, 4, 3 + special, 3). The second
//    field is the date when it is not a plain whole number.
//  - Draw numbers may read "123", "第 123 期" (the register's own labels)
//    or year/number: "24/123", "2024/123" and "08/003" are draws 24123,
//    24123 and 8003 (the year's last two digits, then three for the draw
//    within the year), the five-digit form the main window's draw box takes.
//    Draws of different years never share a number, and numbers grow with
//    time, so the register's order by number is the order of the draws.
//  - Dividends: whole currency units; thousands separators and a currency
//    sign ("$8,000,000", "HK$ 8,000,000") are allowed, and ".00" too. A
//    class nobody won has no dividend (0, "-" or empty): it is stored as
//    unknown, not as 0. Anything that is not a whole number from 1 to
//    2,147,483,647 is unknown as well. Neither makes the line faulty; the
//    notes say which it was, so the summary can count them.
//  - Blank lines, and lines of separators only, are skipped.
//
// Lines are numbered from 1 as an editor shows them, the caption line
// included; a draw whose quoted field spans lines has the number of its
// first line. Every line is checked on its own; nothing here compares draws
// with each other or with the register (see planDrawImport).
//
// The file is read a piece at a time (twice when its encoding has to be
// judged), so what is held is the draws and one line, never every line:
// a file of millions of blank or faulty lines costs time, not memory. The
// first kKeptLineErrors faults are kept; the rest are only counted.
#include "DrawNumber.h"
#include "PrizeClasses.h"
#include "Records.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTimeZone>

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

inline constexpr std::size_t kDividendClasses = kPrizeClassCount;

enum class DrawLineFault {
    FieldCount, // too few or too many fields for a draw
    DrawNumberNotWhole, // the draw number is not a whole number (nor year/number)
    DrawNumberRange, // not a draw number the register takes (isDrawNo)
    DateInvalid, // the date is none of the three forms or no real day
    NumberNotWhole, // one of the seven numbers is not a whole number
    NumberRange, // one of the seven numbers is outside 1 ... 50
    NumbersRepeated, // the seven numbers are not pairwise different
    DrawInYearRange, // year/number with a number outside 1 ... 999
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

// What a line said about one class's dividend.
enum class DividendNote : std::uint8_t {
    NotGiven, // the line has no dividend columns
    Given, // an amount of at most two decimals, stored exactly
    NobodyWon, // 0 or "-": nobody won it, stored as unknown
    Blank, // an empty cell: not known, stored as unknown
    NotWhole, // anything else (more decimals, words, a sign, out of range): unknown
};

struct FileDraw {
    int line = 0;
    // The number, the seven numbers, the date (drawDateStamp) and the
    // dividends as they will be stored.
    Award draw;
    QDate date; // null when the line carries none
    std::array<DividendNote, kDividendClasses> dividendNotes {};
};

// Utf8, Utf8WithBom and UTF-16: line by line as above (a line that is not
// valid UTF-8 read as Big5); Big5: every line Big5.
enum class DrawFileEncoding { Utf8, Utf8WithBom, Big5, Utf16LE, Utf16BE };

// What a caption that is not understood lacks.
enum class CaptionColumn { DrawNumber, FirstNumber, Special };

struct DrawCaptionFault {
    int line = 0;
    std::vector<CaptionColumn> missing; // in the order above
    // The caption's cells that name nothing known, as written (trimmed, the
    // first kListedUnknownCells of them): what the user may need to rename.
    std::vector<QString> unknown;
    // The numbers taken to follow the first winning number run into another
    // named column.
    bool overlapping = false;
};

inline constexpr std::size_t kKeptLineErrors = 1000;
inline constexpr std::size_t kListedUnknownCells = 5;

enum class DrawColumnLayout {
    Positional, // number, (date,) seven numbers, (seven dividends)
    NamedColumns, // found by the caption's names
};

struct DrawFile {
    DrawFileEncoding encoding = DrawFileEncoding::Utf8;
    QChar separator = QLatin1Char(',');
    bool hasHeader = false;
    DrawColumnLayout layout = DrawColumnLayout::Positional;
    std::vector<FileDraw> draws;
    std::vector<DrawLineError> errors; // in line order, at most kKeptLineErrors
    std::size_t errorsLeftOut = 0; // faulty lines beyond those kept
    // Set: the first line looks like a caption but is not understood, and
    // no line after it was read.
    std::optional<DrawCaptionFault> captionFault;
    // Reading stopped early: the file holds more than `mostDraws` draws,
    // the caller abandoned it, or the source failed (its own failure says why).
    bool tooManyDraws = false;
    bool abandoned = false;
    bool sourceFailed = false;

    std::size_t errorCount() const { return errors.size() + errorsLeftOut; }
};

// Where parseDrawFile reads the bytes from, a piece at a time.
class DrawFileSource {
public:
    virtual ~DrawFileSource() = default;
    // The size expected, for progress only.
    virtual qint64 size() const = 0;
    // Up to `most` bytes; 0 at the end, -1 on a failure.
    virtual qint64 read(char* to, qint64 most) = 0;
    // Back to the first byte; false on a failure.
    virtual bool rewind() = 0;
};

class DrawBytesSource final : public DrawFileSource {
public:
    explicit DrawBytesSource(const QByteArray& bytes)
        : m_bytes(bytes)
    {
    }
    qint64 size() const override { return m_bytes.size(); }
    qint64 read(char* to, qint64 most) override;
    bool rewind() override
    {
        m_at = 0;
        return true;
    }

private:
    const QByteArray& m_bytes;
    qint64 m_at = 0;
};

struct DrawFileParseControl {
    // Reading stops (tooManyDraws) once more draws than this were read.
    std::size_t mostDraws = std::numeric_limits<std::size_t>::max();
    // Told the bytes gone through so far out of `total` (the size, twice
    // when the file is read twice) after each piece; false abandons.
    std::function<bool(qint64 done, qint64 total)> progress;
};

DrawFile parseDrawFile(DrawFileSource& source, const DrawFileParseControl& control = {});
DrawFile parseDrawFile(const QByteArray& bytes);

// The date forms a line may carry; a null date when the text is none of
// them or names no real day.
QDate parseDrawDate(const QString& text);

// A draw number as a results file writes it ("123", "第 123 期", "24/123",
// "2024/123"): the number, or the fault.
struct DrawNumberReading {
    std::int32_t no = 0;
    std::optional<DrawLineFault> fault;
};
DrawNumberReading parseDrawNumber(QStringView text);

// One dividend cell: its value when it is one the register keeps.
struct DividendReading {
    Dividend value;
    DividendNote note = DividendNote::Blank;
};
DividendReading parseDividend(QStringView text);

// A draw's date as the register stores it: noon of that day in local
// time, so that the day reads the same in any time zone within twelve
// hours and a clock change at midnight cannot move it. drawDateOf reads
// any stored stamp (whatever its time of day) back as its local day; a
// null date for kNoDateTime. `zone` is the system's time zone: a caller
// stamping many dates looks it up once (converting through the C
// library's local time would look at the zone's file for every date).
DateTime drawDateStamp(const QDate& date, const QTimeZone& zone = QTimeZone::systemTimeZone());
QDate drawDateOf(DateTime stamp, const QTimeZone& zone = QTimeZone::systemTimeZone());
