// SPDX-License-Identifier: GPL-3.0-or-later
// Printing the four grids: painted into PDF files and read back with
// poppler's pdftotext (text and layout) and pdftoppm (shading and lines).
#include "AwardListModel.h"
#include "BetListModel.h"
#include "BetTable.h"
#include "DesktopOpen.h"
#include "DrawCheck.h"
#include "DrawFixtures.h"
#include "GridExport.h"
#include "GridSheets.h"
#include "GridTable.h"
#include "HelpService.h"
#include "HistoryResultModel.h"
#include "HistoryScan.h"
#include "RecordBuilders.h"
#include "ResultModel.h"
#include "TMarkSixForm.h"
#include "TResultForm.h"
#include "TestSupport.h"
#include "orvelDatabase.h"

#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPrinterInfo>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

// Answers the save dialog with `file` typed into its name box.
std::function<void(QWidget*)> saveAs(const QString& file)
{
    // `file` is copied into the handler, which runs later, when the dialog opens and this call has
    // long returned.
    return [file](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_TRUE(dialog);
        // The name box belongs to Qt's own file dialog. A native dialog has no such child, so
        // native dialogs must be switched off beforehand.
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(file);
        // accept() is protected in QFileDialog but public in QDialog. The call through the base
        // still reaches the file dialog's own version, as it is virtual.
        static_cast<QDialog*>(dialog)->accept();
    };
}

// Line breaks and form feeds are kept, so lines and pages stay apart. Expected titles go through
// it too, which makes both sides comparable whatever spacing the layout produced.
QString squeeze(QString s)
{
    return s.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
}

