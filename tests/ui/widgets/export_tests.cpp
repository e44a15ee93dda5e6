// SPDX-License-Identifier: GPL-3.0-or-later
// Saving grids as comma-separated files: the writer on its own (cells and
// markers in, Big5 bytes out), the atomic replacement of the file, and the
// "儲存" buttons of the windows.
#include "BetListModel.h"
#include "BetTable.h"
#include "CsvWriter.h"
#include "DesktopOpen.h"
#include "DrawCheck.h"
#include "DrawFixtures.h"
#include "GridExport.h"
#include "GridTable.h"
#include "HelpService.h"
#include "HistoryCheck.h"
#include "HistoryResultModel.h"
#include "RecordBuilders.h"
#include "ResultModel.h"
#include "SaveFileDialog.h"
#include "TAnalysisForm.h"
#include "TAnalysisResultForm.h"
#include "TMarkSixForm.h"
#include "TResultForm.h"
#include "TestSupport.h"
#include "orvelCursor.h"
#include "orvelDatabase.h"

#include <QAbstractItemModelTester>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStringEncoder>
#include <QTest>

#include <stdexcept>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

QByteArray big5(const QString& text)
{
    QStringEncoder e("Big5");
    return e.encode(text);
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // A marker text instead of empty bytes, so a file that cannot be opened is not mistaken for
    // one that is there but empty.
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll();
}

// A failed ASSERT leaves only this helper, not the calling test. The bytes are on disk on return,
// since the QFile closes as it goes out of scope.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A grid given cell by cell; markers[r][c] is the marker of cell (r, c).
class VectorGrid : public GridTable {
public:
    // Row 0 is the caption line, as in the grids the windows save. The markers may have fewer rows
    // than the cells, or none at all.
    VectorGrid(std::vector<QStringList> rows, std::vector<QStringList> markers = {})
        : m_rows(std::move(rows))
        , m_markers(std::move(markers))
    {
    }
    int rowCount() const override { return static_cast<int>(m_rows.size()); }
    // The first row sets the width of the whole grid, so a grid needs at least one row: front() on
    // an empty vector is undefined.
    int columnCount() const override { return static_cast<int>(m_rows.front().size()); }
    // value() gives an empty string past the end of a short row, so rows of uneven length read as
    // having empty cells.
    QString text(int r, int c) const override { return m_rows[static_cast<std::size_t>(r)].value(c); }
    QString marker(int r, int c) const override
    {
        // Rows without a marker list count as unmarked; the size check keeps the index inside
        // m_markers when none were given.
        return static_cast<std::size_t>(r) < m_markers.size()
            ? m_markers[static_cast<std::size_t>(r)].value(c)
            : QString();
    }

private:
    std::vector<QStringList> m_rows;
    std::vector<QStringList> m_markers;
};

// Names the type of the outer list, so the nested braces of a one-row grid are taken as a list of
// rows and not as some other constructor's arguments.
std::vector<QStringList> rows(std::initializer_list<QStringList> r)
{
    return r;
}

// Bet 1 hits 3, 12 and 33 (main numbers); bet 2 hits the special number 7.
std::vector<ResultModel::Row> exampleRows()
{
    // The checker's result is stored beside each bet, so the rows carry both the numbers and their
    // hits: 3 for the first bet, 0.5 for the second.
    const DrawChecker checker(Draw { { 3, 12, 33, 44, 45, 46 }, 7 });
    const MarkRecord first { 3, 5, 12, 20, 33, 41 };
    const MarkRecord second { 1, 7, 8, 9, 10, 11 };
    return { { 1, first, checker.check(first) }, { 2, second, checker.check(second) } };
}

// Eight fields ending in CRLF. A bet list has the same caption without the last field, the hit
// count.
const QString kResultCaption =
    QStringLiteral("注數,第 1 個,第 2 個,第 3 個,第 4 個,第 5 個,第 6 個,中獎數目\r\n");

