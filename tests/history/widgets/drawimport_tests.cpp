// SPDX-License-Identifier: GPL-3.0-or-later
#include "AwardDividends.h"
#include "AwardListModel.h"
#include "AwardTable.h"
#include "CsvWriter.h"
#include "DrawFileParser.h"
#include "DrawFileRead.h"
#include "DrawFixtures.h"
#include "DrawImport.h"
#include "DrawImportPlan.h"
#include "DrawImportText.h"
#include "DrawImportWriter.h"
#include "GridTable.h"
#include "RecordBuilders.h"
#include "TestSupport.h"
#include "orvelCursor.h"
#include "orvelDatabase.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <numeric>
#include <optional>
#include <random>
#include <thread>
#include <tuple>

#include <string>
#include <vector>

namespace {

// A file that cannot be opened is a non-fatal failure carrying its name. The function returns a
// value, so it cannot use a fatal ASSERT. The caller goes on with empty bytes and will normally
// fail again on what it expected to find in them.
QByteArray fixtureBytes(const char* name)
{
    QFile f(drawFixture(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// Register rows as planDrawImport takes them, with ids 1, 2, ...
std::vector<StoredAward> storedWithIds(const std::vector<Award>& draws)
{
    // The ids follow the order of the input: the first draw gets 1, the second 2. Tests that
    // expect updates name these ids, so reordering the input changes which id belongs to which
    // draw.
    std::vector<StoredAward> out;
    for (std::size_t i = 0; i < draws.size(); ++i)
        out.push_back({ static_cast<RecordId>(i + 1), draws[i] });
    return out;
}

// Strips the line number, the separate date and the dividend notes, so that a whole file can be
// compared with a list of draws in one EXPECT_EQ. The draw's own date stamp and dividends stay in
// the comparison, in the order of the file.
std::vector<Award> drawsOf(const DrawFile& file)
{
    std::vector<Award> out;
    for (const FileDraw& d : file.draws)
        out.push_back(d.draw);
    return out;
}

// ------------------------------------------------------------- layouts

struct LayoutCase {
    // Becomes the last part of the test's name through the lambda of the instantiation, so it must
    // be unique in the suite and hold letters and digits, with no spaces.
    const char* name;
    const char* file;
    DrawFileEncoding encoding;
    // Compared with the separator the parser worked out for itself; it is not handed to the
    // parser.
    char separator;
    bool header;
    std::vector<Award> draws;
    std::vector<int> lines;
    std::vector<QDate> dates; // empty: the layout carries none
};

// Takes its cases from the table below; a new layout needs a fixture file and one more entry
// there, and no new test body.
class DrawFileLayout : public ::testing::TestWithParam<LayoutCase> { };

// Runs one fixture through parseDrawFile and compares what was detected (encoding, separator,
// caption) as well as what was read, because a wrong guess about the form can still happen to
// yield some right draws.
TEST_P(DrawFileLayout, ReadsEveryDrawWithItsLineAndDate)
{
    const LayoutCase& c = GetParam();
    const DrawFile file = parseDrawFile(fixtureBytes(c.file));
    EXPECT_EQ(file.encoding, c.encoding);
    EXPECT_EQ(file.separator, QLatin1Char(c.separator));
    EXPECT_EQ(file.hasHeader, c.header);
    // The streamed text is evaluated only when the expectation fails, that is when there is at
    // least one error, so front() is not reached on an empty list.
    EXPECT_TRUE(file.errors.empty()) << drawLineErrorText(file.errors.front()).toStdString();
    // A line's date is stored with its draw.
    std::vector<Award> expected = c.draws;
    // Bounded by both lists: a case without dates leaves its draws undated, and a case with more
    // dates than draws does not write past the end.
    for (std::size_t i = 0; i < c.dates.size() && i < expected.size(); ++i)
        expected[i].drawDate = drawDateStamp(c.dates[i]);
    EXPECT_EQ(drawsOf(file), expected);
    // Lines and dates are gathered apart from the draws, since drawsOf drops them.
    std::vector<int> lines;
    std::vector<QDate> dates;
    for (const FileDraw& d : file.draws) {
        lines.push_back(d.line);
        // Invalid dates are left out, so that a layout without a date column gives an empty list
        // and matches the empty list of its case.
        if (d.date.isValid())
            dates.push_back(d.date);
    }
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(dates, c.dates);
}

// Each case becomes a test of its own, such as
// Fixtures/DrawFileLayout.ReadsEveryDrawWithItsLineAndDate/RegisterBig5. The year forms are joined
// as year times 1000 plus the number within the year: 24123 is draw 123 of year 24, and 25001 the
// first of year 25.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, DrawFileLayout,
    ::testing::Values(
        // What the register's "儲存" writes: Big5, caption line, "第 n 期",
        // numbers in picked order, a draw number held twice, both ends of the range.
        LayoutCase { "RegisterBig5",
                     "register_big5.csv",
                     DrawFileEncoding::Big5,
                     ',',
                     true,
                     { draw(1, 1, 2, 3, 4, 5, 6, 7), draw(12, 40, 3, 22, 9, 18, 31, 50),
                       draw(12, 5, 6, 7, 8, 9, 10, 11), draw(32767, 44, 45, 46, 47, 48, 49, 50) },
                     { 2, 3, 4, 5 },
                     {} },
        LayoutCase { "Utf8BomDashDates",
                     "utf8_bom_dash_dates.csv",
                     DrawFileEncoding::Utf8WithBom,
                     ',',
                     true,
                     { draw(101, 1, 9, 17, 25, 33, 41, 49), draw(102, 2, 10, 18, 26, 34, 42, 50) },
                     { 2, 3 },
                     { QDate(2024, 1, 2), QDate(2024, 1, 4) } },
        LayoutCase { "Big5SlashDates",
                     "big5_slash_dates.csv",
                     DrawFileEncoding::Big5,
                     ',',
                     true,
                     { draw(201, 3, 11, 19, 27, 35, 43, 1), draw(202, 4, 12, 20, 28, 36, 44, 2) },
                     { 2, 3 },
                     { QDate(2023, 12, 30), QDate(2023, 1, 2) } },
        LayoutCase { "SemicolonDayFirst",
                     "semicolon_day_first.csv",
                     DrawFileEncoding::Utf8,
                     ';',
                     false,
                     { draw(301, 5, 13, 21, 29, 37, 45, 3), draw(302, 6, 14, 22, 30, 38, 46, 4) },
                     { 1, 2 },
                     { QDate(2022, 12, 31), QDate(2023, 1, 1) } },
        // Tabs, year/number draw numbers, blank and separator-only lines,
        // trailing separators, quoted fields.
        LayoutCase { "TabYearNumbers",
                     "tab_year_numbers.txt",
                     DrawFileEncoding::Utf8,
                     '\t',
                     false,
                     { draw(24123, 7, 15, 23, 31, 39, 47, 5), draw(24124, 8, 16, 24, 32, 40, 48, 6),
                       draw(25001, 1, 2, 3, 4, 5, 6, 7) },
                     { 1, 3, 5 },
                     {} }),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------- faults

struct FaultCase {
    // Ends up in the test's name, so the same limits hold as for LayoutCase: unique, letters and
    // digits.
    const char* name;
    const char* file;
    DrawLineFault fault;
    // Its meaning depends on the fault: the count of fields found for FieldCount (7 in the first
    // case), the place of the number in the draw for the number faults (1 to 6, and 7 for the
    // special number), and 0 for faults of the draw number or the date.
    int detail;
    // For FieldCount this is the whole line, because no single field is to blame.
    const char* text; // the offending field as reported
    // Kept in the case rather than built from the other fields, so that the test also pins the
    // wording and does not repeat the logic of drawLineErrorText.
    const char* message; // the words the user reads
};

class DrawFileFault : public ::testing::TestWithParam<FaultCase> { };

// Each fixture: a caption, a good line, the bad line 3, another good line.
TEST_P(DrawFileFault, NamesTheLineAndReasonAndKeepsTheGoodLines)
{
    // One bad line must neither end the reading nor hide its neighbours, so both the error and the
    // draws around it are checked.
    const FaultCase& c = GetParam();
    const DrawFile file = parseDrawFile(fixtureBytes(c.file));
    // Fatal, because the next line takes front(), which is undefined on an empty list.
    ASSERT_EQ(file.errors.size(), 1u);
    const DrawLineError& e = file.errors.front();
    EXPECT_EQ(e.line, 3);
    EXPECT_EQ(e.fault, c.fault);
    EXPECT_EQ(e.detail, c.detail);
    EXPECT_EQ(e.text, QString::fromUtf8(c.text));
    EXPECT_EQ(drawLineErrorText(e), QString::fromUtf8(c.message));
    // Draw 5 stands before the bad line and draw 9 after it. Finding both shows that reading
    // resumed at the right place.
    EXPECT_EQ(
        drawsOf(file),
        (std::vector<Award> { draw(5, 10, 11, 12, 13, 14, 15, 16), draw(9, 20, 21, 22, 23, 24, 25, 26) }));
}

// The cases sit just past a limit where there is one. Seven fields are one short of a draw number,
// six numbers and a special number; 2147483648 is one above the largest draw number; 51 is one
// above the largest ball. A repeat is reported at its second appearance, here place 7.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, DrawFileFault,
    ::testing::Values(
        FaultCase { "FieldCount", "error_field_count.csv", DrawLineFault::FieldCount, 7, "1,1,2,3,4,5,6",
                    "第 3 行: 有 7 個欄位, 應為期數、(日期、) 六個號碼、特別號碼 (及七項派彩)" },
        FaultCase { "DrawNumber", "error_draw_number.csv", DrawLineFault::DrawNumberNotWhole, 0, "x1",
                    "第 3 行: 期數「x1」不是整數" },
        FaultCase { "DrawNumberRange", "error_draw_number_range.csv", DrawLineFault::DrawNumberRange, 0,
                    "2147483648", "第 3 行: 期數 2147483648 超出 1 至 2147483647" },
        FaultCase { "Date", "error_date.csv", DrawLineFault::DateInvalid, 0, "2023-02-30",
                    "第 3 行: 日期「2023-02-30」無效" },
        FaultCase { "NumberNotWhole", "error_number_not_whole.csv", DrawLineFault::NumberNotWhole, 3, "3.5",
                    "第 3 行: 第 3 個號碼「3.5」不是整數" },
        FaultCase { "NumberRange", "error_number_range.csv", DrawLineFault::NumberRange, 7, "51",
                    "第 3 行: 特別號碼 51 不在 1 至 50 之間" },
        FaultCase { "NumbersRepeated", "error_numbers_repeated.csv", DrawLineFault::NumbersRepeated, 7, "3",
                    "第 3 行: 號碼 3 重複" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DrawFileParser, EdgesOfTheRangesAndForms)
{
    const DrawFile file = parseDrawFile("1,1,2,3,4,5,50,49\n"
                                        "-32769,1,2,3,4,5,6,7\n"
                                        "12345678901234567890,1,2,3,4,5,6,7\n"
                                        "8,0,2,3,4,5,6,7\n"
                                        "9,+1,2,3,4,5,6,-7\n"
                                        "10,2024/02/29,1,2,3,4,5,6,7\n"
                                        "11,2023/02/29,1,2,3,4,5,6,7\n"
                                        "12,2024-02/01,1,2,3,4,5,6,7\n"
                                        "第 13 期,1,2,3,4,5,6,7\n"
                                        "第 期,1,2,3,4,5,6,7\n");
    // Fatal, since the checks below index the three draws.
    ASSERT_EQ(file.draws.size(), 3u);
    EXPECT_EQ(file.draws[0].draw, draw(1, 1, 2, 3, 4, 5, 50, 49));
    EXPECT_EQ(file.draws[1].date, QDate(2024, 2, 29));
    EXPECT_EQ(file.draws[2].draw.no, 13);
    // Pairs of line and fault in the order of the file, so that a missing error, an extra one or
    // one on the wrong line shows up in a single comparison.
    std::vector<std::pair<int, DrawLineFault>> faults;
    for (const DrawLineError& e : file.errors)
        faults.emplace_back(e.line, e.fault);
    EXPECT_EQ(faults,
              (std::vector<std::pair<int, DrawLineFault>> {
                  { 2, DrawLineFault::DrawNumberRange },
                  { 3, DrawLineFault::DrawNumberRange },
                  { 4, DrawLineFault::NumberRange },
                  { 5, DrawLineFault::NumberRange },
                  { 7, DrawLineFault::DateInvalid },
                  { 8, DrawLineFault::DateInvalid },
                  { 10, DrawLineFault::DrawNumberNotWhole },
              }));
}

// Draws are counted from 1, whatever form the number takes.
TEST(DrawFileParser, DrawNumbersArePositive)
{
    // One table serves accepted and refused fields alike; the value of no decides which branch of
    // the loop checks the case.
    struct Case {
        const char* field;
        int no; // 0: refused as out of range
    };
    // The large values guard against narrowing. 4294967297 is 2 to the 32nd plus 1 and would
    // become draw 1 if it were cut to 32 bits, and 2147483648 would turn negative in the same way.
    // The minus forms must be range faults, not unreadable text.
    const Case cases[] = { { "1", 1 },         { "2147483647", 2147483647 },
                           { "+7", 7 },        { "第 0 期", 0 },
                           { "0", 0 },         { "-0", 0 },
                           { "-5", 0 },        { "第 -5 期", 0 },
                           { "32768", 32768 }, { "2147483648", 0 },
                           { "4294967297", 0 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // The seven numbers are good in each case, so an error can come only from the draw number.
        const DrawFile file = parseDrawFile(QByteArray(c.field) + ",1,2,3,4,5,6,7\n");
        if (c.no > 0) {
            ASSERT_EQ(file.draws.size(), 1u);
            EXPECT_EQ(file.draws.front().draw.no, c.no);
            EXPECT_TRUE(file.errors.empty());
        } else {
            EXPECT_TRUE(file.draws.empty());
            ASSERT_EQ(file.errors.size(), 1u);
            EXPECT_EQ(file.errors.front().fault, DrawLineFault::DrawNumberRange);
            // The message repeats the field as it was written, words and sign included: "第 -5 期"
            // appears whole, not as -5.
            EXPECT_EQ(
                drawLineErrorText(file.errors.front()),
                QStringLiteral("第 1 行: 期數 %1 超出 1 至 2147483647").arg(QString::fromUtf8(c.field)));
        }
    }
}

TEST(DrawFileParser, ABadFirstLineIsReportedNotTakenForACaption)
{
    const DrawFile file = parseDrawFile("1x,1,2,3,4,5,6,7\r\n2,1,2,3,4,5,6,7\r\n");
    EXPECT_FALSE(file.hasHeader);
    ASSERT_EQ(file.errors.size(), 1u);
    EXPECT_EQ(file.errors.front().line, 1);
    EXPECT_EQ(file.draws.size(), 1u);
}

// No bytes at all, blank lines alone, and a caption with nothing below it. None of these is a line
// error: the parser returns neither draws nor errors, and it is for the import to tell the user
// that the file holds nothing.
TEST(DrawFileParser, EmptyAndCaptionOnlyFilesHoldNothing)
{
    for (const char* bytes : { "", "\r\n\r\n", "期數,第 1 個\r\n" }) {
        const DrawFile file = parseDrawFile(QByteArray(bytes));
        EXPECT_TRUE(file.draws.empty()) << bytes;
        EXPECT_TRUE(file.errors.empty()) << bytes;
    }
}

// ------------------------------------------------------------- the plan

// Each case: a file's draws (on lines 1, 2, ...) against the same register.
struct PlanCase {
    // Used for the test's name and, through PrintTo, for the value gtest prints with a failure.
    const char* name;
    std::vector<Award> file;
    // Lines of the file, counted from 1, and not draw numbers, because several lines may carry the
    // same draw number.
    std::vector<int> added; // lines
    // Lines whose draw the register already holds. Together with added, duplicates and conflicts
    // it must add up to the number of lines in the file.
    int existing;
    // Further copies of a draw within the file itself; the first copy is counted under one of the
    // other headings.
    int duplicates;
    std::vector<std::pair<int, int>> conflicts; // line, other line (0: the register)
};

// gtest finds this overload by the argument's type and so prints the case's name. It has to stay
// in the same namespace as PlanCase; otherwise gtest falls back to its own way of printing the
// value.
void PrintTo(const PlanCase& c, std::ostream* os)
{
    *os << c.name;
}

// Needs no database: the plan is worked out from two lists in memory, so these cases cover the
// sorting of lines without any writing.
class DrawImportPlanCase : public ::testing::TestWithParam<PlanCase> { };

// Checks the plan from both sides: each heading against the case, and the total against the number
// of lines, so that a line counted twice or lost is noticed even where the single counts look
// right.
TEST_P(DrawImportPlanCase, SortsEveryLineOnce)
{
    // Draw 2 is held twice with different numbers, as a register may have it. A line that matches
    // either of the two counts as stored, not as a conflict with the other.
    const std::vector<Award> stored { draw(1, 1, 2, 3, 4, 5, 6, 7), draw(2, 10, 11, 12, 13, 14, 15, 16),
                                      draw(2, 20, 21, 22, 23, 24, 25, 26) };
    const std::vector<StoredAward> withIds = storedWithIds(stored);
    const PlanCase& c = GetParam();
    DrawFile file;
    // The lines are numbered from 1 to match the cases, and the date is left invalid, so no case
    // here turns into an update.
    for (std::size_t i = 0; i < c.file.size(); ++i)
        file.draws.push_back({ static_cast<int>(i) + 1, c.file[i], {} });
    // An error on a line outside the case. It must pass through into the plan's errors but not be
    // counted among the draws.
    file.errors = { { 99, DrawLineFault::NumberRange, 1, QStringLiteral("0") } };
    const DrawImportPlan plan = planDrawImport(file, withIds);

    std::vector<int> added;
    for (const FileDraw& d : plan.toAdd)
        added.push_back(d.line);
    EXPECT_EQ(added, c.added);
    EXPECT_EQ(plan.existing, c.existing);
    EXPECT_EQ(plan.duplicates, c.duplicates);
    std::vector<std::pair<int, int>> conflicts;
    // The indices below turn a line number back into a place in the case's list, hence the minus
    // 1. An otherLine of 0 means the other side is the register.
    for (const DrawConflict& k : plan.conflicts) {
        conflicts.emplace_back(k.line, k.otherLine);
        EXPECT_EQ(k.fromFile, c.file[static_cast<std::size_t>(k.line - 1)]);
        // What it contradicts: the first stored draw of that number, or the other line's draw.
        EXPECT_EQ(k.stored,
                  k.otherLine == 0 ? *std::find_if(stored.begin(), stored.end(),
                                                   [&k](const Award& a) { return a.no == k.fromFile.no; })
                                   : c.file[static_cast<std::size_t>(k.otherLine - 1)]);
    }
    EXPECT_EQ(conflicts, c.conflicts);
    EXPECT_EQ(plan.drawCount(), static_cast<int>(c.file.size()));
    EXPECT_EQ(plan.errors.size(), 1u);
    EXPECT_EQ(plan.storedBefore, stored.size());
    // Existing, duplicate and conflicting lines do not make the register grow; just the added ones
    // do.
    EXPECT_EQ(plan.storedAfter(), stored.size() + c.added.size());
}

// Three versions of one draw number: the second differs from the first in the special number
// alone, the third in all seven numbers.
const Award kA = draw(500, 1, 2, 3, 4, 5, 6, 7);
const Award kB = draw(500, 1, 2, 3, 4, 5, 6, 8);
const Award kC = draw(500, 11, 12, 13, 14, 15, 16, 17);

INSTANTIATE_TEST_SUITE_P(
    Cases, DrawImportPlanCase,
    ::testing::Values(
        PlanCase { "StoredWithTheNumbersInOtherOrder", { draw(1, 6, 5, 4, 3, 2, 1, 7) }, {}, 1, 0, {} },
        PlanCase { "StoredWithAnotherSpecial", { draw(1, 1, 2, 3, 4, 5, 6, 8) }, {}, 0, 0, { { 1, 0 } } },
        PlanCase { "TheSecondOfTwoStored", { draw(2, 20, 21, 22, 23, 24, 25, 26) }, {}, 1, 0, {} },
        PlanCase { "New", { kA, draw(501, 1, 2, 3, 4, 5, 6, 7) }, { 1, 2 }, 0, 0, {} },
        PlanCase { "IdenticalLinesCountOnce", { kA, draw(500, 6, 5, 4, 3, 2, 1, 7), kA }, { 1 }, 0, 2, {} },
        PlanCase { "DifferentLinesForOneDraw",
                   { kA, draw(501, 1, 2, 3, 4, 5, 6, 7), kB },
                   { 2 },
                   0,
                   0,
                   { { 1, 3 }, { 3, 1 } } },
        PlanCase { "ThreeVariantsAndACopy", { kA, kB, kA, kC }, {}, 0, 1, { { 1, 2 }, { 2, 1 }, { 4, 1 } } },
        PlanCase { "AStoredDrawTwice",
                   { draw(1, 1, 2, 3, 4, 5, 6, 7), draw(1, 1, 2, 3, 4, 5, 6, 7) },
                   {},
                   1,
                   1,
                   {} },
        PlanCase { "AStoredNumberStoredAndOtherwise",
                   { draw(1, 1, 2, 3, 4, 5, 6, 7), draw(1, 1, 2, 3, 4, 5, 6, 9) },
                   {},
                   1,
                   0,
                   { { 2, 0 } } },
        // The register's own file, a number it holds twice included, into the register it came from.
        PlanCase { "BothDrawsOfANumberStoredTwice",
                   { draw(2, 10, 11, 12, 13, 14, 15, 16), draw(2, 20, 21, 22, 23, 24, 25, 26) },
                   {},
                   2,
                   0,
                   {} }),
    [](const auto& info) { return std::string(info.param.name); });

// Builds plans by hand, with counts that no small fixture would give, to pin the wording, the
// thousands separators and the point at which long lists are cut short.
TEST(DrawImportText, TheQuestionInItsWordsAndWithFaultsListed)
{
    DrawImportPlan plan;
    // Default draws are enough here, because the question uses the length of this list and not its
    // contents.
    plan.toAdd.resize(3045);
    plan.existing = 70;
    plan.conflicts.resize(0);
    // 3,045 new and 70 stored make the 3,115. With neither faults nor conflicts to list, the
    // counts and the question stay on one line, and duplicates are not mentioned while there are
    // none.
    EXPECT_EQ(
        drawImportQuestion(plan),
        QStringLiteral("共 3,115 期: 新增 3,045 期, 已存在 70 期 (略過), 衝突 0 期, 錯誤 0 行. 匯入嗎?"));

    // The other line is left at its default of 0, so the text speaks of the stored draw and not of
    // another line of the file.
    plan.conflicts.resize(5, DrawConflict { 40, draw(7, 1, 2, 3, 4, 5, 6, 7), draw(7, 1, 2, 3, 4, 5, 6, 8) });
    for (int i = 0; i < 7; ++i)
        plan.errors.push_back({ 10 + i, DrawLineFault::NumberRange, 2, QStringLiteral("99") });
    const QStringList lines = drawImportQuestion(plan).split(QLatin1Char('\n'));
    // The five conflicts raise the total from 3,115 to 3,120, while the seven bad lines are
    // counted apart, as lines and not as draws.
    EXPECT_EQ(lines.value(0),
              QStringLiteral("共 3,120 期: 新增 3,045 期, 已存在 70 期 (略過), 衝突 5 期, 錯誤 7 行."));
    EXPECT_EQ(lines.value(1), QStringLiteral("第 10 行: 第 2 個號碼 99 不在 1 至 50 之間"));
    // The fifth and last error shown. Seven errors give five lines of text and then a line for the
    // remaining two.
    EXPECT_EQ(lines.value(5), QStringLiteral("第 14 行: 第 2 個號碼 99 不在 1 至 50 之間"));
    EXPECT_EQ(lines.value(6), QStringLiteral("(另有 2 行錯誤)"));
    EXPECT_EQ(lines.value(7),
              QStringLiteral(
                  "第 40 行: 第 7 期 1, 2, 3, 4, 5, 6 -- 7 與已存的 1, 2, 3, 4, 5, 6 -- 8 不同 (不匯入)"));
    EXPECT_EQ(lines.value(10), QStringLiteral("(另有 2 期衝突)"));
    // This form of the question appears because there are errors. Conflicts alone keep the plain
    // question, as the last plan of this test shows.
    EXPECT_EQ(lines.value(11), QStringLiteral("只匯入正確的 3,045 期, 匯入嗎?"));

    // With nothing to add and nothing to update, the text ends in a statement instead of a
    // question.
    plan.toAdd.clear();
    EXPECT_TRUE(drawImportQuestion(plan).endsWith(QStringLiteral("\n沒有新的期數可匯入.")));

    // Copies within the file are counted apart; a line contradicting another is named with it.
    DrawImportPlan inFile;
    inFile.toAdd.resize(1);
    inFile.duplicates = 1;
    inFile.conflicts = { { 2, draw(500, 1, 2, 3, 4, 5, 6, 8), draw(500, 1, 2, 3, 4, 5, 6, 7), 1 } };
    EXPECT_EQ(drawImportQuestion(inFile),
              QStringLiteral(
                  "共 3 期: 新增 1 期, 已存在 0 期 (略過), 重複 1 期 (略過), 衝突 1 期, 錯誤 0 行.\n"
                  "第 2 行: 第 500 期 1, 2, 3, 4, 5, 6 -- 8 與第 1 行的 1, 2, 3, 4, 5, 6 -- 7 不同 (不匯入)\n"
                  "匯入嗎?"));
}

// ------------------------------------------------------------- writing

class DrawImportStore : public TempFolderTest {
protected:
    // The base class goes first, because it prepares the folder in which the database file is
    // created by the next call.
    void SetUp() override
    {
        TempFolderTest::SetUp();
        ASSERT_TRUE(db.open("Pelorin"));
    }
    // Reads the table anew at each call, so a comparison sees what the database holds now and not
    // a list kept from earlier.
    std::vector<Award> stored() { return AwardTable(db).loadAll(); }
    // Draws with consecutive numbers that differ in the special number. It runs from 7 to 50 and
    // so never meets the fixed 1 to 6: draw 700 gives 700 % 44 = 40 and a special number of 47.
    static std::vector<Award> numbered(int from, int count)
    {
        std::vector<Award> out;
        for (int i = 0; i < count; ++i)
            out.push_back(draw(from + i, 1, 2, 3, 4, 5, 6, 1 + (from + i) % 44 + 6));
        return out;
    }
    // Open from SetUp on. Tests that want to see what really reached the file close it and open it
    // again under the same name.
    orvelDatabase db;
};

// 1,200 draws are more than two batches of 500, so the test covers full batches as well as a
// shorter last one.
TEST_F(DrawImportStore, WritesEveryDrawAndCommits)
{
    const auto draws = numbered(1, 1200);
    std::vector<std::size_t> seen;
    // The callback receives the running total after each batch, not the size of the batch, and its
    // return value decides whether the writing goes on.
    EXPECT_TRUE(writeImportedDraws(db, draws, {}, [&seen](std::size_t n) {
        seen.push_back(n);
        return true;
    }));
    EXPECT_FALSE(db.inTransaction());
    // Two full batches and then the remaining 200; the last call carries the complete count.
    EXPECT_EQ(seen, (std::vector<std::size_t> { 500, 1000, 1200 }));
    // Closing and opening again shows that the draws were committed, since an open connection
    // would also see rows of its own that were not.
    db.close();
    ASSERT_TRUE(db.open("Pelorin"));
    EXPECT_EQ(stored(), draws);
}

// All draws of an import share one transaction. Both ways of ending it early, by the callback and
// by an error, must also take back the batches already written.
TEST_F(DrawImportStore, AbandonedOrFailedBatchLeavesNothingButWhatWasThere)
{
    // Something must be in the table beforehand, committed; otherwise a rollback could not be told
    // from a table that was emptied.
    insert(db, draw(7, 1, 2, 3, 4, 5, 6, 7));
    db.commit();
    const auto before = stored();

    // The callback agrees at 500 and declines at 1,000. The writer then returns false rather than
    // throwing, and the first thousand rows are gone again.
    EXPECT_FALSE(writeImportedDraws(db, numbered(100, 1200), {}, [](std::size_t n) { return n < 1000; }));
    EXPECT_EQ(stored(), before);

    // A failure after the first batch is already in the table.
    db.forRead().exec("CREATE TRIGGER refuse BEFORE INSERT ON Award WHEN NEW.no = 700 "
                      "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // Draw 700 is the 601st of those starting at 100, so the trigger strikes in the second batch.
    // Unlike a cancel, a failure leaves by exception.
    EXPECT_THROW(writeImportedDraws(db, numbered(100, 1200)), std::exception);
    // A transaction left open here would swallow the next writes or make them fail, so its end is
    // checked apart from the contents.
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(stored(), before);
}

// ------------------------------------------------------------- the whole import

class DrawImportFlow : public DrawImportStore {
protected:
    // "draws.csv" in the test's folder, holding `bytes`.
    static QString drawFile(const QByteArray& bytes)
    {
        // The name is relative, and fileName() gives it back as written. That is why the notices
        // below can speak of plain "draws.csv".
        QFile file(QStringLiteral("draws.csv"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The file is closed, and so flushed, when the object is destroyed at the end of the
        // function, before the caller hands the name to the import.
        file.write(bytes);
        return file.fileName();
    }
};

// The register's own file, a draw number it holds twice with different
// numbers included: into an empty register, that number cannot be told.
TEST_F(DrawImportFlow, TheRegistersOwnFileImportsIntoAnEmptyRegisterButANumberGivenTwice)
{
    const QString twice = QStringLiteral(
        "第 3 行: 第 12 期 40, 3, 22, 9, 18, 31 -- 50 與第 4 行的 5, 6, 7, 8, 9, 10 -- 11 不同 (不匯入)\n"
        "第 4 行: 第 12 期 5, 6, 7, 8, 9, 10 -- 11 與第 3 行的 40, 3, 22, 9, 18, 31 -- 50 不同 (不匯入)\n");
    QString question;
    // The answer has to be arranged before the import is called: the question is modal, and the
    // import returns only once it is answered.
    answerYesNo(Qt::Key_Y, &question);
    // The return value is the number of draws written, here the two left after draw 12 is set
    // aside.
    EXPECT_EQ(importDrawFile(nullptr, db, drawFixture("register_big5.csv")), 2);
    EXPECT_EQ(question,
              QStringLiteral("共 4 期: 新增 2 期, 已存在 0 期 (略過), 衝突 2 期, 錯誤 0 行.\n") + twice
                  + QStringLiteral("匯入嗎?"));
    // Neither version of draw 12 is stored; the import does not choose between them.
    EXPECT_EQ(stored(),
              (std::vector<Award> { draw(1, 1, 2, 3, 4, 5, 6, 7), draw(32767, 44, 45, 46, 47, 48, 49, 50) }));
    EXPECT_FALSE(db.inTransaction());

    // Again: everything else is there already, so there is nothing to ask.
    answerNextModal([&question](QWidget* dialog) {
        // The text is taken before the key is pressed, as the dialog closes on it. The hidden No
        // button shows that this is a notice and not a question.
        question = dialog->findChild<QLabel*>(QStringLiteral("msg"))->text();
        EXPECT_FALSE(dialog->findChild<QPushButton*>(QStringLiteral("NoButton"))->isVisible());
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    EXPECT_EQ(importDrawFile(nullptr, db, drawFixture("register_big5.csv")), 0);
    // The conflict returns unchanged, because the first import stored neither version. The other
    // two lines have moved from new to stored.
    EXPECT_EQ(question,
              QStringLiteral("共 4 期: 新增 0 期, 已存在 2 期 (略過), 衝突 2 期, 錯誤 0 行.\n") + twice
                  + QStringLiteral("沒有新的期數可匯入."));
    EXPECT_EQ(stored().size(), 2u);
}

// The register's saved file, written by the same model and writer as "儲存".
QByteArray registerFile(orvelDatabase& db)
{
    // The path of the saved file goes from the table through the list's model to the CSV writer,
    // so the round trip below also covers the captions and the column order that the parser must
    // understand.
    AwardListModel model;
    model.setDraws(AwardTable(db).loadByNo());
    const ModelGridTable table(model, AwardListModel::ColumnCount);
    // The bytes are complete before the model and the table over it are destroyed at the end of
    // the function.
    return csvBytes(CsvContent { table, {}, false });
}

TEST_F(DrawImportFlow, ASavedRegisterRoundTrips)
{
    // Numbers in picked order, draw numbers out of order, both ends of the range.
    std::mt19937 rng(5);
    // The values 2 to 32766, shuffled. The ends 1 and 32767 are put in by hand afterwards: they
    // lie outside this run, so the numbers stay distinct, and among the first 300 they are sure to
    // be used.
    std::vector<int> drawNumbers(32765);
    std::iota(drawNumbers.begin(), drawNumbers.end(), 2);
    std::shuffle(drawNumbers.begin(), drawNumbers.end(), rng);
    drawNumbers[0] = 1;
    drawNumbers[1] = 32767;
    std::vector<Award> source;
    // A shuffle only rearranges 1 to 50, so its first seven entries are distinct and make a valid
    // draw in random picked order.
    std::vector<int> pool(50);
    for (int i = 0; i < 300; ++i) {
        std::iota(pool.begin(), pool.end(), 1);
        std::shuffle(pool.begin(), pool.end(), rng);
        source.push_back(draw(drawNumbers[static_cast<std::size_t>(i)], pool[0], pool[1], pool[2], pool[3],
                              pool[4], pool[5], pool[6]));
    }
    // Inserted in shuffled order, so the round trip cannot succeed merely because the draws were
    // typed in by ascending number.
    for (const Award& a : source)
        insert(db, a);
    db.commit();
    // Taken from the register, not from the source list, so that both sides of the last comparison
    // come from the same query in the same order.
    const std::vector<Award> saved = stored();

    QFile file(QStringLiteral("register.csv"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(registerFile(db));
    // Flushes the file. The import opens it by name, and bytes still in the buffer would be
    // missing.
    file.close();

    // The database must be closed before its file is removed. Opening the same name again then
    // gives an empty register, and what is found later can have come only from the CSV file.
    db.close();
    std::filesystem::remove(folder() / "Pelorin.mem");
    ASSERT_TRUE(db.open("Pelorin"));
    answerYesNo(Qt::Key_Y);
    // All 300 are new in the empty register: a draw refused, merged or taken for a conflict on the
    // way would lower this number.
    EXPECT_EQ(importDrawFile(nullptr, db, QStringLiteral("register.csv")), 300);
    EXPECT_EQ(stored(), saved);
}

// The fixture has two good draws around one bad line, which makes the user's choice visible:
// either nothing is written or just the good two are.
TEST_F(DrawImportFlow, ABadLineImportsNothingUnlessTheUserChooses)
{
    QString question;
    answerYesNo(Qt::Key_Return, &question); // Enter answers no
    EXPECT_EQ(importDrawFile(nullptr, db, drawFixture("error_number_range.csv")), 0);
    // Because there is an error, the question names the number of good draws that would be
    // imported.
    EXPECT_EQ(question,
              QStringLiteral("共 2 期: 新增 2 期, 已存在 0 期 (略過), 衝突 0 期, 錯誤 1 行.\n"
                             "第 3 行: 特別號碼 51 不在 1 至 50 之間\n"
                             "只匯入正確的 2 期, 匯入嗎?"));
    EXPECT_TRUE(stored().empty());

    // F4 is a second key for yes, beside the Y that other tests use.
    answerYesNo(Qt::Key_F4);
    EXPECT_EQ(importDrawFile(nullptr, db, drawFixture("error_number_range.csv")), 2);
    EXPECT_EQ(
        stored(),
        (std::vector<Award> { draw(5, 10, 11, 12, 13, 14, 15, 16), draw(9, 20, 21, 22, 23, 24, 25, 26) }));
}

// A stored draw that lacks the file's date gains it (an update); nothing
// else of it changes, and a conflicting draw keeps all of its own.
TEST_F(DrawImportFlow, DuplicatesAreSkippedAndConflictsReportedNotImported)
{
    // The same six numbers and the same special number make the same draw, whatever their order.
    // It lacks the date that the file gives.
    insert(db, draw(101, 41, 33, 25, 17, 9, 1, 49)); // same draw, other order
    insert(db, draw(102, 2, 10, 18, 26, 34, 42, 1)); // same number, other special
    db.commit();
    QString question;
    answerYesNo(Qt::Key_Y, &question);
    // An update counts in the return value just as a new draw does: nothing is added here and the
    // result is still 1.
    EXPECT_EQ(importDrawFile(nullptr, db, drawFixture("utf8_bom_dash_dates.csv")), 1);
    EXPECT_TRUE(question.startsWith(QStringLiteral("共 2 期: 新增 0 期, 更新 1 期 (補上日期或派彩), 已存在 0 "
                                                   "期 (略過), 衝突 1 期, 錯誤 0 行.\n第 3 行: 第 102 期")))
        << question.toStdString();
    // The expected draw keeps the order in which the register had its numbers, not that of the
    // file; the date is the one thing added. Draw 102 gains no date, although its line in the file
    // has one.
    Award dated = draw(101, 41, 33, 25, 17, 9, 1, 49);
    dated.drawDate = drawDateStamp(QDate(2024, 1, 2));
    EXPECT_EQ(stored(), (std::vector<Award> { dated, draw(102, 2, 10, 18, 26, 34, 42, 1) }));

    // Again: the date is there now.
    answerYesNo(Qt::Key_Return, &question);
    // Draw 101 now has its date, so the same line is counted as stored and nothing is left to
    // write.
    EXPECT_EQ(importDrawFile(nullptr, db, drawFixture("utf8_bom_dash_dates.csv")), 0);
    EXPECT_TRUE(question.startsWith(
        QStringLiteral("共 2 期: 新增 0 期, 已存在 1 期 (略過), 衝突 1 期, 錯誤 0 行.\n")))
        << question.toStdString();
}

TEST_F(DrawImportFlow, LinesOfTheFileAreCheckedAgainstEachOther)
{
    QFile file(QStringLiteral("draws.csv"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("500,1,2,3,4,5,6,7\n"
               "501,8,9,10,11,12,13,14\n"
               "500,1,2,3,4,5,6,8\n"
               "501,13,12,11,10,9,8,14\n");
    file.close();
    QString question;
    answerYesNo(Qt::Key_Y, &question);
    EXPECT_EQ(importDrawFile(nullptr, db, QStringLiteral("draws.csv")), 1) << question.toStdString();
    EXPECT_EQ(question,
              QStringLiteral(
                  "共 4 期: 新增 1 期, 已存在 0 期 (略過), 重複 1 期 (略過), 衝突 2 期, 錯誤 0 行.\n"
                  "第 1 行: 第 500 期 1, 2, 3, 4, 5, 6 -- 7 與第 3 行的 1, 2, 3, 4, 5, 6 -- 8 不同 (不匯入)\n"
                  "第 3 行: 第 500 期 1, 2, 3, 4, 5, 6 -- 8 與第 1 行的 1, 2, 3, 4, 5, 6 -- 7 不同 (不匯入)\n"
                  "匯入嗎?"));
    // Of the two copies the first line is the one stored, with the numbers in its order.
    EXPECT_EQ(stored(), (std::vector<Award> { draw(501, 8, 9, 10, 11, 12, 13, 14) }));
}

// The register stops at kMaxRegisterDraws: an import that would take it
// beyond stores nothing; one that fills it to the last place goes ahead.
TEST_F(DrawImportFlow, AnImportBeyondTheRegistersLimitStoresNothing)
{
    // Leaves exactly one free place: two more draws would make 100,001 and are refused, and one
    // makes 100,000 and is taken.
    storeManyDraws(db, kMaxRegisterDraws - 1);
    QFile file(QStringLiteral("draws.csv"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("32001,1,2,3,4,5,6,8\n32002,1,2,3,4,5,6,8\n");
    file.close();
    QString notice;
    // The returned flag tells whether a dialog came up at all. Without it, an import that silently
    // wrote nothing would look the same as one that told the user why.
    auto shown = answerYesNo(Qt::Key_Return, &notice);
    EXPECT_EQ(importDrawFile(nullptr, db, QStringLiteral("draws.csv")), 0);
    EXPECT_TRUE(*shown);
    EXPECT_EQ(
        notice,
        QStringLiteral("匯入 2 期後過往中獎號碼將有 100,001 期, 超過上限 100,000 期. 沒有匯入任何一期."));
    // The limit is applied to the import as a whole: the first draw would still have fitted but is
    // not stored either.
    EXPECT_EQ(AwardTable(db).count(), kMaxRegisterDraws - 1);

    // Truncated, so that the second line of the earlier contents does not remain behind the
    // shorter text.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("32001,1,2,3,4,5,6,8\n");
    file.close();
    // Both the flag and the text are needed anew, as an answer is arranged for one dialog at a
    // time.
    shown = answerYesNo(Qt::Key_Y, &notice);
    EXPECT_EQ(importDrawFile(nullptr, db, QStringLiteral("draws.csv")), 1);
    EXPECT_TRUE(notice.endsWith(QStringLiteral("匯入嗎?"))) << notice.toStdString();
    EXPECT_EQ(AwardTable(db).count(), kMaxRegisterDraws);
}

// A file that cannot be opened and one with nothing in it both write nothing, but the user is
// given a different reason for each.
TEST_F(DrawImportFlow, AFileThatCannotBeReadOrHoldsNoDrawIsSaidSo)
{
    QString notice;
    answerYesNo(Qt::Key_Return, &notice);
    EXPECT_EQ(importDrawFile(nullptr, db, QStringLiteral("missing.csv")), 0);
    // Just the beginning is compared; the rest of the notice is left open.
    EXPECT_TRUE(notice.startsWith(QStringLiteral("無法開啟檔案 missing.csv"))) << notice.toStdString();

    QFile empty(QStringLiteral("empty.csv"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    answerYesNo(Qt::Key_Return, &notice);
    EXPECT_EQ(importDrawFile(nullptr, db, QStringLiteral("empty.csv")), 0);
    // An empty file can be read, so it is not reported as a failure to open.
    EXPECT_EQ(notice, QStringLiteral("檔案 empty.csv 中沒有開獎資料."));
}

// Before the change the caption below was read by position: its special
// number became the draw number and the question offered to import it.
TEST_F(DrawImportFlow, ACaptionNotUnderstoodRefusesTheFileNamingWhatItCouldNotRead)
{
    // The caption has eight unknown names and the notice lists the first five. Of the six winning
    // numbers the first alone is named as missing.
    const QString path = drawFile("Zusatzzahl,Ziehung,Z1,Z2,Z3,Z4,Z5,Z6\n7,101,1,2,3,4,5,6\n");
    QString notice;
    const auto shown = answerYesNo(Qt::Key_Y, &notice);
    EXPECT_EQ(importDrawFile(nullptr, db, path), 0);
    EXPECT_TRUE(*shown);
    EXPECT_EQ(notice,
              QStringLiteral("檔案 draws.csv 第 1 行的欄名看不懂: 找不到期數、第 1 個號碼、特別號碼的欄位; "
                             "不認得的欄名「Zusatzzahl」、「Ziehung」、「Z1」、「Z2」、「Z3」. "
                             "沒有匯入任何一期."));
    // The line under the caption would pass for a draw if it were read by position, so the empty
    // register is the real proof of the refusal.
    EXPECT_TRUE(stored().empty());
}

// A file of more draws than the register can ever hold is refused once the
// one beyond is read, not after every line was held.
TEST_F(DrawImportFlow, AFileOfMoreDrawsThanTheRegisterHoldsIsRefused)
{
    // Built in memory: one line more than the limit, with the draw numbers 1 to 100,001. They must
    // differ, or the lines would be copies of each other; the seven numbers may repeat from draw
    // to draw.
    QByteArray bytes;
    for (std::size_t i = 1; i <= kMaxRegisterDraws + 1; ++i)
        bytes += QByteArray::number(static_cast<qulonglong>(i)) + ",1,2,3,4,5,6,7\n";
    const QString path = drawFile(bytes);
    QString notice;
    answerYesNo(Qt::Key_Y, &notice);
    EXPECT_EQ(importDrawFile(nullptr, db, path), 0);
    // The wording differs from that for a full register: here the file alone is beyond the limit,
    // whatever is stored.
    EXPECT_EQ(
        notice,
        QStringLiteral("檔案 draws.csv 中的開獎資料超過過往中獎號碼的上限 100,000 期. 沒有匯入任何一期."));
    EXPECT_TRUE(stored().empty());
}

// The file is read off the window's thread: held in the middle of the
// reading, the window's event loop goes on, the progress dialog comes up
// with its cancel button, and cancelling writes nothing.
TEST_F(DrawImportFlow, ReadingAFileKeepsTheWindowAnsweringAndCancelWritesNothing)
{
    // A committed draw that must still be there alone after the cancelled import.
    insert(db, draw(1, 1, 2, 3, 4, 5, 6, 7));
    db.commit();
    const auto before = stored();
    const QString path = drawFile("2,8,9,10,11,12,13,14\n3,15,16,17,18,19,20,21\n");

    // Serves as parent of the import's dialogs, so that the progress dialog can be found below it
    // by its object name.
    QWidget window;
    window.resize(400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // The reading waits here until the test lets it go (or five seconds in
    // all pass, so that a reading on the window's own thread fails the test,
    // not hangs it).
    std::atomic<bool> release = false;
    // Counts the calls of the hook, to prove at the end that the reading really passed through it.
    std::atomic<int> held = 0;
    // True just while the hook is waiting; it lets the timer count those ticks that fall into the
    // time of the held reading.
    std::atomic<bool> holding = false;
    // Worked out once and shared by all calls of the hook: the five seconds cover the whole
    // reading and do not start again at each call.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Runs in the middle of the reading, on whatever thread does the reading. On the window's own
    // thread it would block the event loop, no tick would be counted while it held, and the
    // expectations at the end would fail.
    const auto hold = [&release, &held, &holding, until] {
        ++held;
        holding = true;
        while (!release && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        holding = false;
    };

    // Plain integers are enough for the counters: the timer's slot and the test body both run on
    // the window's thread. What the hook shares with them is atomic.
    int ticks = 0; // the window's event loop at work while the reading is held
    int ticksWithDialog = 0;
    bool sawDialog = false;
    QString cancelText;
    QString notice;
    std::shared_ptr<bool> noticeShown;
    QTimer watch;
    watch.setInterval(10);
    // Longer than the hook's five seconds, so the fallback comes into play only after a held
    // reading has been let go by itself.
    const QDeadlineTimer giveUp(7000);
    // The slot acts as the user during the import. It runs from the event loop that is kept going
    // while importDrawFile has not yet returned.
    QObject::connect(&watch, &QTimer::timeout, &window, [&] {
        if (holding)
            ++ticks;
        auto* progress = window.findChild<QProgressDialog*>(QStringLiteral("importReadProgress"));
        // The counter rises only while the dialog is visible, because the conditions before it are
        // tested first. Comparing for equality with 10 lets the cancel branch run once, after the
        // dialog has been up for ten ticks.
        if (progress && progress->isVisible() && ++ticksWithDialog == 10) {
            // The loop went on with the dialog up; now cancel.
            sawDialog = true;
            auto* cancel = progress->findChild<QPushButton*>();
            // In a lambda a fatal failure returns from the lambda alone; the test goes on and the
            // fallback can still end the import.
            ASSERT_TRUE(cancel);
            cancelText = cancel->text();
            // Arranged before the click, since the notice about the cancelled import may come up
            // as soon as the click is handled.
            noticeShown = answerYesNo(Qt::Key_Return, &notice);
            cancel->click();
            // Comes after the click, so that the cancel request finds the reading still held and
            // not finished.
            release = true;
            watch.stop();
        } else if (giveUp.hasExpired()) {
            // No dialog came: let the import end, saying no to what it asks.
            release = true;
            // An import that went on without a progress dialog may now be asking its question.
            // Without an answer it would not return, and the test would hang instead of failing.
            if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != progress)
                QTest::keyClick(modal, Qt::Key_Escape);
        }
    });
    watch.start();
    // Blocks until the import has ended. All the interplay above happens inside this call.
    const int written = importDrawFile(&window, db, path, hold);
    // Stopped in case neither branch did it, so that no later tick touches the test's state.
    watch.stop();
    release = true;

    // Guards against a test that passes because the hook was never called.
    EXPECT_GT(held.load(), 0);
    EXPECT_TRUE(sawDialog) << "no progress dialog while the reading was held; the window's loop ran " << ticks
                           << " times meanwhile";
    // Ten ticks while the reading was held show that the window's event loop kept running in the
    // meantime.
    EXPECT_GE(ticks, 10);
    EXPECT_EQ(cancelText, QStringLiteral("取消"));
    EXPECT_EQ(written, 0);
    // The pointer is empty if the cancel branch was never reached, so it is tested before it is
    // followed.
    ASSERT_TRUE(noticeShown && *noticeShown);
    EXPECT_EQ(notice, QStringLiteral("已取消匯入, 沒有寫入任何一期."));
    EXPECT_EQ(stored(), before);
    EXPECT_FALSE(db.inTransaction());
}

// A write that fails halfway through the import (after the first batch is
// in the table): the user reads the program's words for the failure, not
// SQLite's, nothing of the file stays, and a damaged file stops every
// further write, as after any failed handler.
TEST_F(DrawImportFlow, AFailedWriteStoresNothingAndIsToldInTheProgramsWords)
{
    // One way for SQLite to fail, and what should come of it for the user and for the database.
    struct FailureCase {
        const char* name;
        // An SQLite result code, raised from inside the insert by the function registered below.
        int code;
        // Follows a first line that is the same for all failures.
        QString reason;
        // Whether the database must refuse further writes afterwards. A full disk may have room
        // again later; a damaged file must not be written to any more.
        bool writesStopped;
    };
    // A damaged file last: it leaves the database refusing writes.
    const FailureCase cases[] = {
        { "disk full", SQLITE_FULL, QStringLiteral("磁碟已滿, 資料未能寫入."), false },
        { "damaged", SQLITE_CORRUPT,
          QStringLiteral("資料庫檔案已損壞, 程式已停止寫入資料庫. 請關閉系統並從備份修復."), true },
    };
    insert(db, draw(7, 1, 2, 3, 4, 5, 6, 7));
    db.commit();
    const auto before = stored();
    QByteArray lines;
    // 1,200 lines for the draws 100 to 1299. The special number runs from 7 to 50, clear of the
    // fixed 1 to 6.
    for (int no = 100; no < 1300; ++no)
        lines += QByteArray::number(no) + ",1,2,3,4,5,6," + QByteArray::number(7 + no % 44) + "\n";
    const QString path = drawFile(lines);
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);

        // The 601st new draw fails the way the file or the disk would.
        sqlite3* handle = db.forRead().getHandle();
        // Static because SQLite takes a plain function pointer, and a lambda converts to one only
        // if it captures nothing.
        static int failWith = 0;
        // Set by assignment in each pass: the initial value of a static is applied once, and the
        // second case would otherwise keep the first one's code.
        failWith = c.code;
        // Registering the same name again in the second pass replaces the function on that
        // connection.
        ASSERT_EQ(sqlite3_create_function(
                      handle, "fail_write", 0, SQLITE_UTF8, nullptr,
                      [](sqlite3_context* context, int, sqlite3_value**) {
                          // Makes the insert that fired the trigger fail with this code, as if
                          // SQLite had met the condition itself, without a disk that is really
                          // full or a file that is really damaged.
                          sqlite3_result_error_code(context, failWith);
                      },
                      nullptr, nullptr),
                  SQLITE_OK);
        // A temporary trigger belongs to the connection and leaves the database file unchanged.
        // Draw 700 is the 601st line, so a batch of 500 is already in the table when the failure
        // comes.
        db.forRead().exec("CREATE TEMP TRIGGER failWrite BEFORE INSERT ON main.Award WHEN NEW.no = 700 "
                          "BEGIN SELECT fail_write(); END");

        QString notice;
        std::shared_ptr<bool> noticeShown;
        // Two dialogs follow one another: the question and then the failure notice. The answer to
        // the second is arranged from inside the first, before Y starts the writing that will
        // fail.
        answerNextModal([&notice, &noticeShown](QWidget* question) {
            noticeShown = answerYesNo(Qt::Key_Return, &notice);
            QTest::keyClick(question, Qt::Key_Y);
        });
        EXPECT_EQ(importDrawFile(nullptr, db, path), 0);
        ASSERT_TRUE(noticeShown && *noticeShown);
        EXPECT_EQ(notice, QStringLiteral("匯入失敗, 沒有寫入任何一期.\n") + c.reason);
        EXPECT_FALSE(db.inTransaction());
        // Checked against the case: it stays false after the full disk and becomes true after the
        // damage.
        EXPECT_EQ(db.writesStopped(), c.writesStopped);
        // Removed so that the next pass can create a trigger of the same name.
        db.forRead().exec("DROP TRIGGER failWrite");
        // Reading still works after writes have been stopped, and the first batch has been rolled
        // back.
        EXPECT_EQ(stored(), before);
    }
}

// Only regular files are read: a device never ends and a FIFO waits for a
// writer, so either would hold the window for good.
TEST_F(DrawImportFlow, DevicesAndFifosAreRefusedAtOnce)
{
    // The name ends like that of an ordinary results file, so the refusal must come from the kind
    // of file and not from its name.
    const std::string fifo = (folder() / "results.csv").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Two ways of never ending: /dev/zero supplies bytes without end, and the FIFO blocks whoever
    // opens it for reading until a writer comes.
    for (const QString& path : { QStringLiteral("/dev/zero"), QString::fromStdString(fifo) }) {
        SCOPED_TRACE(path.toStdString());
        // Should the import wait on the FIFO, a writer comes and goes after
        // a while, so that the test fails rather than hangs.
        std::atomic<bool> finished = false;
        // A helper that runs for at most 50 steps of 100 ms. On the normal path the flag ends it
        // within one step.
        std::thread release([&fifo, &finished] {
            for (int i = 0; i < 50 && !finished; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                if (i >= 30) {
                    // Opening for writing without blocking fails while nobody has the FIFO open
                    // for reading. If the import is waiting there, the open succeeds, and closing
                    // at once gives the reader an end of file.
                    const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
                    if (fd >= 0)
                        ::close(fd);
                }
            }
        });
        QString notice;
        const auto shown = answerYesNo(Qt::Key_Return, &notice);
        const int written = importDrawFile(nullptr, db, path);
        // Set before the join; otherwise each path would cost the helper's full five seconds. The
        // join itself is required, as destroying a running std::thread ends the program.
        finished = true;
        release.join();
        EXPECT_EQ(written, 0);
        EXPECT_TRUE(*shown);
        // The notice gives the path just as it was passed in, not the file's bare name.
        EXPECT_EQ(notice, path + QStringLiteral(" 不是一般檔案, 不能匯入."));
        EXPECT_TRUE(stored().empty());
    }
}

// One file of 100 bytes is read with two limits, so that both sides of the boundary are covered:
// equal to the limit is allowed, one byte above it is not.
TEST(DrawFileRead, ReadsUpToTheLimitAndRefusesOneByteMore)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("draws.csv"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(100, '1'));
    // Closed before it is measured, so that all 100 bytes are in the file when it is read by name.
    file.close();

    const DrawFileBytes whole = readDrawFileBytes(path, 100);
    EXPECT_FALSE(whole.failure.has_value());
    EXPECT_EQ(whole.bytes, QByteArray(100, '1'));

    // The result is all or nothing: when the file is too large, the bytes read up to the limit are
    // not handed out.
    const DrawFileBytes over = readDrawFileBytes(path, 99);
    ASSERT_TRUE(over.failure.has_value());
    EXPECT_EQ(over.failure->fault, DrawFileReadFault::TooLarge);
    EXPECT_TRUE(over.bytes.isEmpty());

    // Called without a limit, so the default applies; a folder is refused for what it is, whatever
    // its size.
    const DrawFileBytes folder = readDrawFileBytes(dir.path());
    ASSERT_TRUE(folder.failure.has_value());
    EXPECT_EQ(folder.failure->fault, DrawFileReadFault::NotRegularFile);
}

// ------------------------------------------------------------- years, dates, dividends

// The draw with its date and the dividends of the seven classes in order,
// in whole units.
Award withDetails(Award a, QDate date, const DividendUnits& g)
{
    // QDate() leaves the draw without a date and an empty entry leaves that dividend unknown.
    // Amounts with cents do not fit in here and go through withDividends.
    return withDividendUnits(dated(a, date), g);
}

TEST(DrawFileParser, DrawNumbersKeepTheirYear)
{
    // A case expects either a number or a fault. The optional decides which of the two is looked
    // at, and no stays 0 where a fault is expected.
    struct Case {
        const char* field;
        int no; // when read
        std::optional<DrawLineFault> fault; // when refused
    };
    // The last two digits of the year times 1000 plus the draw within the year: 2024/123 gives 24
    // * 1000 + 123 = 24123, the same as 24/123. The draw within the year must lie in 1 to 999,
    // since 24/1000 would come out as 25000 and so fall into the next year.
    const Case cases[] = {
        { "24/123", 24123, {} },
        { "2024/123", 24123, {} },
        { "08/003", 8003, {} },
        { "8/3", 8003, {} },
        { "1999/999", 99999, {} },
        { "\"2024/001\"", 24001, {} },
        { "23001", 23001, {} }, // as the main window's draw box writes it
        { "24/0", 0, DrawLineFault::DrawInYearRange },
        { "24/1000", 0, DrawLineFault::DrawInYearRange },
        { "123/5", 0, DrawLineFault::DrawNumberNotWhole },
        { "24/", 0, DrawLineFault::DrawNumberNotWhole },
        { "/5", 0, DrawLineFault::DrawNumberNotWhole },
        { "24/1/2", 0, DrawLineFault::DrawNumberNotWhole },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const DrawFile file = parseDrawFile(QByteArray(c.field) + ",1,2,3,4,5,6,7\n");
        // The good seven numbers on the line leave the first field as the one possible cause of an
        // error.
        if (!c.fault) {
            ASSERT_EQ(file.draws.size(), 1u);
            EXPECT_EQ(file.draws.front().draw.no, c.no);
        } else {
            ASSERT_EQ(file.errors.size(), 1u);
            EXPECT_EQ(file.errors.front().fault, *c.fault);
        }
    }
    const DrawFile bad = parseDrawFile("24/0,1,2,3,4,5,6,7\n");
    ASSERT_EQ(bad.errors.size(), 1u);
    // The message quotes the field with its year, because a bare 0 would not show which part of it
    // was wrong.
    EXPECT_EQ(drawLineErrorText(bad.errors.front()),
              QStringLiteral("第 1 行: 期數「24/0」的年內期數不在 1 至 999 之間"));
}

TEST(DrawFileParser, DividendCells)
{
    // The value is empty for all notes but Given, so the note is what tells an empty cell, a zero
    // and an unreadable text apart.
    struct Case {
        const char* text;
        Dividend value;
        DividendNote note;
    };
    // Amounts are kept in cents: 319,882.5 becomes 31,988,250. The top is exact to the cent as
    // well, with 2,147,483,647.00 accepted and one cent more refused. Grouping must be in threes,
    // and more than two decimals are refused even when they are zeros, as in 12.500.
    const Case cases[] = {
        { "8000000", 8'000'000_units, DividendNote::Given },
        { "8,000,000", 8'000'000_units, DividendNote::Given },
        { "$8,000,000", 8'000'000_units, DividendNote::Given },
        { "HK$ 8,000,000", 8'000'000_units, DividendNote::Given },
        { "  8,000,000  ", 8'000'000_units, DividendNote::Given },
        { "5,432,100.00", 5'432'100_units, DividendNote::Given },
        { "640元", 640_units, DividendNote::Given },
        { "2147483647", 2'147'483'647_units, DividendNote::Given },
        // Published dividends carry halves and odd cents: kept exactly.
        { "319,882.5", 31'988'250_cents, DividendNote::Given },
        { "61,210.50", 6'121'050_cents, DividendNote::Given },
        { "$1,234.05", 123'405_cents, DividendNote::Given },
        { "12.5", 1'250_cents, DividendNote::Given },
        { "0.01", 1_cents, DividendNote::Given },
        { "2,147,483,647.00", 2'147'483'647_units, DividendNote::Given },
        { "", std::nullopt, DividendNote::Blank },
        { "  $ ", std::nullopt, DividendNote::Blank },
        { "0", std::nullopt, DividendNote::NobodyWon },
        { "$0.00", std::nullopt, DividendNote::NobodyWon },
        { "-", std::nullopt, DividendNote::NobodyWon },
        // A fraction of a cent, another grouping, a sign, words, full-width
        // digits and what is too large are no dividend the register keeps.
        { "1,234.567", std::nullopt, DividendNote::NotWhole },
        { "12.500", std::nullopt, DividendNote::NotWhole },
        { "12.", std::nullopt, DividendNote::NotWhole },
        { "1.2.3", std::nullopt, DividendNote::NotWhole },
        { "8,00,000", std::nullopt, DividendNote::NotWhole },
        { "1,0000", std::nullopt, DividendNote::NotWhole },
        { "8 000 000", std::nullopt, DividendNote::NotWhole },
        { "n/a", std::nullopt, DividendNote::NotWhole },
        { "-5", std::nullopt, DividendNote::NotWhole },
        { "-0.5", std::nullopt, DividendNote::NotWhole },
        { "１２３", std::nullopt, DividendNote::NotWhole },
        { "2147483648", std::nullopt, DividendNote::NotWhole },
        { "2,147,483,647.01", std::nullopt, DividendNote::NotWhole },
        { "99999999999999999999999", std::nullopt, DividendNote::NotWhole },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Decoded as UTF-8 for the sake of the full-width digits and the currency character among
        // the cases.
        const DividendReading r = parseDividend(QString::fromUtf8(c.text));
        EXPECT_EQ(r.value, c.value);
        EXPECT_EQ(r.note, c.note);
    }
}

// Seven dividend columns may follow the special number, with or without a
// date; empty ones at the end of the line are blanks.
TEST(DrawFileParser, PositionalLinesMayEndInSevenDividends)
{
    const DrawFile file = parseDrawFile("1,2024-01-02,1,2,3,4,5,6,7,100,200,300,400,500,600,700\n"
                                        "2,1,2,3,4,5,6,7,8000\n"
                                        "3,2024-01-04,1,2,3,4,5,6,7,,0,12.5,,,,\n"
                                        "4,1,2,3,4,5,6,7\n"
                                        "5,2024-01-06,1,2,3,4,5,6,7,1,2,3,4,5,6,7,8\n"
                                        "6,1,2,3,4,5,6,7,1,2,3,4,5,6,7,8\n");
    const Award a = draw(0, 1, 2, 3, 4, 5, 6, 7);
    // Takes a copy of the common draw and changes its number, so the expectations below show just
    // what differs from line to line.
    auto numbered = [&a](int no) {
        Award b = a;
        b.no = no;
        return b;
    };
    EXPECT_EQ(drawsOf(file),
              (std::vector<Award> {
                  withDetails(numbered(1), QDate(2024, 1, 2), { 100, 200, 300, 400, 500, 600, 700 }),
                  withDetails(numbered(2), QDate(), { 8000, {}, {}, {}, {}, {}, {} }),
                  withDividends(dated(numbered(3), QDate(2024, 1, 4)),
                                { std::nullopt, {}, 1'250_cents, {}, {}, {}, {} }),
                  numbered(4) }));
    using N = DividendNote;
    // Fatal, because the notes are checked by index.
    ASSERT_EQ(file.draws.size(), 4u);
    EXPECT_EQ(file.draws[1].dividendNotes[1], N::Blank);
    EXPECT_EQ(file.draws[2].dividendNotes,
              (std::array<N, kDividendClasses> { N::Blank, N::NobodyWon, N::Given, N::Blank, N::Blank,
                                                 N::Blank, N::Blank }));
    // A line with no dividend at all is something else than one with blanks: its notes say that
    // none were given, and such draws do not enter the counts of unknown dividends.
    EXPECT_EQ(file.draws[3].dividendNotes[0], N::NotGiven);
    std::vector<std::pair<int, int>> faults;
    for (const DrawLineError& e : file.errors)
        faults.emplace_back(e.line, e.detail);
    EXPECT_EQ(faults, (std::vector<std::pair<int, int>> { { 5, 17 }, { 6, 16 } }));
}

// The shape of the results tables players download: a caption naming only
// the first winning-number column, weekday, statistics, winners and prize
// per division, turnover, quoted fields holding commas, "08/003", newest
// first, CRLF, and a remark that runs over two lines.
TEST(DrawFileParser, APublicResultsTableIsReadByItsColumnNames)
{
    // The fixture is read by its caption alone: the columns a draw does not need are passed over,
    // and they must not be reported as errors.
    const DrawFile file = parseDrawFile(fixtureBytes("public_table.csv"));
    EXPECT_EQ(file.layout, DrawColumnLayout::NamedColumns);
    EXPECT_TRUE(file.hasHeader);
    EXPECT_TRUE(file.errors.empty()) << drawLineErrorText(file.errors.front()).toStdString();
    // The draws stay in the order of the file, newest first; sorting is not the parser's work.
    // Numbers with a year are joined as elsewhere, so "08/003" becomes 8003.
    EXPECT_EQ(drawsOf(file),
              (std::vector<Award> {
                  withDetails(draw(26012, 3, 12, 25, 33, 41, 44, 7), QDate(2026, 2, 14),
                              { std::nullopt, 1234560, 52800, 9600, 640, 320, 40 }),
                  withDividends(
                      dated(draw(26011, 1, 9, 17, 28, 36, 50, 22), QDate(2026, 2, 12)),
                      { 8'000'000_units, {}, 6'121'050_cents, 9'600_units, 640_units, 320_units, 40_units }),
                  withDetails(draw(25150, 5, 14, 23, 32, 40, 49, 1), QDate(2025, 12, 31),
                              { 12345670, 987650, 65430, 9600, 640, 320, 40 }),
                  withDetails(draw(8003, 2, 11, 19, 27, 38, 45, 6), QDate(2008, 1, 10),
                              { 5432100, 432100, 43210, 9600, 640, 320, 40 }),
              }));
    std::vector<int> lines;
    for (const FileDraw& d : file.draws)
        lines.push_back(d.line);
    EXPECT_EQ(lines, (std::vector<int> { 2, 3, 5, 6 }));
    // The two empty dividends have different causes, which the draws themselves can no longer
    // show: here an empty cell, in the next draw a mark that nobody won.
    EXPECT_EQ(file.draws[0].dividendNotes[0], DividendNote::Blank);
    EXPECT_EQ(file.draws[1].dividendNotes[1], DividendNote::NobodyWon);
    EXPECT_EQ(file.draws[1].dividendNotes[2], DividendNote::Given) << "61,210.50 is kept to the cent";
}

TEST(DrawFileParser, CaptionsInChineseAndColumnsInAnyOrder)
{
    // The special number comes before the draw number, and the date stands between two dividends,
    // so no reading by position would succeed. The comma in the quoted amount is no separator,
    // since the columns are divided by tabs.
    const DrawFile file = parseDrawFile(
        "星期\t特別號碼\t期數\t第 1 個\t第 2 個\t第 3 個\t第 4 個\t第 5 個\t第 6 個\t頭獎\t日期\t二獎派彩\n"
        "六\t7\t2024/5\t1\t2\t3\t4\t5\t6\t\"1,000,000\"\t2024-02-03\n"
        "四\t8\t2024/4\t1\t2\t3\t4\t5\n");
    EXPECT_EQ(file.layout, DrawColumnLayout::NamedColumns);
    EXPECT_EQ(file.separator, QLatin1Char('\t'));
    // The second line has 11 fields for 12 columns. What is missing is the last dividend, and a
    // draw can do without it: it becomes unknown.
    EXPECT_EQ(drawsOf(file),
              (std::vector<Award> { withDetails(draw(24005, 1, 2, 3, 4, 5, 6, 7), QDate(2024, 2, 3),
                                                { 1000000, {}, {}, {}, {}, {}, {} }) }));
    ASSERT_EQ(file.errors.size(), 1u);
    EXPECT_EQ(file.errors.front().line, 3);
    // The third line ends after the fifth number. The sixth is needed, so this line is a fault and
    // not a draw with a gap.
    EXPECT_EQ(file.errors.front().fault, DrawLineFault::FieldCount);
}

// Quoting follows RFC 4180; a quote never closed spoils its own line only.
TEST(DrawFileParser, QuotedFieldsAndAStrayQuote)
{
    const DrawFile file = parseDrawFile("\"5\",\"1\",\"2\",\"3\",\"4\",\"5\",\"6\",\"7\",\"1,500\"\n"
                                        "7,\"1,2,3,4,5,6,7\n"
                                        "8,1,2,3,4,5,6,7\n"
                                        "9,1,2,3,4,5,6,\"7\"\"\"\n");
    const Award eight = draw(8, 1, 2, 3, 4, 5, 6, 7);
    // Draw 8 follows the unclosed quote directly. Finding it shows that the open quote did not
    // swallow the next line.
    EXPECT_EQ(
        drawsOf(file),
        (std::vector<Award> {
            withDetails(draw(5, 1, 2, 3, 4, 5, 6, 7), QDate(), { 1500, {}, {}, {}, {}, {}, {} }), eight }));
    std::vector<std::pair<int, DrawLineFault>> faults;
    for (const DrawLineError& e : file.errors)
        faults.emplace_back(e.line, e.fault);
    EXPECT_EQ(faults,
              (std::vector<std::pair<int, DrawLineFault>> { { 2, DrawLineFault::FieldCount },
                                                            { 4, DrawLineFault::NumberNotWhole } }));
}

// A caption is read by its names whatever their order; one that looks like a
// caption but lacks a column a draw needs refuses the file rather than have
// its lines read by position (the special number as a draw number...).
TEST(DrawFileParser, ACaptionIsReadByItsNamesOrRefusesTheFile)
{
    // Special number first and the dividends from the last class to the first. Taken by position,
    // 7 would be the draw number and 40 the first dividend; taken by name, 40 belongs at the end.
    const DrawFile reversed = parseDrawFile(
        "特別號,期數,號碼一,號碼二,號碼三,號碼四,號碼五,號碼六,七獎,六獎,五獎,四獎,三獎,二獎,頭獎\n"
        "7,101,1,2,3,4,5,6,40,320,640,9600,52800,1234560,8000000\n");
    EXPECT_FALSE(reversed.captionFault.has_value());
    EXPECT_EQ(drawsOf(reversed),
              (std::vector<Award> { withDetails(draw(101, 1, 2, 3, 4, 5, 6, 7), QDate(),
                                                { 8000000, 1234560, 52800, 9600, 640, 320, 40 }) }));

    struct Case {
        // A caption the parser must refuse, with the two lists it should give as reasons and the
        // sentence made from them.
        const char* name;
        const char* bytes;
        // The order counts in the comparison: draw number, first number, special number, whatever
        // the order of the caption.
        std::vector<CaptionColumn> missing;
        // Names as written in the file. The first case has eight that are not known and expects
        // five, so the list is cut short.
        std::vector<QString> unknown;
        const char* message;
    };
    using C = CaptionColumn;
    const Case cases[] = {
        { "numbers under names not known",
          "Zusatzzahl,Ziehung,Z1,Z2,Z3,Z4,Z5,Z6\n7,101,1,2,3,4,5,6\n",
          { C::DrawNumber, C::FirstNumber, C::Special },
          { QStringLiteral("Zusatzzahl"), QStringLiteral("Ziehung"), QStringLiteral("Z1"),
            QStringLiteral("Z2"), QStringLiteral("Z3") },
          "第 1 行的欄名看不懂: 找不到期數、第 1 個號碼、特別號碼的欄位; "
          "不認得的欄名「Zusatzzahl」、「Ziehung」、"
          "「Z1」、「Z2」、「Z3」. 沒有匯入任何一期." },
        { "one column not placed, after blank lines",
          "\n\n期數,第 1 個,第 2 個,第 3 個,第 4 個,第 5 個,第 6 個,加開號\n1,1,2,3,4,5,6,7\n",
          { C::Special },
          { QStringLiteral("加開號") },
          "第 3 行的欄名看不懂: 找不到特別號碼的欄位; 不認得的欄名「加開號」. 沒有匯入任何一期." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DrawFile file = parseDrawFile(QByteArray(c.bytes));
        ASSERT_TRUE(file.captionFault.has_value());
        EXPECT_EQ(file.captionFault->missing, c.missing);
        EXPECT_EQ(file.captionFault->unknown, c.unknown);
        // The sentence does not name the file; the import puts the name in front of it for its
        // notice.
        EXPECT_EQ(drawCaptionFaultText(*file.captionFault), QString::fromUtf8(c.message));
        // The lines below a refused caption are not read at all: they give neither draws nor
        // errors of their own.
        EXPECT_TRUE(file.draws.empty());
        EXPECT_TRUE(file.errors.empty());
    }
}

// Each line is read in its own encoding: a stray Latin-1 byte in a UTF-8 file
// spoils at most the field it stands in, never the caption (read as Big5,
// the caption was not understood and the special number, first here, was
// stored as a winning number); UTF-16 with its byte-order mark is read,
// either end first.
TEST(DrawFileParser, OneBadByteSpoilsItsLineNotTheFilesEncoding)
{
    // The special number stands before the winning numbers, so a caption lost to a wrong encoding
    // would give wrong draws and not merely fewer.
    const QString text =
        QStringLiteral("期數,日期,特別號碼,第 1 個,第 2 個,第 3 個,第 4 個,第 5 個,第 6 個,備註\r\n"
                       "101,2024-01-02,7,1,2,3,4,5,6,頭獎無人中\r\n"
                       "102,2024-01-04,14,8,9,10,11,12,13,\r\n"
                       "103,2024-01-06,21,15,16,17,18,19,20,\r\n");
    // The same three draws serve as expectation for all encodings; the UTF-8 variant with its
    // stray bytes loses the last one.
    const std::vector<Award> all { dated(draw(101, 1, 2, 3, 4, 5, 6, 7), QDate(2024, 1, 2)),
                                   dated(draw(102, 8, 9, 10, 11, 12, 13, 14), QDate(2024, 1, 4)),
                                   dated(draw(103, 15, 16, 17, 18, 19, 20, 21), QDate(2024, 1, 6)) };

    // "Café" in Latin-1 in the remark of line 3, and after the number of line 4.
    QByteArray stray = text.toUtf8();
    // The byte E9 followed by a line end is not valid UTF-8. In the remark it does no harm, as the
    // remark is not part of the draw.
    stray.replace("13,\r\n", "13,Caf\xE9\r\n");
    stray.replace("20,\r\n", "20\xE9,\r\n");
    const DrawFile utf8 = parseDrawFile(stray);
    // Two bad bytes do not turn the file as a whole into another encoding.
    EXPECT_EQ(utf8.encoding, DrawFileEncoding::Utf8);
    EXPECT_EQ(utf8.layout, DrawColumnLayout::NamedColumns);
    EXPECT_EQ(drawsOf(utf8), (std::vector<Award> { all[0], all[1] }));
    ASSERT_EQ(utf8.errors.size(), 1u);
    EXPECT_EQ(utf8.errors.front().line, 4);
    EXPECT_EQ(utf8.errors.front().fault, DrawLineFault::NumberNotWhole);
    // Place 6 among the numbers, although the field is the ninth of the line: the detail counts
    // numbers, not columns.
    EXPECT_EQ(utf8.errors.front().detail, 6);

    // Each entry pairs the encoding the parser should report with the converter that produces it,
    // so both byte orders go through the same checks.
    for (const auto& [encoding, converter] :
         { std::pair { DrawFileEncoding::Utf16LE, QStringConverter::Utf16LE },
           std::pair { DrawFileEncoding::Utf16BE, QStringConverter::Utf16BE } }) {
        SCOPED_TRACE(static_cast<int>(encoding));
        // The byte-order mark is asked for explicitly, since the encoder does not write one by
        // default.
        QStringEncoder encode(converter, QStringConverter::Flag::WriteBom);
        const QByteArray bytes = encode(text);
        const DrawFile file = parseDrawFile(bytes);
        EXPECT_EQ(file.encoding, encoding);
        EXPECT_TRUE(file.errors.empty()) << drawLineErrorText(file.errors.front()).toStdString();
        EXPECT_EQ(drawsOf(file), all);
    }
}

// A register typed with plain numbers against a file numbered by year.
TEST(DrawImportPlanYears, PlainNumbersDatesAndWhatIsFilledIn)
{
    // Shared by stored draw 2 and by two lines of the file; one of them agrees with it and the
    // other does not.
    const QDate jan4(2024, 1, 4);
    // The ids are 1, 2 and 3, the same as the plain draw numbers here. The first lacks its date,
    // so its numbers are what ties it to a line of the file.
    const std::vector<StoredAward> stored = storedWithIds({
        draw(1, 4, 11, 18, 25, 32, 39, 46), // no date
        withDetails(draw(2, 5, 12, 19, 26, 33, 40, 47), jan4, { 100, {}, {}, {}, {}, {}, {} }), // dated
        withDetails(draw(3, 6, 13, 20, 27, 34, 41, 48), QDate(2024, 1, 6), {}), // dated
    });
    DrawFile file;
    // Adds a line with the next line number. The date goes both into the draw and beside it, as
    // the parser does it.
    auto line = [&file](Award a, QDate date, const DividendUnits& g) {
        FileDraw d { static_cast<int>(file.draws.size()) + 1, withDetails(a, date, g), date, {} };
        // A missing amount is noted as nobody won, so the unknown ones all fall under one heading
        // in the counts below.
        for (std::size_t k = 0; k < kDividendClasses; ++k)
            d.dividendNotes[k] = g[k] ? DividendNote::Given : DividendNote::NobodyWon;
        file.draws.push_back(d);
    };
    // 1: the same numbers as stored 1, number within the year 1: fills in the date and two dividends.
    line(draw(24001, 39, 32, 25, 18, 11, 4, 46), QDate(2024, 1, 2), { 7, 8, {}, {}, {}, {}, {} });
    // 2: the date of stored 2 and its numbers: fills in g55 only, g6 stays the register's.
    line(draw(24002, 5, 12, 19, 26, 33, 40, 47), jan4, { 999, 200, {}, {}, {}, {}, {} });
    // 3: stored 3's numbers and number within the year, but another day: a draw of its own.
    line(draw(23003, 6, 13, 20, 27, 34, 41, 48), QDate(2023, 1, 7), {});
    // 4: the day of stored 2 with other numbers: a conflict.
    line(draw(24099, 1, 2, 3, 4, 5, 6, 7), jan4, {});
    // 5: stored 3 as it is.
    line(draw(24003, 6, 13, 20, 27, 34, 41, 48), QDate(2024, 1, 6), {});

    // The five lines end as one new draw, two updates, one stored and one conflict.
    const DrawImportPlan plan = planDrawImport(file, stored);
    ASSERT_EQ(plan.toAdd.size(), 1u);
    EXPECT_EQ(plan.toAdd.front().line, 3);
    EXPECT_EQ(plan.updated, 2);
    EXPECT_EQ(plan.existing, 1);
    ASSERT_EQ(plan.conflicts.size(), 1u);
    EXPECT_EQ(plan.conflicts.front().line, 4);
    // This conflict was found by the day and not by the draw number: 24099 and 2 have little in
    // common, but one day has one draw. The question words it differently for that reason.
    EXPECT_TRUE(plan.conflicts.front().sameDate);
    // The stored draws keep their id, their plain number and the order of their numbers; just gaps
    // are filled. In the second, the first dividend stays 100 although the file says 999, and the
    // unknown one beside it takes the file's 200.
    EXPECT_EQ(
        plan.toUpdate,
        (std::vector<StoredAward> {
            { 1,
              withDetails(draw(1, 4, 11, 18, 25, 32, 39, 46), QDate(2024, 1, 2),
                          { 7, 8, {}, {}, {}, {}, {} }) },
            { 2, withDetails(draw(2, 5, 12, 19, 26, 33, 40, 47), jan4, { 100, 200, {}, {}, {}, {}, {} }) },
        }));
    // Unknown in what is written: 5 classes of each update, 7 of the new draw.
    EXPECT_EQ(plan.unknownDividends.nobodyWon, 17);
    // Lines that are not written, the conflict and the draw stored already, add nothing to these
    // counts.
    EXPECT_EQ(plan.unknownDividends.notWhole, 0);
    EXPECT_EQ(
        drawImportQuestion(plan),
        QStringLiteral(
            "共 5 期: 新增 1 期, 更新 2 期 (補上日期或派彩), 已存在 1 期 (略過), 衝突 1 期, 錯誤 0 行. "
            "派彩未知 17 項: 無人中獎 17 項, 空白 (未知) 0 項, 無法讀取 0 項.\n"
            "第 4 行: 第 24099 期 1, 2, 3, 4, 5, 6 -- 7 與同日已存的第 2 期 5, 12, 19, 26, 33, 40 -- 47 "
            "不同 (不匯入)\n"
            "匯入嗎?"));
}

// A line's dividends as a results file may write them: kept to the cent,
// or counted among the unknown ones the question names.
TEST(DrawImportPlanCents, DecimalsAreKeptAndWhatCannotBeReadIsCountedUnknown)
{
    // A dividend that cannot be read does not cost the line its draw: the draw is still parsed,
    // with that amount unknown.
    const DrawFile file =
        parseDrawFile("1,2024-01-02,1,2,3,4,5,6,7,\"319,882.5\",1234.05,1.234,-5,１２３,n/a,0\n");
    ASSERT_EQ(file.draws.size(), 1u);
    // Planned against an empty register, so the line is new and its unknown dividends are counted
    // in full.
    const DrawImportPlan plan = planDrawImport(file, {});
    ASSERT_EQ(plan.toAdd.size(), 1u);
    EXPECT_EQ(plan.toAdd.front().draw,
              withDividends(dated(draw(1, 1, 2, 3, 4, 5, 6, 7), QDate(2024, 1, 2)),
                            { 31'988'250_cents, 123'405_cents, {}, {}, {}, {}, {} }));
    EXPECT_EQ(plan.unknownDividends.nobodyWon, 1);
    // The four are 1.234, -5, the full-width digits and n/a. The 0 at the end is counted apart, as
    // nobody won.
    EXPECT_EQ(plan.unknownDividends.notWhole, 4);
    EXPECT_TRUE(drawImportQuestion(plan).contains(
        QStringLiteral("派彩未知 5 項: 無人中獎 1 項, 空白 (未知) 0 項, 無法讀取 4 項.")))
        << drawImportQuestion(plan).toStdString();
}

// A 0 or a dash says nobody won; an empty cell, or one dropped at the end of
// a line, only that the file does not know. All stay unknown in the
// register, and the question counts them apart from each other and from
// what cannot be read.
TEST(DrawImportPlanCents, ZerosBlanksAndUnreadableCellsAreCountedApart)
{
    const DrawFile file = parseDrawFile("1,2024-01-02,1,2,3,4,5,6,7,0,-,,n/a,100,$0.00\n"
                                        "2,2024-01-03,8,9,10,11,12,13,14,100\n");
    const DrawImportPlan plan = planDrawImport(file, {});
    ASSERT_EQ(plan.toAdd.size(), 2u);
    EXPECT_EQ(plan.toAdd[0].draw,
              withDividends(dated(draw(1, 1, 2, 3, 4, 5, 6, 7), QDate(2024, 1, 2)),
                            { std::nullopt, {}, {}, {}, 100_units, {}, {} }));
    EXPECT_EQ(plan.toAdd[1].draw,
              withDividends(dated(draw(2, 8, 9, 10, 11, 12, 13, 14), QDate(2024, 1, 3)),
                            { 100_units, {}, {}, {}, {}, {}, {} }));
    EXPECT_EQ(drawImportCounts(plan),
              QStringLiteral("共 2 期: 新增 2 期, 已存在 0 期 (略過), 衝突 0 期, 錯誤 0 行. "
                             "派彩未知 12 項: 無人中獎 3 項, 空白 (未知) 8 項, 無法讀取 1 項."));
}

// The same draw twice in a file: the line with more completes the draw,
// lines that say otherwise are conflicts, and the file's own lines follow
// the register's rules of years and days.
TEST(DrawImportPlanInFile, CopiesCompleteADrawAndDisagreementsAreConflicts)
{
    // The lines come in pairs, one pair for each rule: a copy that completes, another date,
    // another dividend, a plain number against one with a year, and two draw numbers on one day.
    const DrawFile file = parseDrawFile("500,,1,2,3,4,5,6,7\n"
                                        "500,2024-01-02,1,2,3,4,5,6,7,100,200,300,400,500,600,700\n"
                                        "501,2024-01-04,8,9,10,11,12,13,14,100\n"
                                        "501,2024-01-05,8,9,10,11,12,13,14\n"
                                        "502,2024-01-06,15,16,17,18,19,20,21,100\n"
                                        "502,,15,16,17,18,19,20,21,200\n"
                                        "3,2024-01-08,22,23,24,25,26,27,28\n"
                                        "24003,,22,23,24,25,26,27,28\n"
                                        "600,2024-01-10,29,30,31,32,33,34,35\n"
                                        "601,2024-01-10,36,37,38,39,40,41,42\n");
    // Fatal and before the plan: a line the parser refused would shift all the counts below.
    ASSERT_TRUE(file.errors.empty()) << drawLineErrorText(file.errors.front()).toStdString();
    // The register holds draw 500 without its date and dividends.
    const DrawImportPlan plan = planDrawImport(file, storedWithIds({ draw(500, 1, 2, 3, 4, 5, 6, 7) }));

    // Both lines of draw 500 are needed to see this: the first brings nothing new and the second
    // brings date and dividends. The result is one update of the stored draw and one copy.
    EXPECT_EQ(plan.toUpdate,
              (std::vector<StoredAward> { { 1,
                                            withDetails(draw(500, 1, 2, 3, 4, 5, 6, 7), QDate(2024, 1, 2),
                                                        { 100, 200, 300, 400, 500, 600, 700 }) } }));
    std::vector<std::pair<int, int>> added;
    for (const FileDraw& d : plan.toAdd)
        added.emplace_back(d.line, d.draw.no);
    // Unlike lines with different numbers, where neither is taken, a later line with another date
    // or dividend leaves the earlier one to be added. The line for 24003 is a copy of draw 3
    // before it, which keeps its plain number.
    EXPECT_EQ(added, (std::vector<std::pair<int, int>> { { 3, 501 }, { 5, 502 }, { 7, 3 }, { 9, 600 } }));
    // The earlier line stands.
    EXPECT_EQ(plan.toAdd[0].date, QDate(2024, 1, 4));
    EXPECT_EQ(plan.toAdd[1].draw.g6, Dividend(100_units));
    // Two copies: one of the two lines for draw 500, and the line for 24003 behind draw 3.
    EXPECT_EQ(plan.duplicates, 2);
    // 4 new, 1 updated, 2 copies and 3 conflicts account for all ten lines.
    EXPECT_EQ(plan.drawCount(), 10);
    const QString question = drawImportQuestion(plan);
    // The 12 blanks come from draws 501 and 502, which have one dividend each and six unknown.
    // Draws 3 and 600 have no dividend columns on their lines and are not counted. Each conflict
    // names what differs: the date, the dividend, or the numbers on the same day.
    EXPECT_EQ(
        question.split(QLatin1Char('\n')),
        (QStringList {
            QStringLiteral("共 10 期: 新增 4 期, 更新 1 期 (補上日期或派彩), 已存在 0 期 (略過), 重複 2 期 "
                           "(略過), 衝突 3 期, 錯誤 0 行. 派彩未知 12 項: 無人中獎 0 項, 空白 (未知) 12 項, "
                           "無法讀取 0 項."),
            QStringLiteral("第 4 行: 第 501 期的日期 2024-01-05 與第 3 行的 2024-01-04 不同 (不匯入)"),
            QStringLiteral("第 6 行: 第 502 期的頭獎派彩 200 與第 5 行的 100 不同 (不匯入)"),
            QStringLiteral("第 10 行: 第 601 期 36, 37, 38, 39, 40, 41 -- 42 與第 9 行同日的第 600 期 29, "
                           "30, 31, 32, 33, 34 -- 35 不同 (不匯入)"),
            QStringLiteral("匯入嗎?"),
        }))
        << question.toStdString();
}

// Tests the writer directly with both lists: the new draws and the updates must stand or fall
// together.
TEST_F(DrawImportStore, UpdatesGoInTheSameTransactionAsTheNewDraws)
{
    insert(db, draw(1, 1, 2, 3, 4, 5, 6, 7));
    db.commit();
    // The id is read from the table and not assumed, as the database gives it out.
    const RecordId id = AwardTable(db).loadByNo().front().id;
    const Award filled =
        withDetails(draw(1, 1, 2, 3, 4, 5, 6, 7), QDate(2024, 1, 2), { 1, 2, 3, 4, 5, 6, 7 });
    const auto draws = numbered(100, 3);

    // An update that cannot be made takes the new draws back with it.
    const std::vector<StoredAward> gone { { id + 100, filled } };
    // The table holds a single row, so no row has this id. The writer must throw here and not pass
    // over an update that changed nothing.
    EXPECT_THROW(writeImportedDraws(db, draws, gone), std::exception);
    // The three new draws are gone although nothing was wrong with them.
    EXPECT_EQ(stored(), (std::vector<Award> { draw(1, 1, 2, 3, 4, 5, 6, 7) }));

    std::vector<std::size_t> seen;
    const std::vector<StoredAward> updates { { id, filled } };
    EXPECT_TRUE(writeImportedDraws(db, draws, updates, [&seen](std::size_t n) {
        seen.push_back(n);
        return true;
    }));
    // One call with 4, the three new draws and the one update together, since all fit in one
    // batch.
    EXPECT_EQ(seen, (std::vector<std::size_t> { 4 }));
    db.close();
    ASSERT_TRUE(db.open("Pelorin"));
    std::vector<Award> expected { filled };
    // The updated draw keeps its number 1 and so comes before those from 100 on.
    expected.insert(expected.end(), draws.begin(), draws.end());
    EXPECT_EQ(stored(), expected);
}

// The six draws of the years fixture, as stored.
std::vector<Award> yearsDraws(bool plain2024)
{
    // With plain2024 the draws of 2024 carry 1 to 3, as a user may have typed them, instead of
    // 24001 to 24003. Those of 2023 keep their year in both forms.
    const int base = plain2024 ? 0 : 24000;
    // Seven dividends are left unknown in this list: one each in the first, second and fifth draw
    // and two each in the third and sixth. The questions below count the same seven.
    return {
        withDetails(draw(23001, 1, 8, 15, 22, 29, 36, 43), QDate(2023, 1, 3),
                    { std::nullopt, 1500000, 40000, 3200, 640, 320, 40 }),
        withDetails(draw(23002, 2, 9, 16, 23, 30, 37, 44), QDate(2023, 1, 5),
                    { 9000000, {}, 38000, 3100, 640, 320, 40 }),
        withDetails(draw(23003, 3, 10, 17, 24, 31, 38, 45), QDate(2023, 1, 7),
                    { std::nullopt, {}, 41000, 3000, 640, 320, 40 }),
        withDetails(draw(base + 1, 4, 11, 18, 25, 32, 39, 46), QDate(2024, 1, 2),
                    { 12000000, 800000, 39000, 2900, 640, 320, 40 }),
        withDividends(
            dated(draw(base + 2, 5, 12, 19, 26, 33, 40, 47), QDate(2024, 1, 4)),
            { std::nullopt, 650'000_units, 4'100'050_cents, 3'300_units, 640_units, 320_units, 40_units }),
        withDetails(draw(base + 3, 6, 13, 20, 27, 34, 41, 48), QDate(2024, 1, 6),
                    { std::nullopt, {}, 36000, 2800, 640, 320, 40 }),
    };
}

TEST_F(DrawImportFlow, DrawsOfTwoYearsImportInOrderAndAgainAddNothing)
{
    QString question;
    answerYesNo(Qt::Key_Y, &question);
    // Draw numbers start again each year in this file, so six written draws show that draw 1 of
    // 2024 was not taken for draw 1 of 2023.
    EXPECT_EQ(importDrawFile(nullptr, db, drawFixture("years_2023_2024.csv")), 6);
    EXPECT_EQ(question,
              QStringLiteral("共 6 期: 新增 6 期, 已存在 0 期 (略過), 衝突 0 期, 錯誤 0 行. "
                             "派彩未知 7 項: 無人中獎 1 項, 空白 (未知) 6 項, 無法讀取 0 項. 匯入嗎?"));
    EXPECT_EQ(stored(), yearsDraws(false));

    // The second run answers with Enter, as it brings a notice and no question. The unknown
    // dividends are not mentioned this time, because nothing would be written.
    answerYesNo(Qt::Key_Return, &question);
    EXPECT_EQ(importDrawFile(nullptr, db, drawFixture("years_2023_2024.csv")), 0);
    EXPECT_EQ(
        question,
        QStringLiteral("共 6 期: 新增 0 期, 已存在 6 期 (略過), 衝突 0 期, 錯誤 0 行. 沒有新的期數可匯入."));
    EXPECT_EQ(stored(), yearsDraws(false));
}

TEST_F(DrawImportFlow, ARegisterTypedWithPlainNumbersTakesTheYearsLinesAsItsOwn)
{
    // The draws of 2024 typed with plain numbers, the second with its numbers in another order.
    // None has a date or a dividend yet.
    for (const Award& a : { draw(1, 4, 11, 18, 25, 32, 39, 46), draw(2, 40, 33, 26, 19, 12, 5, 47),
                            draw(3, 6, 13, 20, 27, 34, 41, 48) })
        insert(db, a);
    db.commit();

    // Without dates or dividends in the file they are there already.
    QFile file(QStringLiteral("draws.csv"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 2024/001 is 24001 by number, but the stored draw 1 has the same numbers and the same number
    // within the year, so the line is that draw and not a new one.
    file.write("2024/001,4,11,18,25,32,39,46\n2024/002,5,12,19,26,33,40,47\n2024/003,6,13,20,27,34,41,48\n");
    file.close();
    QString question;
    answerYesNo(Qt::Key_Return, &question);
    EXPECT_EQ(importDrawFile(nullptr, db, QStringLiteral("draws.csv")), 0);
    EXPECT_EQ(
        question,
        QStringLiteral("共 3 期: 新增 0 期, 已存在 3 期 (略過), 衝突 0 期, 錯誤 0 行. 沒有新的期數可匯入."));

    // With them, the plain draws keep their numbers and gain the rest.
    answerYesNo(Qt::Key_Y, &question);
    // Three new draws of 2023 and three completed ones of 2024 are counted together in the return
    // value.
    EXPECT_EQ(importDrawFile(nullptr, db, drawFixture("years_2023_2024.csv")), 6);
    EXPECT_EQ(question,
              QStringLiteral(
                  "共 6 期: 新增 3 期, 更新 3 期 (補上日期或派彩), 已存在 0 期 (略過), 衝突 0 期, 錯誤 0 行. "
                  "派彩未知 7 項: 無人中獎 1 項, 空白 (未知) 6 項, 無法讀取 0 項. 匯入嗎?"));
    std::vector<Award> expected = yearsDraws(true);
    // Draw 2 keeps its numbers in the order they were typed.
    const Award typed = draw(2, 40, 33, 26, 19, 12, 5, 47);
    // Assigning one tie to the other copies six members in one statement, so the expected draw has
    // the typed order while its date and dividends stay those of the file.
    std::tie(expected[4].m1, expected[4].m2, expected[4].m3, expected[4].m4, expected[4].m5, expected[4].m6) =
        std::tie(typed.m1, typed.m2, typed.m3, typed.m4, typed.m5, typed.m6);
    // The list has 2023 first, but the plain numbers 1 to 3 are lower than 23001. Rotating by
    // three brings them to the front, where the register has them.
    std::rotate(expected.begin(), expected.begin() + 3, expected.end());
    EXPECT_EQ(stored(), expected);
}

TEST_F(DrawImportFlow, APublicResultsTableFillsTheRegisterInDrawOrder)
{
    QString question;
    answerYesNo(Qt::Key_Y, &question);
    // The parser's own test reads the same fixture; here it goes on through the plan, the question
    // and the database.
    EXPECT_EQ(importDrawFile(nullptr, db, drawFixture("public_table.csv")), 4);
    EXPECT_EQ(question,
              QStringLiteral("共 4 期: 新增 4 期, 已存在 0 期 (略過), 衝突 0 期, 錯誤 0 行. "
                             "派彩未知 2 項: 無人中獎 1 項, 空白 (未知) 1 項, 無法讀取 0 項. 匯入嗎?"));
    const std::vector<Award> all = stored();
    std::vector<int> numbers;
    for (const Award& a : all)
        numbers.push_back(a.no);
    // The file runs from the newest draw to the oldest, and the register gives them by ascending
    // draw number.
    EXPECT_EQ(numbers, (std::vector<int> { 8003, 25150, 26011, 26012 }));
    // Fatal, because the draws are taken by index below.
    ASSERT_EQ(all.size(), 4u);
    // The third draw has an amount with cents, so this also checks that the fraction outlives the
    // writing and reading back.
    EXPECT_EQ(
        all[2],
        withDividends(dated(draw(26011, 1, 9, 17, 28, 36, 50, 22), QDate(2026, 2, 12)),
                      { 8'000'000_units, {}, 6'121'050_cents, 9'600_units, 640_units, 320_units, 40_units }));
    // Turns the stored stamp back into a date, to check an old draw whose year is written with a
    // leading zero in the file's draw number.
    EXPECT_EQ(drawDateOf(all[0].drawDate), QDate(2008, 1, 10));
}

} // namespace