// The text of every page, spaces squeezed.
QStringList pdfPages(const QString& pdf)
{
    QProcess p;
    // "-layout" keeps cells of one grid row on one line of text; the final "-" sends the text to
    // standard output.
    p.start(QStringLiteral(PELORIN_PDFTOTEXT), { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // pdftotext ends each page with a form feed, so three pages split into four parts. The blank
    // last part is dropped, otherwise the page count would be one too high.
    QStringList pages = squeeze(QString::fromUtf8(p.readAllStandardOutput())).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The PDF's own title (its document information), as a viewer shows it.
QString pdfTitle(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral(PELORIN_PDFINFO), { QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf });
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Title:")))
            return line.mid(6).trimmed();
    return {};
}

// Page 1 rendered without anti-aliasing, so every pixel is a painted colour.
QImage firstPage(const QString& pdf, const QString& prefix)
{
    QProcess p;
    // At 48 dots per inch a page is a few hundred pixels wide, small enough to scan pixel by
    // pixel. "-singlefile" leaves the page number out of the output name, so the image is found at
    // `prefix` plus ".png".
    p.start(QStringLiteral(PELORIN_PDFTOPPM),
            { QStringLiteral("-r"), QStringLiteral("48"), QStringLiteral("-aa"), QStringLiteral("no"),
              QStringLiteral("-aaVector"), QStringLiteral("no"), QStringLiteral("-png"),
              QStringLiteral("-singlefile"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
              QStringLiteral("1"), pdf, prefix });
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // The fixed format makes pixel values directly comparable with qRgb(). A file that did not
    // load gives a null image, which the caller has to check.
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// Counts exact matches, which works because the page was rendered without blended edge pixels.
int countColour(const QImage& image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == colour;
    return n;
}

// Horizontal lines at least `length` pixels long; touching rows count once.
int horizontalLines(const QImage& image, int length)
{
    // A row of pixels is a line if its longest unbroken dark run reaches `length`, so text, with
    // its gaps, does not count.
    int lines = 0;
    bool previous = false;
    for (int y = 0; y < image.height(); ++y) {
        int run = 0, best = 0;
        for (int x = 0; x < image.width(); ++x) {
            // Below 100 of 255 is dark. The silver (192) and hatch (150) shading is lighter, so
            // filled cells are not taken for lines.
            run = qGray(image.pixel(x, y)) < 100 ? run + 1 : 0;
            best = std::max(best, run);
        }
        const bool line = best >= length;
        // Counts the step from no line to line: rows off, on, on, off, on make two lines, the
        // first of them two pixels thick.
        lines += line && !previous;
        previous = line;
    }
    return lines;
}

// A fixed date, so the expected titles can be worked out in advance.
const QDate kDrawDate(2026, 3, 14);

// One of the four windows' grids, made from its real model, with `rows`
// data rows.
struct Printed {
    // Declared before the view, so it is destroyed after it; the view does not own its model and
    // must not outlive it.
    std::unique_ptr<QAbstractItemModel> model;
    std::unique_ptr<QTableView> view;
    GridSheet sheet;
};

// What one window's grid must look like on paper, so the same tests run over all four.
struct SheetCase {
    const char* name;
    // A function and not a finished grid: the cases are built before the application object
    // exists, when no widget may be created yet.
    std::function<Printed(int rows)> make;
    QStringList titles; // on page 1
    QStringList captions; // on every page
    QString lastLabel; // column 0 of the last row, for 200 rows
    bool shaded;
    bool hatched; // a special-number hit among the rows
};

// Gives the columns one default width. The view keeps a plain pointer to the model, so the caller
// has to keep the model alive.
std::unique_ptr<QTableView> viewOf(QAbstractItemModel& model, int width)
{
    auto view = std::make_unique<QTableView>();
    view->horizontalHeader()->setDefaultSectionSize(width);
    view->setModel(&model);
    return view;
}

Printed betList(int rows)
{
    auto model = std::make_unique<BetListModel>();
    std::vector<StoredBet> bets;
    // The sixth number runs from 6 to 45 and starts again: i = 39 gives 45, i = 40 gives 6. It
    // therefore never repeats one of the first five.
    for (int i = 0; i < rows; ++i)
        bets.push_back({ i + 1, bet(1, 2, 3, 4, 5, 6 + i % 40) });
    model->setBets(bets);
    auto view = viewOf(*model, 90);
    GridSheet sheet = betListSheet(*view, kDrawDate, QStringLiteral("123"));
    // Moving the two pointers does not move the objects behind them, so the view still points at
    // its model.
    return { std::move(model), std::move(view), sheet };
}

Printed checkResult(int rows)
{
    auto model = std::make_unique<ResultModel>();
    // Real results from the real checker, so the shading follows the same hits as in the window.
    const DrawChecker checker(Draw { { 3, 12, 33, 44, 45, 46 }, 7 });
    std::vector<ResultModel::Row> list;
    for (int i = 0; i < rows; ++i) {
        // Every third bet also holds the special number.
        const MarkRecord b = bet(3, 5, 12, 20, 33, i % 3 == 0 ? 7 : 41 + i % 3);
        list.push_back({ static_cast<std::uint32_t>(i + 1), b, checker.check(b) });
    }
    model->setRows(std::move(list));
    auto view = viewOf(*model, 80);
    GridSheet sheet =
        checkResultSheet(*view, kDrawDate, QStringLiteral("123"), { "3", "12", "33", "44", "45", "46", "7" });
    return { std::move(model), std::move(view), sheet };
}

Printed drawRegister(int rows)
{
    auto model = std::make_unique<AwardListModel>();
    std::vector<StoredAward> draws;
    // The rows differ in their draw number alone, which is what the label of the last row is
    // checked by.
    for (int i = 0; i < rows; ++i)
        draws.push_back({ i + 1, draw(i + 1, 1, 2, 3, 4, 5, 6, 7) });
    model->setDraws(draws);
    auto view = viewOf(*model, 80);
    GridSheet sheet = drawRegisterSheet(*view);
    return { std::move(model), std::move(view), sheet };
}

Printed historyCheck(int rows)
{
    auto model = std::make_unique<HistoryResultModel>();
    // The rows come from a real scan against this draw rather than being written by hand.
    HistoryScan scan(Draw { { 1, 2, 3, 4, 5, 6 }, 7 }, 0);
    for (int i = 0; i < rows; ++i)
        scan.add(draw(i + 1, 1, 9, 10, 11, 12, 13, 7));
    model->setRows(scan.take().rows);
    auto view = viewOf(*model, 70);
    GridSheet sheet = historyCheckSheet(*view, { "1", "2", "3", "4", "5", "6", "7" });
    return { std::move(model), std::move(view), sheet };
}

// A title that names the number of rows carries it as %1, the draw date
// (in the program's locale, set once the application runs) as %D.
QString titleFor(QString title, int rows)
{
    title.replace(QLatin1String("%D"), QLocale().toString(kDrawDate, QLocale::ShortFormat));
    // arg() complains about a text without a place marker, so it is called just for titles that
    // have one: with 3 rows "總期數 %1" becomes "總期數 3", others stay as they are.
    return title.contains(QLatin1String("%1")) ? title.arg(rows) : title;
}

// Runs each test once per grid, with `print` and `path` working inside that test's temporary
// folder.
class PrintTest : public TempFolderTest, public ::testing::WithParamInterface<SheetCase> {
protected:
    QString path(const QString& name) const
    {
        return QString::fromStdString((folder() / name.toStdString()).string());
    }

    // Prints to "out.pdf" and returns its path. The writer is local and gone by the time the
    // caller reads the file. A second call in the same test would overwrite the first result.
    QString print(const GridSheet& sheet, int* pages = nullptr)
    {
        const QString file = path(QStringLiteral("out.pdf"));
        QPdfWriter writer(file);
        int last = 0;
        // The callback is told the current page, so its last value is the number of pages;
        // returning true lets the job go on.
        EXPECT_TRUE(printGridOn(writer, sheet, [&last](int page, int) {
            last = page;
            return true;
        }));
        if (pages)
            *pages = last;
        return file;
    }
};

TEST_P(PrintTest, TheFirstPageCarriesTitlesAndCaptions)
{
    // Three rows fit on one page, so titles and captions must all be found there.
    const Printed p = GetParam().make(3);
    const QStringList pages = pdfPages(print(p.sheet));
    ASSERT_EQ(pages.size(), 1);
    for (const QString& title : GetParam().titles)
        EXPECT_TRUE(pages[0].contains(squeeze(titleFor(title, 3)))) << title.toStdString() << "\n"
                                                                    << pages[0].toStdString();
    for (const QString& caption : GetParam().captions)
        EXPECT_TRUE(pages[0].contains(caption)) << caption.toStdString();
    // The titles stand above the captions.
    EXPECT_LT(pages[0].indexOf(squeeze(titleFor(GetParam().titles.front(), 3))),
              pages[0].indexOf(GetParam().captions.front()));
}

TEST_P(PrintTest, OnlyTheTwoCheckResultsShadeTheirHitsAndDropTheInnerRowLines)
{
    const int rows = 4;
    const Printed p = GetParam().make(rows);
    const QString pdf = print(p.sheet);
    // Keeps a copy for looking at by eye. The variable's value is put directly in front of the
    // name, so a folder needs its trailing slash; QFile::copy() does not replace a copy from an
    // earlier run.
    if (qEnvironmentVariableIsSet("PELORIN_KEEP_PDF"))
        QFile::copy(pdf,
                    qEnvironmentVariable("PELORIN_KEEP_PDF") + QLatin1String(GetParam().name)
                        + QStringLiteral(".pdf"));
    const QImage page = firstPage(pdf, path(QStringLiteral("page")));
    ASSERT_FALSE(page.isNull());
    // Both colours are compared exactly, so a change of shade in the painting code has to be made
    // here as well.
    const int silver = countColour(page, qRgb(192, 192, 192));
    const int hatch = countColour(page, qRgb(150, 150, 150));
    const int lines = horizontalLines(page, page.width() * 3 / 5); // the grid, not a title underline
    // A special-number hit is hatched, not silver like a main-number hit:
    // told apart even where colour prints grey.
    if (GetParam().hatched)
        EXPECT_GT(hatch, 20);
    else
        EXPECT_EQ(hatch, 0);
    if (GetParam().shaded) {
        // A lower bound well under what filled cells produce; the exact area depends on fonts and
        // column widths.
        EXPECT_GT(silver, 100);
        EXPECT_EQ(lines, 3) << "above and below the captions, under the last row";
    } else {
        EXPECT_EQ(silver, 0);
        // One line above the captions, one below them and one under each row: four rows give six.
        EXPECT_EQ(lines, rows + 2);
    }
}

TEST_P(PrintTest, ALongGridRunsOverSeveralPagesWithTheCaptionsOnEach)
{
    // Enough rows for three pages even for the register, whose sixteen
    // columns are scaled down to the paper's width (and so fit more rows).
    const int rows = 200;
    const Printed p = GetParam().make(rows);
    const QString today = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
    int painted = 0;
    const QStringList pages = pdfPages(print(p.sheet, &painted));
    ASSERT_GE(pages.size(), 3);
    // The pages reported while painting must match those really in the file.
    EXPECT_EQ(painted, pages.size());
    for (int i = 0; i < pages.size(); ++i) {
        for (const QString& caption : GetParam().captions)
            EXPECT_TRUE(pages[i].contains(caption)) << "page " << i + 1 << " " << caption.toStdString();
        // Comparing with i == 0 checks both sides at once: the title is present on the first page
        // and absent from the others.
        EXPECT_EQ(pages[i].contains(squeeze(titleFor(GetParam().titles.front(), rows))), i == 0)
            << "titles on page 1 only";
        // Exactly one footer, whatever its numbers; the next check then looks at the numbers, such
        // as "第 1 / 3 頁".
        EXPECT_EQ(pages[i].count(QRegularExpression(QStringLiteral("第 \\d+ / \\d+ 頁"))), 1)
            << "page " << i + 1;
        EXPECT_TRUE(pages[i].contains(QStringLiteral("第 %1 / %2 頁").arg(i + 1).arg(pages.size())))
            << "page " << i + 1 << "\n"
            << pages[i].toStdString();
        EXPECT_TRUE(pages[i].contains(QStringLiteral("列印日期: ") + today)) << "page " << i + 1;
    }
    // The label of row 200 on the last page shows that no rows were lost at the page breaks.
    EXPECT_TRUE(pages.back().contains(GetParam().lastLabel));
}

TEST_P(PrintTest, StoppingThePrintStopsAfterThatPage)
{
    const Printed p = GetParam().make(120);
    QPdfWriter writer(path(QStringLiteral("stopped.pdf")));
    int calls = 0;
    // The first call returns true and the second false, so the job must report failure and make no
    // third call. The grid has to fill at least two pages for this.
    EXPECT_FALSE(printGridOn(writer, p.sheet, [&calls](int, int) { return ++calls < 2; }));
    EXPECT_EQ(calls, 2);
}

// Titles keep their %D and %1 here and are filled in by titleFor() inside the tests. The last two
// values are `shaded` and `hatched`; the two check results have both, the two plain lists neither.
INSTANTIATE_TEST_SUITE_P(
    Windows, PrintTest,
    ::testing::Values(SheetCase { "BetList",
                                  betList,
                                  { QStringLiteral("攪珠日期: %D 第123期 總注數 %1") },
                                  { "注數", "第 1 個", "第 6 個" },
                                  "第 200 注",
                                  false,
                                  false },
                      SheetCase { "CheckResult",
                                  checkResult,
                                  { QStringLiteral("攪珠日期: %D 第123期"),
                                    QStringLiteral("攪珠結果: 3, 12, 33, 44, 45, 46 -- 7") },
                                  { "注數", "第 1 個", "第 6 個", "中獎數目" },
                                  "第 200 注",
                                  true,
                                  true },
                      SheetCase { "DrawRegister",
                                  drawRegister,
                                  { QStringLiteral("總期數 %1") },
                                  { "期數", "第 1 個", "第 6 個", "特別號碼", "日期", "6個字", "3個字" },
                                  "第 200 期",
                                  false,
                                  false },
                      SheetCase { "HistoryCheck",
                                  historyCheck,
                                  { QStringLiteral("攪珠結果: 1, 2, 3, 4, 5, 6 -- 7") },
                                  { "期數", "第 1 個", "特別號碼", "中獎數目" },
                                  "第 200 期",
                                  true,
                                  true }),
    [](const auto& info) { return std::string(info.param.name); });

// The main window's "列印" where no printer is installed: a PDF instead.
class PrintButtonTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        // saveAs() looks for the name box of Qt's own dialog. The attribute belongs to the whole
        // application and stays set after the test.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    }

private:
    // Declared before `opened`, which refers to a list inside it.
    DesktopStandIn m_desktop;

protected:
    QStringList& opened = m_desktop.opened;
};

TEST_F(PrintButtonTest, WithoutAPrinterTheMainWindowOffersAPdfFile)
{
    // With a printer present the button leads to other dialogs, which the prepared answers do not
    // fit.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed here";
    {
        // A database of its own in this block, gone again before the window opens the stored bets
        // through another one.
        orvelDatabase db;
        ASSERT_TRUE(db.open("Pelorin"));
        BetTable(db).append(std::vector<MarkRecord> { { 1, 2, 3, 4, 5, 6 }, { 7, 8, 9, 10, 11, 12 } });
        db.commit();
    }
    orvelDatabase db;
    TMarkSixForm form(db);
    form.show();
    child<QLineEdit>(&form, "no")->setText(QStringLiteral("88"));
    // Given without an extension on purpose: the report, the opened path and the file itself must
    // all carry ".pdf".
    const QString file = QString::fromStdString((folder() / "bets").string());
    QString offer, report;
    // The answers are set up before the click, because the click does not return until the last
    // dialog is closed. That also makes it valid to capture the local strings by reference.
    answerModalChain({ [&offer](QWidget* box) {
                          offer = box->findChild<QLabel*>(QStringLiteral("msg"))->text();
                          QTest::keyClick(box, Qt::Key_Y);
                      },
                       saveAs(file),
                       [&report](QWidget* box) {
                           report = box->findChild<QLabel*>(QStringLiteral("msg"))->text();
                           QTest::keyClick(box, Qt::Key_Y);
                       } });
    QTest::mouseClick(child<QPushButton>(&form, "print"), Qt::LeftButton);
    EXPECT_EQ(offer, QStringLiteral("沒有安裝印表機, 改為存成 PDF 檔案嗎?"));
    EXPECT_EQ(report, QStringLiteral("已存成 PDF 檔案 ") + file + QStringLiteral(".pdf, 開啟嗎?"));
    EXPECT_EQ(opened, QStringList { file + QStringLiteral(".pdf") });
    const QStringList pages = pdfPages(file + QStringLiteral(".pdf"));
    ASSERT_EQ(pages.size(), 1);
    // The date is read from the window, since the test does not set it.
    const QString date =
        QLocale().toString(child<QDateTimeEdit>(&form, "resultDate")->date(), QLocale::ShortFormat);
    EXPECT_TRUE(
        pages[0].contains(squeeze(QStringLiteral("攪珠日期: ") + date + QStringLiteral(" 第88期 總注數 2"))))
        << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("第 2 注")));
    form.hide();
}

// The check result's "列印": the grid, then the prize panel as a table on
// the last page (on a page of its own when the grid's last page has no room
// for it), a footer on every page, and the window's title with the draw
// number as the document's title.
TEST_F(PrintButtonTest, TheCheckResultPrintoutEndsWithThePrizePanelAsATable)
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed here";
    struct Case {
        int bets;
        bool onePage;
    };
    // Both rounds share one database in the test folder, so the second adds just the difference:
    // 70 - 5 = 65 bets.
    int stored = 0;
    for (const Case c : { Case { 5, true }, Case { 70, false } }) {
        SCOPED_TRACE(c.bets);
        orvelDatabase db;
        ASSERT_TRUE(db.open("Pelorin"));
        // Three main numbers and the special number of the draw.
        BetTable(db).append(std::vector<MarkRecord>(static_cast<std::size_t>(c.bets - stored),
                                                    MarkRecord { 3, 5, 7, 12, 20, 33 }));
        db.commit();
        stored = c.bets;
        TResultForm form(db, nullptr);
        form.show();
        // The stored bet 3, 5, 7, 12, 20, 33 shares 3, 12 and 33 with the main numbers and 7 with
        // the special one, so all bets fall into ThreeSpecial.
        form.checkDraw(Draw { { 3, 12, 33, 44, 45, 46 }, 7 });
        form.noEdit()->setText(QStringLiteral("123"));
        form.dividendBox(PrizeClass::ThreeSpecial)->setText(QStringLiteral("320"));
        // Amounts are worked out from the dividend just typed, so this must come before the total
        // is read.
        form.recalculate();
        // Taken from the window, so the printout is checked against what the user sees, including
        // its number format.
        const QString amount = child<QLineEdit>(&form, "totalAmount")->text();
        ASSERT_FALSE(amount.isEmpty());

        const QString file = QString::fromStdString((folder() / "result.pdf").string());
        // The first round's file has to go: the dialog would ask about replacing it, and the
        // answers below have none for that question.
        QFile::remove(file);
        answerModalChain({ [](QWidget* offer) { QTest::keyClick(offer, Qt::Key_Y); }, saveAs(file),
                           [](QWidget* report) { QTest::keyClick(report, Qt::Key_N); } });
        QTest::mouseClick(child<QPushButton>(&form, "BitBtn2"), Qt::LeftButton);
        form.hide();
        if (qEnvironmentVariableIsSet("PELORIN_KEEP_PDF"))
            QFile::copy(
                file, qEnvironmentVariable("PELORIN_KEEP_PDF") + QStringLiteral("result%1.pdf").arg(c.bets));

        const QStringList pages = pdfPages(file);
        ASSERT_FALSE(pages.isEmpty());
        // Five bets leave room for the prize table on the same page, seventy do not.
        EXPECT_EQ(pages.size() == 1, c.onePage);
        for (int i = 0; i < pages.size(); ++i) {
            EXPECT_TRUE(pages[i].contains(QStringLiteral("第 %1 / %2 頁").arg(i + 1).arg(pages.size())))
                << "page " << i + 1 << "\n"
                << pages[i].toStdString();
            // The total belongs to the prize table, so its label must be on the last page and on
            // no other.
            EXPECT_EQ(pages[i].contains(QStringLiteral("總金額")), i == pages.size() - 1) << "page " << i + 1;
        }
        const QString& last = pages.back();
        EXPECT_TRUE(last.contains(QStringLiteral("中獎字數 注數 每注派彩 金額"))) << last.toStdString();
        // A string_view need not end in a zero byte, so its length is passed along in the
        // conversion.
        const std::string_view label = prizeClassLabel(PrizeClass::ThreeSpecial);
        EXPECT_TRUE(
            last.contains(squeeze(QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size()))
                                  + QStringLiteral(" %1 320 ").arg(c.bets) + amount)))
            << last.toStdString();
        EXPECT_TRUE(last.contains(QStringLiteral("總金額 ") + amount)) << last.toStdString();
        // The rows come before the table: the last bet's row is on the last
        // grid page, above the prize table.
        if (c.onePage) {
            // Checked for the one-page case alone: otherwise the table may stand on a page without
            // rows, where the search for the bet would return -1 and prove nothing.
            EXPECT_LT(last.indexOf(QStringLiteral("第 %1 注").arg(c.bets)),
                      last.indexOf(QStringLiteral("中獎字數")));
        }

        EXPECT_EQ(pdfTitle(file), QStringLiteral("查詢結果 第123期"));
    }
}