TEST(CsvWriter, ResultLinesAreMarkedFromTheHiddenMarkersWhichAreNeverWritten)
{
    ResultModel model;
    // Attached before setRows so that it also watches the model being filled; in Fatal mode a
    // breach of the model rules aborts the run at once.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setRows(exampleRows());
    const ModelGridTable table(model, 8, ResultModel::kMarkerOffset);
    // The empty third title becomes the blank line between the titles and the caption. The last
    // argument turns the marks on.
    const QByteArray bytes =
        csvBytes({ table, { QStringLiteral("日期: 2026/3/14"), QStringLiteral("期數: 123"), {} }, true });

    // A marked field is wrapped as "* 3 *". The hit count is marked too when the bet has 3 hits,
    // but the 0.5 of the second bet stays plain although its 7 is marked.
    const QString expected = QStringLiteral("日期: 2026/3/14\r\n期數: 123\r\n\r\n") + kResultCaption
        + QStringLiteral("第 1 注,* 3 *,5,* 12 *,20,* 33 *,41,* 3 個字 *\r\n")
        + QStringLiteral("第 2 注,1,* 7 *,8,9,10,11,0.5 個字\r\n");
    EXPECT_EQ(bytes, big5(expected));
    // Big5 bytes, no byte-order mark: "日" is A4 E9, "第" is B2 C4.
    EXPECT_TRUE(bytes.startsWith("\xA4\xE9"));
    EXPECT_TRUE(bytes.contains("\xB2\xC4 1 \xAA\x60")); // 第 1 注
    EXPECT_TRUE(bytes.endsWith("\r\n"));
}

TEST(CsvWriter, ACaptionOnlyGridGivesOneLineAfterItsTitles)
{
    // Left without rows on purpose: the caption is still written, and asking for marks with
    // nothing to mark changes nothing.
    ResultModel results;
    EXPECT_EQ(csvBytes({ ModelGridTable(results, 8, 7),
                         { QStringLiteral("日期: 1"), QStringLiteral("期數: 2"), {} },
                         true }),
              big5(QStringLiteral("日期: 1\r\n期數: 2\r\n\r\n") + kResultCaption));

    BetListModel bets;
    // With no titles the caption is the very first line, without a blank line before it.
    EXPECT_EQ(csvBytes({ ModelGridTable(bets, 7), {}, false }),
              big5(QStringLiteral("注數,第 1 個,第 2 個,第 3 個,第 4 個,第 5 個,第 6 個\r\n")));
}

TEST(CsvWriter, CommasAreDroppedAndNothingElseIsChanged)
{
    // "1,000,000" has to come out as 1000000, since fields are not quoted and a comma would split
    // it in two. Quotation marks are neither doubled nor wrapped, and the empty last cell leaves
    // the line ending in a comma.
    const VectorGrid grid({ { "a", "b", "c", "d" }, { "第 1 注", "1,000,000", "say \"hi\"", "" } });
    EXPECT_EQ(csvBytes({ grid, {}, false }),
              big5(QStringLiteral("a,b,c,d\r\n第 1 注,1000000,say \"hi\",\r\n")));
}

TEST(CsvWriter, WithoutMarksNothingIsMarkedWhateverTheMarkers)
{
    // The history check: nine fields, hits coloured on screen, none marked.
    const QStringList caption { "期數",    "第 1 個", "第 2 個",  "第 3 個", "第 4 個",
                                "第 5 個", "第 6 個", "特別號碼", "中獎數目" };
    // The markers are filled in, with 1 and 2 among them, so the plain output comes from the marks
    // flag being off and not from a lack of markers.
    const VectorGrid grid({ caption, { "第 12 期", "1", "2", "3", "4", "5", "6", "7", "3 個字" } },
                          { {}, { "", "1", "1", "2", "0", "0", "0", "0", "1" } });
    const QByteArray bytes = csvBytes({ grid, {}, false });
    EXPECT_EQ(bytes,
              big5(caption.join(QLatin1Char(',')) + QStringLiteral("\r\n第 12 期,1,2,3,4,5,6,7,3 個字\r\n")));
    // Splitting at the line feeds leaves an empty piece after the last one, so only the first two
    // pieces are lines. Eight commas make nine fields.
    for (const QByteArray& line : bytes.split('\n').mid(0, 2))
        EXPECT_EQ(line.count(','), 8);
}

TEST(CsvWriter, CharactersBig5CannotHoldBecomeQuestionMarksAndAreCounted)
{
    // Two characters are lost, the snowman and the emoji. The emoji takes two UTF-16 units but
    // must give one "?" and count once. The euro sign is no loss: it has the Big5 bytes A3 E1.
    const VectorGrid grid(rows({ { QStringLiteral("雪☃人"), QStringLiteral("😀€"), QStringLiteral("ok") } }));
    // Starts at -1, a count the writer cannot give, so a total that was not filled in differs from
    // a true zero.
    qint64 lost = -1;
    const QByteArray bytes = csvBytes({ grid, {}, false }, &lost);
    EXPECT_EQ(lost, 2);
    EXPECT_EQ(bytes, big5(QStringLiteral("雪")) + "?" + big5(QStringLiteral("人")) + ",?\xA3\xE1,ok\r\n");

    qint64 none = -1;
    csvBytes({ VectorGrid(rows({ { QStringLiteral("第 1 注") } })), {}, false }, &none);
    EXPECT_EQ(none, 0);
}

// Any grid read cell by cell, as the writer reads grids that do not write
// their own lines.
class CellByCell : public GridTable {
public:
    explicit CellByCell(const GridTable& grid)
        : m_grid(grid)
    {
    }
    int rowCount() const override { return m_grid.rowCount(); }
    int columnCount() const override { return m_grid.columnCount(); }
    QString text(int r, int c) const override { return m_grid.text(r, c); }
    QString marker(int r, int c) const override { return m_grid.marker(r, c); }

private:
    // A reference, not a copy: the wrapped grid has to outlive this one.
    const GridTable& m_grid;
};

TEST(CsvWriter, TheCheckGridsWriteTheirOwnLinesExactlyAsTheirCellsRead)
{
    // Bets with main hits, the special hit alone (".5"), winning with the
    // special, positions past a million; enough rows for the lines to cross
    // the writer's blocks.
    const DrawChecker betChecker(Draw { { 3, 12, 33, 44, 45, 46 }, 7 });
    std::vector<ResultModel::Row> betRows = exampleRows();
    for (std::uint32_t i = 0; i < 40'000; ++i) {
        // Each number falls in 1 to 50 and so fits an int8. For i = 0 the bet is 1, 12, 23, 34,
        // 45, 6, which hits 12 and 45.
        auto n = [i](unsigned j) { return static_cast<std::int8_t>(1 + (i * (j + 3) + j * 11) % 50); };
        const MarkRecord bet { n(0), n(1), n(2), n(3), n(4), n(5) };
        // Positions go on after the two example bets, from 3 in steps of 37; the last is 3 +
        // 39,999 * 37 = 1,479,966, seven digits long.
        betRows.push_back({ 3 + i * 37, bet, betChecker.check(bet) });
    }
    ResultModel bets;
    QAbstractItemModelTester betTester(&bets, QAbstractItemModelTester::FailureReportingMode::Fatal);
    bets.setRows(betRows);

    const HistoryChecker drawChecker(Draw { { 1, 2, 3, 4, 5, 6 }, 7 });
    std::vector<HistoryResultModel::Row> drawRows;
    for (int i = 0; i < 3'000; ++i) {
        // For i = 0 this gives 1 to 7, the very draw being checked, so the first row hits
        // everything; later rows scatter over 1 to 50.
        auto n = [i](int j) { return static_cast<std::int8_t>(1 + (i * (j + 2) + j) % 50); };
        const Award stored = draw(i * 11, n(0), n(1), n(2), n(3), n(4), n(5), n(6));
        drawRows.push_back({ stored, drawChecker.check(stored) });
    }
    HistoryResultModel draws;
    QAbstractItemModelTester drawTester(&draws, QAbstractItemModelTester::FailureReportingMode::Fatal);
    draws.setRows(drawRows);

    struct Case {
        const char* name;
        // Held by reference because Qt models cannot be copied; both models outlive the table of
        // cases.
        const QAbstractItemModel& model;
        int columns;
        int markerOffset;
        bool marks;
        bool ownLines; // whether the grid writes its lines itself
    };
    // A grid is expected to write its own lines at its full width with the model's own marker
    // offset, or with offset 0 as tried on the results. One column less or a foreign offset must
    // fall back to reading cells. Turning the marks on or off makes no difference to that.
    const Case cases[] = {
        { "result as saved", bets, 8, ResultModel::kMarkerOffset, true, true },
        { "result without marks", bets, 8, ResultModel::kMarkerOffset, false, true },
        { "result without markers", bets, 8, 0, true, true },
        { "result short of its hit count", bets, 7, ResultModel::kMarkerOffset, true, false },
        { "history as saved", draws, 9, HistoryResultModel::kMarkerOffset, false, true },
        { "history with marks", draws, 9, HistoryResultModel::kMarkerOffset, true, true },
        { "history with another offset", draws, 9, 3, true, false },
    };
    // The title holds a character Big5 lacks: text still waiting to be
    // encoded comes before the first line the grid writes itself.
    const QStringList title { QStringLiteral("日期: ☃"), QStringLiteral("期數: 123"), {} };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ModelGridTable own(c.model, c.columns, c.markerOffset);
        QByteArray line;
        // Row 1 is the first line below the caption. Without this check the comparison below could
        // pass with both sides read cell by cell, proving nothing about the grid's own lines.
        EXPECT_EQ(own.appendCsvLine(1, c.marks, line), c.ownLines);
        qint64 ownLost = -1;
        qint64 cellLost = -1;
        const QByteArray ownBytes = csvBytes({ own, title, c.marks }, &ownLost);
        const QByteArray cellBytes = csvBytes({ CellByCell(own), title, c.marks }, &cellLost);
        // Three titles, one caption and one line for each row of the model: 40,006 lines for the
        // bets.
        EXPECT_EQ(ownBytes.count("\r\n"), title.size() + 1 + c.model.rowCount());
        // Compared inside EXPECT_TRUE so that a difference does not print both files, tens of
        // thousands of lines each.
        EXPECT_TRUE(ownBytes == cellBytes);
        // The one loss is the snowman in the title; the rows hold nothing that Big5 lacks.
        EXPECT_EQ(ownLost, 1);
        EXPECT_EQ(cellLost, 1);
    }
}