TEST_F(PrintButtonTest, APdfCancelledWhilePrintingLeavesTheOldFileAsItWas)
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed here";
    {
        orvelDatabase db;
        ASSERT_TRUE(db.open("Pelorin"));
        // Enough pages that the progress dialog shows and can be cancelled.
        std::vector<MarkRecord> bets(40000, MarkRecord { 1, 2, 3, 4, 5, 6 });
        BetTable(db).append(bets);
        db.commit();
    }
    // This name already exists when the save dialog gets it, which is why the answers below
    // include one for replacing the file.
    const QString file = QString::fromStdString((folder() / "bets.pdf").string());
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the old file");
    }
    const QDir dir(QString::fromStdString(folder().string()));
    // Hidden files are listed too, so a temporary file beside the target would show up when the
    // two listings are compared.
    const QStringList before = dir.entryList({ QStringLiteral("bets*") }, QDir::Files | QDir::Hidden);
    orvelDatabase db;
    TMarkSixForm form(db);
    form.show();

    // The progress dialog stops the job once it shows; the timer finds it
    // while painting lets events through. Anything asked or told after that
    // is recorded and dismissed: a cancelled job is no failure.
    int pagesWhenCancelled = -1;
    QString toldAfter;
    QTimer canceller;
    QObject::connect(&canceller, &QTimer::timeout, [&] {
        auto* progress = form.findChild<QProgressDialog*>(QStringLiteral("printProgress"));
        // wasCanceled() keeps the job from being cancelled again on later ticks, while the
        // progress dialog may still exist.
        if (progress && !progress->wasCanceled()) {
            pagesWhenCancelled = progress->value();
            progress->cancel();
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        // After the cancel, another modal window means something was asked or told. Escape closes
        // it, so the test ends with a failed check and not in a hang.
        if (pagesWhenCancelled >= 0 && modal && modal != progress) {
            if (auto* msg = modal->findChild<QLabel*>(QStringLiteral("msg")))
                toldAfter = msg->text();
            QTest::keyClick(modal, Qt::Key_Escape);
        }
    });
    // The timer starts in the last answer, just before the job begins, so it cannot disturb the
    // earlier dialogs. With an interval of 0 it fires whenever events are processed.
    answerModalChain({ [](QWidget* offer) { QTest::keyClick(offer, Qt::Key_Y); }, saveAs(file),
                       [](QWidget* replace) { QTest::keyClick(replace, Qt::Key_Y); },
                       [&canceller](QWidget* pages) {
                           canceller.start(0);
                           QTest::keyClick(pages, Qt::Key_Y);
                       } });
    QTest::mouseClick(child<QPushButton>(&form, "print"), Qt::LeftButton);
    // Stopped as soon as the click returns, so no tick touches the window or the locals during the
    // checks.
    canceller.stop();
    EXPECT_EQ(toldAfter, QString());
    // Without this the test could pass on a job that was never cancelled, or never started.
    EXPECT_GE(pagesWhenCancelled, 0) << "the job was under way";

    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The old content must be intact byte for byte, although replacing it had been confirmed.
    EXPECT_EQ(kept.readAll(), QByteArray("the old file"));
    EXPECT_EQ(dir.entryList({ QStringLiteral("bets*") }, QDir::Files | QDir::Hidden), before)
        << "no unfinished PDF left beside it";
    // Hidden and not closed, because closing the main window would ask a question that no answer
    // is waiting for.
    form.hide();
}

} // namespace