// A grid that fails part-way, as a full disk or a crash would.
class FailingGrid : public VectorGrid {
public:
    using VectorGrid::VectorGrid;
    QString text(int r, int c) const override
    {
        // Row 2 is the third line, so the caption and one data row have already been read when the
        // exception comes.
        if (r == 2)
            throw std::runtime_error("interrupted");
        return VectorGrid::text(r, c);
    }
};

class CsvFileTest : public TempFolderTest {
protected:
    QString path(const char* name) const { return QString::fromStdString((folder() / name).string()); }
    QStringList folderEntries() const
    {
        // Hidden files are listed as well, so a temporary file left behind under a dotted name
        // would show up.
        return QDir(QString::fromStdString(folder().string())).entryList(QDir::Files | QDir::Hidden);
    }
};

TEST_F(CsvFileTest, AnExistingFileIsReplacedCompletelyShorterOrLonger)
{
    const QString file = path("a.csv");
    const VectorGrid small(rows({ { "1", "2" } }));
    const VectorGrid large({ { "1", "2" }, { "3", "4" }, { "5", "6" } });
    // The old file is longer than the 5 bytes that replace it, so leftover old bytes would show.
    // The second save then grows the file from 5 bytes to 15.
    writeFile(file, QByteArray(1000, 'x'));
    ASSERT_TRUE(saveCsvFile(file, { small, {}, false }).ok());
    EXPECT_EQ(readAll(file), "1,2\r\n");
    ASSERT_TRUE(saveCsvFile(file, { large, {}, false }).ok());
    EXPECT_EQ(readAll(file), "1,2\r\n3,4\r\n5,6\r\n");
    EXPECT_EQ(folderEntries(), QStringList { "a.csv" }) << "no temporary file left behind";
}

TEST_F(CsvFileTest, AnInterruptedWriteLeavesTheOldFileAsItWas)
{
    const QString file = path("keep.csv");
    writeFile(file, "old contents\r\n");
    const FailingGrid grid({ { "a" }, { "b" }, { "c" }, { "d" } });
    // The exception has to reach the caller and not be turned into a result; the temporary file
    // must be gone by then too.
    EXPECT_THROW(saveCsvFile(file, { grid, {}, false }), std::runtime_error);
    EXPECT_EQ(readAll(file), "old contents\r\n");
    EXPECT_EQ(folderEntries(), QStringList { "keep.csv" });
}

// A long save reports its progress and, when told to stop, leaves the old
// file as it was and nothing else behind.
TEST_F(CsvFileTest, ALongSaveReportsProgressAndACancelLeavesTheOldFile)
{
    const QString file = path("keep.csv");
    writeFile(file, "old contents\r\n");
    // Two full steps and five rows more: reports are due after each full step, and the five left
    // over bring none.
    const int rowCount = 2 * CsvContent::kProgressRows + 5;
    const VectorGrid grid(
        std::vector<QStringList>(static_cast<std::size_t>(rowCount), QStringList { "1", "2" }));
    std::vector<std::pair<int, int>> told;
    // The callback's return value decides whether the save goes on: true continues, false cancels.
    const CsvSaveResult whole = saveCsvFile(file, { grid, {}, false, [&told](int written, int rows) {
                                                       told.emplace_back(written, rows);
                                                       return true;
                                                   } });
    ASSERT_TRUE(whole.ok());
    const int step = CsvContent::kProgressRows;
    // The total given with each report is the whole grid's row count, caption included.
    EXPECT_EQ(told, (std::vector<std::pair<int, int>> { { step, rowCount }, { 2 * step, rowCount } }));
    // Each line is "1,2" with CRLF, 5 bytes.
    EXPECT_EQ(readAll(file).size(), 5 * rowCount);

    // Put back because the first save has just replaced it; the cancelled save needs old contents
    // to preserve.
    writeFile(file, "old contents\r\n");
    const CsvSaveResult stopped = saveCsvFile(file, { grid, {}, false, [](int, int) { return false; } });
    EXPECT_EQ(stopped.failure, CsvSaveResult::Failure::Cancelled);
    EXPECT_EQ(readAll(file), "old contents\r\n");
    EXPECT_EQ(folderEntries(), QStringList { "keep.csv" }) << "no temporary file left behind";
}

// A folder this process cannot write to: a read-only folder for an ordinary
// user; root writes anywhere on ordinary file systems, so it gets /proc.
QString unwritableFolder(const std::filesystem::path& base)
{
    if (geteuid() == 0)
        return QStringLiteral("/proc/1");
    const auto locked = base / "locked";
    std::filesystem::create_directory(locked);
    // Replaces the folder's permissions altogether. The execute bit stays so that names inside can
    // still be looked up, as the test does with QFile::exists; with the write bit gone, no file
    // can be created.
    std::filesystem::permissions(locked,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    return QString::fromStdString(locked.string());
}

TEST_F(CsvFileTest, AFolderThatRefusesWritingIsAFailureWithTheReason)
{
    const QString file = unwritableFolder(folder()) + QStringLiteral("/pelorin.csv");
    const CsvSaveResult r = saveCsvFile(file, { VectorGrid(rows({ { "1" } })), {}, false });
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.failure, CsvSaveResult::Failure::Create);
    EXPECT_FALSE(r.detail.isEmpty());
    EXPECT_FALSE(QFile::exists(file));
}

// The windows' "儲存".
class SaveButtonTest : public CsvFileTest {
protected:
    void SetUp() override
    {
        CsvFileTest::SetUp();
        // Qt's own dialog is needed because chooseFile looks for a line edit inside it, which a
        // native dialog does not offer as a child widget.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    }

    // Bet i starts with 1 + i % 40, so the first number runs from 1 to 40 and never meets the
    // fixed 41 to 45. The bets are committed because the windows read them through another
    // orvelDatabase.
    void storeBets(int count)
    {
        orvelDatabase db;
        ASSERT_TRUE(db.open("Pelorin"));
        std::vector<MarkRecord> bets;
        for (int i = 0; i < count; ++i)
            bets.push_back(bet(1 + i % 40, 41, 42, 43, 44, 45));
        BetTable(db).append(bets);
        db.commit();
    }

    // Answers the file dialog with `file`.
    static std::function<void(QWidget*)> chooseFile(const QString& file)
    {
        // Captures the path by value, since the returned function runs later, when the dialog
        // opens.
        return [file](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            ASSERT_TRUE(dialog);
            EXPECT_EQ(dialog->objectName(), QStringLiteral("SaveDialog1"));
            EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("csv"));
            EXPECT_EQ(dialog->nameFilters(), QStringList { QStringLiteral("CSV 檔案 (*.csv)") });
            // Qt must not ask about overwriting, because the program puts that question itself in
            // its own window.
            EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
            // Typed, as a user would: the file name box takes a whole path.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_TRUE(name);
            name->setText(file);
            // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so
            // it still runs the file dialog's version, with its default suffix.
            static_cast<QDialog*>(dialog)->accept();
        };
    }
    static std::function<void(QWidget*)> answer(Qt::Key key, QString* message)
    {
        // The text is read before the key is pressed, as the key may close the box. The string
        // behind `message` has to live until the box has been answered.
        return [key, message](QWidget* box) {
            *message = box->findChild<QLabel*>(QStringLiteral("msg"))->text();
            QTest::keyClick(box, key);
        };
    }

private:
    // Declared before `opened`, which refers to a member of it; members are initialised in the
    // order they are declared.
    DesktopStandIn m_desktop;

protected:
    QStringList& opened = m_desktop.opened;
};

TEST_F(SaveButtonTest, TheMainWindowSavesItsListAndOffersToOpenIt)
{
    storeBets(25);
    orvelDatabase db;
    TMarkSixForm form(db);
    form.show();
    // Typed without an ending, so the dialog has to add ".csv"; the report and the opened path
    // both show the full name.
    const QString file = path("a");
    QString report;
    answerModalChain({ chooseFile(file), answer(Qt::Key_Y, &report) });
    QTest::mouseClick(child<QPushButton>(&form, "saveButton"), Qt::LeftButton);

    EXPECT_EQ(report, QStringLiteral("25資料已成功存到") + file + QStringLiteral(".csv, 開啟嗎?"));
    EXPECT_EQ(opened, QStringList { file + QStringLiteral(".csv") });
    const QByteArray bytes = readAll(file + QStringLiteral(".csv"));
    // 25 bets and the caption. The report counts the bets alone.
    EXPECT_EQ(bytes.count("\r\n"), 26);
    EXPECT_TRUE(bytes.contains(big5(QStringLiteral("\r\n第 25 注,25,41,42,43,44,45\r\n"))));
    form.hide();
}

TEST_F(SaveButtonTest, AnExistingFileIsKeptOnNoAndReplacedOnYes)
{
    storeBets(3);
    orvelDatabase db;
    TMarkSixForm form(db);
    form.show();
    const QString file = path("list.csv");
    writeFile(file, QByteArray(5000, 'z'));

    QString question;
    // Return takes the question's default answer, which has to be No: the old file stays.
    answerModalChain({ chooseFile(file), answer(Qt::Key_Return, &question) });
    {
        // Limited to this first click, so the windows of the second save do not enter the list.
        ShownWindows shown;
        QTest::mouseClick(child<QPushButton>(&form, "saveButton"), Qt::LeftButton);
        EXPECT_EQ(shown.classes(), (std::vector<std::string> { "QFileDialog", "TYesNoForm" }))
            << "nothing else is shown\n"
            << shown.describe();
    }
    EXPECT_EQ(question, QStringLiteral("檔案存在, 取代它嗎?"));
    EXPECT_EQ(readAll(file), QByteArray(5000, 'z'));

    QString report;
    // Yes to replacing the file, then No to opening it, which is why nothing may have been opened
    // afterwards.
    answerModalChain({ chooseFile(file), answer(Qt::Key_Y, &question), answer(Qt::Key_N, &report) });
    QTest::mouseClick(child<QPushButton>(&form, "saveButton"), Qt::LeftButton);
    EXPECT_TRUE(report.startsWith(QStringLiteral("3資料已成功存到")));
    EXPECT_EQ(readAll(file).count("\r\n"), 4);
    EXPECT_TRUE(opened.isEmpty());
    form.hide();
}

TEST_F(SaveButtonTest, AFileThatCannotBeCreatedIsReportedNeverAsSuccess)
{
    storeBets(2);
    orvelDatabase db;
    TMarkSixForm form(db);
    form.show();
    const QString file = unwritableFolder(folder()) + QStringLiteral("/x.csv");
    QString notice;
    answerModalChain({ chooseFile(file), answer(Qt::Key_Return, &notice) });
    ShownWindows shown;
    QTest::mouseClick(child<QPushButton>(&form, "saveButton"), Qt::LeftButton);
    EXPECT_TRUE(notice.startsWith(QStringLiteral("無法建立檔案 ") + file + QStringLiteral(".")))
        << notice.toStdString();
    EXPECT_TRUE(notice.contains(QStringLiteral("原因: "))) << notice.toStdString();
    EXPECT_FALSE(notice.contains(QStringLiteral("成功")));
    // The notice uses the same window class as the questions. One of them after the file dialog
    // means there was neither an overwrite question nor a success report.
    EXPECT_EQ(shown.classes(), (std::vector<std::string> { "QFileDialog", "TYesNoForm" }))
        << shown.describe();
    form.hide();
}

TEST_F(SaveButtonTest, TheResultWindowWritesItsTitlesAndMarks)
{
    {
        orvelDatabase db;
        ASSERT_TRUE(db.open("Pelorin"));
        // The third bet hits nothing and the second only the special number; both fall below the
        // threshold, so one line is saved and reported.
        BetTable(db).append(std::vector<MarkRecord> {
            { 3, 5, 12, 20, 33, 41 }, { 1, 7, 8, 9, 10, 11 }, { 2, 4, 6, 8, 10, 14 } });
        db.commit();
    }
    orvelDatabase db;
    ASSERT_TRUE(db.open("Pelorin"));
    TResultForm form(db, nullptr);
    const QDate date(2026, 3, 14);
    form.resultDateEdit()->setDate(date);
    form.noEdit()->setText(QStringLiteral("123"));
    form.checkDraw(Draw { { 3, 12, 33, 44, 45, 46 }, 7 }); // the threshold 3 shows bet 1 only
    form.show();

    const QString file = path("result.csv");
    QString report;
    answerModalChain({ chooseFile(file), answer(Qt::Key_N, &report) });
    QTest::mouseClick(child<QPushButton>(&form, "saveButton"), Qt::LeftButton);
    EXPECT_EQ(report, QStringLiteral("1資料已成功存到") + file + QStringLiteral(", 開啟嗎?"));
    // The date title follows the locale's short format, so the expected text is built the same way
    // and holds under whatever locale the tests run.
    EXPECT_EQ(readAll(file),
              big5(QStringLiteral("日期: ") + QLocale().toString(date, QLocale::ShortFormat)
                   + QStringLiteral("\r\n期數: 123\r\n\r\n") + kResultCaption
                   + QStringLiteral("第 1 注,* 3 *,5,* 12 *,20,* 33 *,41,* 3 個字 *\r\n")));
}

TEST_F(SaveButtonTest, TheRegisterSavesItsDrawsAndReportsWithANotice)
{
    orvelDatabase db;
    ASSERT_TRUE(db.open("Pelorin"));
    // Draw 12 with its date and some dividends (one in the millions with a
    // half, whose commas the file drops), draw 3 with neither: unknown is an
    // empty field.
    Award twelve = draw(12, 1, 2, 3, 4, 5, 6, 7);
    const QDate date(2024, 3, 5);
    // Stored as seconds with a time of day; the file shows the date alone.
    twelve.drawDate = QDateTime(date, QTime(21, 30)).toSecsSinceEpoch();
    // 1,234,567,850 cents are 12,345,678.50, written as 12345678.5 without commas or the closing
    // zero. The 4,005 cents below come out as 40.05.
    twelve.g6 = 1'234'567'850_cents;
    // A known dividend of zero is written as 0, which keeps it apart from an unknown one, whose
    // field is empty.
    twelve.g45 = 0_units;
    twelve.g3 = 4'005_cents;
    insert(db, twelve);
    // Inserted after draw 12 but expected before it, as the register lists draws by number. Its
    // line ends in eight empty fields: the date and seven dividends.
    insert(db, draw(3, 10, 20, 30, 40, 45, 49, 50));
    db.commit();
    TAnalysisForm form(db, nullptr);
    form.show();
    const QString file = path("draws.csv");
    QString report;
    answerModalChain({ chooseFile(file), answer(Qt::Key_Return, &report) });
    QTest::mouseClick(child<QPushButton>(&form, "saveButton"), Qt::LeftButton);
    // Ends after the file name, without the question whether to open it, so Return merely closes
    // the notice.
    EXPECT_EQ(report, QStringLiteral("2資料已成功存到") + file);
    const QString expected = QStringLiteral("期數,第 1 個,第 2 個,第 3 個,第 4 個,第 5 個,第 6 個,特別號碼,"
                                            "日期,6個字,5.5個字,5個字,4.5個字,4個字,3.5個字,3個字\r\n"
                                            "第 3 期,10,20,30,40,45,49,50,,,,,,,,\r\n"
                                            "第 12 期,1,2,3,4,5,6,7,")
        + QLocale().toString(date, QLocale::ShortFormat) + QStringLiteral(",12345678.5,,,0,,,40.05\r\n");
    EXPECT_EQ(readAll(file), big5(expected));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(SaveButtonTest, TheHistoryCheckWritesNineFieldsAndNoMarks)
{
    orvelDatabase db;
    ASSERT_TRUE(db.open("Pelorin"));
    // Hits 1, 2, 3 and the special 7. The expected text is 4 個字, so the special counts as a full
    // hit here, whereas a bet that hits it gains a half.
    insert(db, draw(5, 1, 2, 3, 11, 12, 13, 7));
    db.commit();
    TAnalysisResultForm form(db, nullptr);
    form.checkHistory(Draw { { 1, 2, 3, 4, 5, 6 }, 7 });
    form.show();
    const QString file = path("history.csv");
    QString report;
    answerModalChain({ chooseFile(file), answer(Qt::Key_Return, &report) });
    QTest::mouseClick(child<QPushButton>(&form, "saveButton"), Qt::LeftButton);
    EXPECT_EQ(report, QStringLiteral("1資料已成功存到") + file);
    EXPECT_EQ(readAll(file),
              big5(QStringLiteral("期數,第 1 個,第 2 個,第 3 個,第 4 個,第 5 個,第 6 個,特別號碼,中獎數目\r\n"
                                  "第 5 期,1,2,3,11,12,13,7,4 個字\r\n")));
}

// Where the save dialogs start.
class SaveFolderTest : public SaveButtonTest {
protected:
    void SetUp() override
    {
        SaveButtonTest::SetUp();
        // The old values are saved before anything is changed, for TearDown to put back.
        for (const char* name : { "HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME" })
            m_environment.push_back({ name, qEnvironmentVariableIsSet(name), qgetenv(name) });
        // A home of the test's own: its documents folder is home/Documents.
        QDir(path("")).mkpath(QStringLiteral("home/Documents"));
        QDir(path("")).mkpath(QStringLiteral("config"));
        qputenv("HOME", path("home").toLocal8Bit());
        // On Linux, Qt looks in the configuration folder for a user's own choice of documents
        // folder. An empty one keeps the tester's settings out, so the default home/Documents
        // applies.
        qputenv("XDG_CONFIG_HOME", path("config").toLocal8Bit());
        qputenv("XDG_DATA_HOME", path("data").toLocal8Bit());
    }
    void TearDown() override
    {
        for (const auto& [name, set, value] : m_environment) {
            if (set)
                qputenv(name, value);
            else
                qunsetenv(name);
        }
        // The folder last used for each kind of file is remembered across dialogs; without this
        // the next test would start where this one saved.
        forgetSaveFolders();
        SaveButtonTest::TearDown();
    }

    // Opens the main window's save dialog and reports where it started;
    // with a file name, saves there, else cancels.
    static QString mainWindowSaveStart(TMarkSixForm& form, const QString& file = {})
    {
        QString start;
        // Read by the chain's last answer while the click below runs, so it
        // lives as long as the click.
        QString report;
        if (file.isEmpty()) {
            answerNextModal([&start](QWidget* w) {
                start = qobject_cast<QFileDialog*>(w)->directory().absolutePath();
                static_cast<QDialog*>(w)->reject();
            });
        } else {
            // The folder is read before choose() runs, since that accepts the dialog. `choose` is
            // kept inside the lambda, while `start` is a reference that stays valid through the
            // click below.
            answerModalChain({ [&start, choose = chooseFile(file)](QWidget* w) {
                                  start = qobject_cast<QFileDialog*>(w)->directory().absolutePath();
                                  choose(w);
                              },
                               answer(Qt::Key_N, &report) });
        }
        QTest::mouseClick(child<QPushButton>(&form, "saveButton"), Qt::LeftButton);
        return start;
    }
    static QString pngSaveStart()
    {
        QString start;
        answerNextModal([&start](QWidget* w) {
            start = qobject_cast<QFileDialog*>(w)->directory().absolutePath();
            static_cast<QDialog*>(w)->reject();
        });
        // Asks for the dialog directly, without a window, to see where a kind of file other than
        // CSV would start.
        askFileToWrite(nullptr,
                       { "pngDialog", QStringLiteral("存圖"), QStringLiteral("png"),
                         QStringLiteral("PNG 圖檔 (*.png)") });
        return start;
    }

private:
    struct Saved {
        const char* name;
        // Tells a variable that was not set from one set to nothing, so that TearDown unsets the
        // first and restores the second.
        bool set;
        QByteArray value;
    };
    std::vector<Saved> m_environment;
};

TEST_F(SaveFolderTest, ADatabaseInItsOwnFolderSavesThereFirstThenWhereTheLastFileOfTheKindWent)
{
    storeBets(2);
    orvelDatabase db;
    TMarkSixForm form(db);
    form.show();
    // absolutePath() drops the trailing slash that path("") carries, so the text can equal what
    // the dialog reports.
    const QString here = QDir(path("")).absolutePath();
    EXPECT_EQ(mainWindowSaveStart(form), here);

    QDir(here).mkpath(QStringLiteral("out"));
    // Only a save that goes through is expected to move the starting folder, so a file is really
    // written to "out" here.
    mainWindowSaveStart(form, path("out/list"));
    EXPECT_TRUE(QFile::exists(path("out/list.csv")));
    EXPECT_EQ(mainWindowSaveStart(form), path("out")) << "the folder of the last CSV file";
    EXPECT_EQ(pngSaveStart(), here) << "a picture is another kind of file";
    form.hide();
}

TEST_F(SaveFolderTest, ADatabaseInTheProgramsDataFolderSavesToTheDocumentsFolderFirst)
{
    QDir(path("")).mkpath(QStringLiteral("data/pelorin"));
    const fs::path dataFolder = folder() / "data" / "pelorin";
    // Has to come before the database is opened: it is opened by its bare name, and its folder
    // decides where the first save starts.
    fs::current_path(dataFolder); // as the menu's launcher starts the program
    {
        orvelDatabase seed;
        ASSERT_TRUE(seed.open("Pelorin"));
        BetTable(seed).append(std::vector<MarkRecord> { { 1, 2, 3, 4, 5, 6 } });
        seed.commit();
    }
    orvelDatabase db;
    TMarkSixForm form(db);
    form.show();
    EXPECT_EQ(mainWindowSaveStart(form), path("home/Documents"));
    EXPECT_EQ(pngSaveStart(), path("home/Documents"));

    // Saves outside both the data folder and the documents folder, so the next CSV dialog can
    // start there only by remembering it, while pictures still start in the documents folder.
    mainWindowSaveStart(form, path("list"));
    EXPECT_EQ(mainWindowSaveStart(form), QDir(path("")).absolutePath());
    EXPECT_EQ(pngSaveStart(), path("home/Documents"));
    form.hide();
}

} // namespace
