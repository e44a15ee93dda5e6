// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChartPrint.h"
#include "DrawFixtures.h"
#include "DrawStatistics.h"
#include "NumberStatsModel.h"
#include "StatisticsChart.h"
#include "TStatisticsForm.h"
#include "TestSupport.h"

#include <QAbstractItemModelTester>
#include <QBarLegendMarker>
#include <QBarSet>
#include <QChartView>
#include <QFile>
#include <QFileDialog>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QHeaderView>
#include <QImage>
#include <QLegend>
#include <QLineEdit>
#include <QLineSeries>
#include <QPdfWriter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStackedBarSeries>
#include <QTableView>
#include <QTest>
#include <QValueAxis>

#include <cmath>
#include <vector>

namespace {

// A poppler tool's output for a PDF file.
QString popplerOutput(const char* program, const QStringList& arguments)
{
    QProcess p;
    p.start(QString::fromUtf8(program), arguments);
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Five draws, oldest first, counted by hand below.
const std::vector<Award> kRegister {
    draw(1, 1, 2, 3, 4, 5, 6, 7),        draw(2, 1, 8, 9, 10, 11, 12, 2), draw(3, 13, 14, 15, 16, 17, 18, 1),
    draw(4, 22, 21, 20, 19, 2, 1, 23), // numbers as picked, not ascending
    draw(5, 24, 25, 26, 27, 28, 29, 30),
};

struct Expected {
    int number, main, special, sinceLast, longestAbsence;
    bool seen;
};

void expectStats(const DrawStatistics& s, std::initializer_list<Expected> rows)
{
    for (const Expected& e : rows) {
        const NumberStats& n = s.of(e.number);
        EXPECT_EQ(n.number, e.number);
        EXPECT_EQ(n.mainCount, e.main) << e.number;
        EXPECT_EQ(n.specialCount, e.special) << e.number;
        EXPECT_EQ(n.sinceLast, e.sinceLast) << e.number;
        EXPECT_EQ(n.longestAbsence, e.longestAbsence) << e.number;
        EXPECT_EQ(n.seen, e.seen) << e.number;
    }
}

TEST(DrawStatistics, CountsAndGapsOfASmallRegisterMatchTheHandCount)
{
    const DrawStatistics all = computeDrawStatistics(kRegister);
    EXPECT_EQ(all.drawCount, 5);
    EXPECT_DOUBLE_EQ(all.expectedTotal(), 0.7);
    expectStats(all,
                {
                    { 1, 3, 1, 1, 1, true }, // draws 1-4, away in 5
                    { 2, 2, 1, 1, 1, true }, // draws 1, 2, 4: away in 3 and 5
                    { 7, 0, 1, 4, 4, true }, // special in draw 1 only
                    { 13, 1, 0, 2, 2, true }, // draw 3: two away before, two after
                    { 30, 0, 1, 0, 4, true }, // special in the latest draw
                    { 50, 0, 0, 5, 5, false },
                });
    int mains = 0, specials = 0;
    for (const NumberStats& n : all.numbers) {
        mains += n.mainCount;
        specials += n.specialCount;
    }
    EXPECT_EQ(mains, 30);
    EXPECT_EQ(specials, 5);
    // Over five draws every number that came is above the 0.7 expected and
    // tied with the sixth highest (1), every other one at the lowest (0).
    EXPECT_EQ(all.of(1).heat, NumberHeat::Hot);
    EXPECT_EQ(all.of(2).heat, NumberHeat::Hot);
    EXPECT_EQ(all.of(3).heat, NumberHeat::Hot); // one of 28 tied at 1
    EXPECT_EQ(all.of(50).heat, NumberHeat::Cold); // one of 20 tied at 0

    const DrawStatistics last2 = computeDrawStatistics(kRegister, 2);
    EXPECT_EQ(last2.drawCount, 2);
    expectStats(last2,
                {
                    { 1, 1, 0, 1, 1, true },
                    { 13, 0, 0, 2, 2, false },
                    { 24, 1, 0, 0, 1, true },
                });
    EXPECT_EQ(computeDrawStatistics(kRegister, 99).drawCount, 5);
}

TEST(DrawStatistics, NumbersOutsideThePanelsAndRepeatsCountOnce)
{
    const std::vector<Award> odd { draw(1, 0, 51, -3, 4, 4, 5, 5) };
    const DrawStatistics s = computeDrawStatistics(odd);
    EXPECT_EQ(s.of(4).mainCount, 1);
    EXPECT_EQ(s.of(5).mainCount, 1);
    EXPECT_EQ(s.of(5).specialCount, 1);
    EXPECT_EQ(s.of(1).sinceLast, 1);
}

TEST(DrawStatistics, EmptyRegister)
{
    const DrawStatistics s = computeDrawStatistics({});
    EXPECT_EQ(s.drawCount, 0);
    for (const NumberStats& n : s.numbers) {
        EXPECT_EQ(n.total(), 0);
        EXPECT_EQ(n.longestAbsence, 0);
        EXPECT_EQ(n.heat, NumberHeat::Normal);
    }
}

std::vector<int> numbersOf(const DrawStatistics& s, NumberHeat heat)
{
    std::vector<int> out;
    for (const NumberStats& n : s.numbers)
        if (n.heat == heat)
            out.push_back(n.number);
    return out;
}

std::vector<int> range(int first, int last)
{
    std::vector<int> out;
    for (int n = first; n <= last; ++n)
        out.push_back(n);
    return out;
}

TEST(DrawStatistics, HotAndColdAreTheSixAtEachEndWithEveryNumberTiedAtTheBorder)
{
    struct Run {
        int last, total; // the numbers up to `last` (from the run before) came `total` times
    };
    struct Case {
        const char* what;
        int drawCount; // 10 draws lead one to expect 1.4 of each number
        std::vector<Run> totals;
        std::vector<int> hot, cold;
    };
    const Case cases[] = {
        { "three tied across the hot border come in together",
          10,
          { { 4, 5 }, { 7, 4 }, { 44, 1 }, { 50, 0 } },
          range(1, 7),
          range(45, 50) },
        { "nine that never came are all cold",
          10,
          { { 6, 3 }, { 41, 2 }, { 50, 0 } },
          range(1, 6),
          range(42, 50) },
        { "a tie inside the six widens nothing",
          10,
          { { 4, 6 }, { 6, 5 }, { 44, 2 }, { 49, 1 }, { 50, 0 } },
          range(1, 6),
          range(45, 50) },
        { "every number as expected: none above or below", 50, { { 50, 7 } }, {}, {} },
        // Above every other number but below what 100 draws lead one to
        // expect (14), and all the others tied at the low border under it.
        { "nothing is hot below expectation", 100, { { 1, 12 }, { 50, 10 } }, {}, range(2, 50) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawStatistics s;
        s.drawCount = c.drawCount;
        auto run = c.totals.begin();
        for (int n = 1; n <= kGameNumberCount; ++n) {
            while (run->last < n)
                ++run;
            s.numbers[static_cast<std::size_t>(n - 1)].number = n;
            s.numbers[static_cast<std::size_t>(n - 1)].mainCount = run->total;
        }
        markNumberHeat(s);
        EXPECT_EQ(numbersOf(s, NumberHeat::Hot), c.hot);
        EXPECT_EQ(numbersOf(s, NumberHeat::Cold), c.cold);
        EXPECT_EQ(s.heatWidened(NumberHeat::Hot), c.hot.size() > kHeatRank);
        EXPECT_EQ(s.heatWidened(NumberHeat::Cold), c.cold.size() > kHeatRank);
        EXPECT_FALSE(s.heatWidened(NumberHeat::Normal));
    }
}

// ------------------------------------------------------------- the window

class StatisticsWindow : public TempFolderTest { };

TEST_F(StatisticsWindow, TableSortsByValueAndFollowsTheDrawCount)
{
    TStatisticsForm form(nullptr, kRegister);
    QAbstractItemModelTester tester(form.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    form.show();
    auto* grid = child<QTableView>(&form, "statGrid");
    auto* last = child<QSpinBox>(&form, "lastDraws");
    ASSERT_TRUE(grid && last);
    auto cell = [grid](int row, int column) { return grid->model()->index(row, column).data().toString(); };
    EXPECT_EQ(grid->model()->rowCount(), 50);
    EXPECT_EQ(cell(9, NumberStatsModel::NumberColumn), QStringLiteral("10"));
    EXPECT_EQ(last->text(), QStringLiteral("全部期數"));
    EXPECT_EQ(child<QLabel>(&form, "drawCount")->text(),
              QStringLiteral("統計期數: 5    每個號碼平均出現 0.7 次"));

    // By total, highest first (numbers, not texts: 10 would sort before 9 as text).
    grid->sortByColumn(NumberStatsModel::TotalColumn, Qt::DescendingOrder);
    EXPECT_EQ(cell(0, NumberStatsModel::NumberColumn), QStringLiteral("1"));
    EXPECT_EQ(cell(0, NumberStatsModel::MainColumn), QStringLiteral("3"));
    EXPECT_EQ(cell(0, NumberStatsModel::SpecialColumn), QStringLiteral("1"));
    EXPECT_EQ(cell(0, NumberStatsModel::HeatColumn), QStringLiteral("熱"));
    EXPECT_EQ(cell(1, NumberStatsModel::NumberColumn), QStringLiteral("2"));
    EXPECT_TRUE(grid->model()->index(0, 0).data(Qt::BackgroundRole).isValid());

    grid->sortByColumn(NumberStatsModel::SinceLastColumn, Qt::DescendingOrder);
    EXPECT_EQ(cell(0, NumberStatsModel::SinceLastColumn), QStringLiteral("5"));

    last->setValue(2);
    EXPECT_EQ(form.statistics().drawCount, 2);
    EXPECT_EQ(form.statistics().of(13).sinceLast, 2);
    EXPECT_EQ(child<QLabel>(&form, "drawCount")->text(),
              QStringLiteral("統計期數: 2    每個號碼平均出現 0.3 次"));
    EXPECT_EQ(last->maximum(), 5);
}

TEST_F(StatisticsWindow, ChartShowsTheCountsByHeatAndTheMeanLine)
{
    TStatisticsForm form(nullptr, kRegister);
    StatisticsChart* chart = form.chart();
    // Slot n is number n.
    EXPECT_EQ(chart->hotSet()->count(), kGameNumberCount + 1);
    EXPECT_EQ(chart->hotSet()->at(1), 3); // number 1: main count, hot
    EXPECT_EQ(chart->normalSet()->at(1), 0);
    EXPECT_EQ(chart->specialSet()->at(1), 1);
    EXPECT_EQ(chart->hotSet()->at(3), 1); // number 3, hot by a tie
    EXPECT_EQ(chart->normalSet()->at(3), 0);
    EXPECT_EQ(chart->specialSet()->at(30), 1); // number 30
    ASSERT_EQ(chart->meanLine()->count(), 2);
    EXPECT_DOUBLE_EQ(chart->meanLine()->at(0).y(), 0.7);
    EXPECT_DOUBLE_EQ(chart->meanLine()->at(1).y(), 0.7);
    EXPECT_EQ(chart->title(), QStringLiteral("全部 5 期各號碼出現次數"));
    child<QSpinBox>(&form, "lastDraws")->setValue(1);
    EXPECT_EQ(chart->title(), QStringLiteral("最近 1 期各號碼出現次數"));
    EXPECT_EQ(chart->specialSet()->at(1), 0);
}

// The tick values are k × step from 0 to top: whole counts when both are.
TEST(StatisticsChartScale, CountTicksAreWholeNumbersAboveTheHighestBar)
{
    struct Case {
        double highest;
        int top, step;
    };
    for (const Case c : { Case { 0, 1, 1 }, Case { 0.7, 1, 1 }, Case { 1, 2, 1 }, Case { 3, 4, 1 },
                          Case { 7, 8, 1 }, Case { 13, 16, 2 }, Case { 48, 60, 10 }, Case { 143, 160, 20 },
                          Case { 1234, 1400, 200 }, Case { 98765, 120000, 20000 } }) {
        const CountAxisScale s = countAxisScale(c.highest);
        EXPECT_EQ(s.top, c.top) << c.highest;
        EXPECT_EQ(s.step, c.step) << c.highest;
    }
    for (double highest = 0; highest < 3000; highest += 0.35) {
        const CountAxisScale s = countAxisScale(highest);
        ASSERT_GT(s.step, 0);
        EXPECT_EQ(s.top % s.step, 0) << highest;
        EXPECT_GE(s.top, highest) << highest;
        EXPECT_LE(s.top / s.step, 8) << highest;
        EXPECT_GE(s.top / s.step, 1) << highest;
    }
    // Nonsense in stays a usable axis.
    EXPECT_EQ(countAxisScale(std::nan("")).top, 1);
    EXPECT_EQ(countAxisScale(-5).top, 1);
}

TEST_F(StatisticsWindow, TheChartsCountAxisTicksOnWholeCounts)
{
    // A few draws (the old axis put 0, 0, 1, 1, 1, 2 here) and many.
    std::vector<Award> many;
    for (int i = 1; i <= 300; ++i)
        many.push_back(draw(i, 1 + i % 50, 1 + (i + 7) % 50, 1 + (i + 14) % 50, 1 + (i + 21) % 50,
                            1 + (i + 28) % 50, 1 + (i + 35) % 50, 1 + (i + 42) % 50));
    for (const std::vector<Award>* reg :
         std::initializer_list<const std::vector<Award>*> { &kRegister, &many }) {
        TStatisticsForm form(nullptr, *reg);
        const QValueAxis* axis = form.chart()->countAxis();
        ASSERT_EQ(axis->tickType(), QValueAxis::TicksFixed);
        ASSERT_GE(axis->tickCount(), 2);
        EXPECT_EQ(axis->min(), 0);
        const double step = (axis->max() - axis->min()) / (axis->tickCount() - 1);
        EXPECT_EQ(step, std::round(step)) << axis->max() << " in " << axis->tickCount() - 1;
        EXPECT_GE(step, 1);
        int highest = 0;
        for (const NumberStats& n : form.statistics().numbers)
            highest = std::max(highest, n.total());
        EXPECT_GE(axis->max(), highest);
    }
}

// The chart marks the numbers the table marks, with the table's colours and
// its heat column's words.
TEST_F(StatisticsWindow, TheChartMarksHotAndColdNumbersAsTheTableDoes)
{
    // 1-7 hot, 45-50 cold (as in the heat test above), the rest plain.
    DrawStatistics s;
    s.drawCount = 10;
    for (int n = 1; n <= kGameNumberCount; ++n) {
        s.numbers[static_cast<std::size_t>(n - 1)].number = n;
        s.numbers[static_cast<std::size_t>(n - 1)].mainCount = n <= 4 ? 5 : n <= 7 ? 4 : n >= 45 ? 0 : 1;
    }
    markNumberHeat(s);
    NumberStatsModel table;
    table.setStatistics(s);
    QChartView view(new StatisticsChart);
    auto* chart = static_cast<StatisticsChart*>(view.chart());
    chart->setStatistics(s, 0);
    view.resize(1000, 500);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    int marked = 0;
    for (int n = 1; n <= kGameNumberCount; ++n) {
        const QModelIndex row = table.index(n - 1, NumberStatsModel::NumberColumn);
        const QVariant background = row.data(Qt::BackgroundRole);
        const QGraphicsRectItem* band = chart->heatBand(n);
        ASSERT_EQ(band->isVisible(), background.isValid()) << n;
        EXPECT_EQ(chart->heatLabel(n)->isVisible(), background.isValid()) << n;
        if (!background.isValid())
            continue;
        ++marked;
        EXPECT_EQ(band->brush().color(), background.value<QBrush>().color()) << n;
        EXPECT_EQ(chart->heatLabel(n)->text(),
                  table.index(n - 1, NumberStatsModel::HeatColumn).data().toString())
            << n;
        // The band stands behind number n's bar: its middle is the bar's x.
        const QPointF middle = chart->mapToPosition(QPointF(n, 0), chart->bars());
        EXPECT_NEAR(band->rect().center().x(), middle.x(), 1.0) << n;
    }
    EXPECT_EQ(marked, 13);
}

// Ten draws of seven numbers each from 1 to 41: 29 numbers come up twice,
// 12 once, and 42 to 50 never.
std::vector<Award> tenDrawsWithNineNumbersAway()
{
    std::vector<Award> draws;
    for (int i = 0; i < 10; ++i) {
        auto n = [i](int k) { return (i * 7 + k) % 41 + 1; };
        draws.push_back(draw(i + 1, n(0), n(1), n(2), n(3), n(4), n(5), n(6)));
    }
    return draws;
}

QString legendLabel(const StatisticsChart& chart, const QBarSet* set)
{
    for (QLegendMarker* marker : chart.legend()->markers(chart.bars()))
        if (static_cast<QBarLegendMarker*>(marker)->barset() == set)
            return marker->label();
    return QStringLiteral("(no marker)");
}

// Every number tied at a border is marked in the table and on the chart,
// and the legend says that a tie made the group larger than six.
TEST_F(StatisticsWindow, NumbersTiedAtTheBorderAreAllMarkedAndTheLegendSaysSo)
{
    std::vector<Award> draws = tenDrawsWithNineNumbersAway();
    TStatisticsForm form(nullptr, draws);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    auto* grid = child<QTableView>(&form, "statGrid");
    StatisticsChart* chart = form.chart();
    std::vector<int> cold;
    int hot = 0;
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        const int n = grid->model()->index(row, NumberStatsModel::NumberColumn).data().toInt();
        const QString heat = grid->model()->index(row, NumberStatsModel::HeatColumn).data().toString();
        if (heat == QStringLiteral("冷"))
            cold.push_back(n);
        hot += heat == QStringLiteral("熱");
        EXPECT_EQ(chart->heatLabel(n)->isVisible(), !heat.isEmpty()) << n;
        EXPECT_EQ(chart->heatLabel(n)->text(), heat) << n;
    }
    EXPECT_EQ(cold, range(42, 50));
    EXPECT_EQ(hot, 29);
    EXPECT_EQ(legendLabel(*chart, chart->coldSet()), QStringLiteral("正碼 (冷, 並列)"));
    EXPECT_EQ(legendLabel(*chart, chart->hotSet()), QStringLiteral("正碼 (熱, 並列)"));

    // Six clear at each end: the legend's words as ever.
    draws.clear();
    for (int i = 1; i <= 50; ++i) {
        // 1-6 in every draw, 7-44 in turn, 45-50 never.
        const int a = 7 + i % 38;
        draws.push_back(draw(i, 1, 2, 3, 4, 5, 6, a));
    }
    TStatisticsForm clear(nullptr, draws);
    EXPECT_EQ(clear.statistics().heatCount(NumberHeat::Hot), 6);
    EXPECT_EQ(clear.statistics().heatCount(NumberHeat::Cold), 6);
    EXPECT_EQ(legendLabel(*clear.chart(), clear.chart()->coldSet()), QStringLiteral("正碼 (冷)"));
    EXPECT_EQ(legendLabel(*clear.chart(), clear.chart()->hotSet()), QStringLiteral("正碼 (熱)"));
}

// Counts of draws have a comma every three digits, as the messages write
// them; the numbers themselves stay plain.
TEST_F(StatisticsWindow, CountsOfDrawsHaveSeparators)
{
    std::vector<Award> draws;
    for (int i = 1; i <= 1234; ++i)
        draws.push_back(draw(i, 1, 2, 3, 4, 5, 6 + i % 40, 47));
    TStatisticsForm form(nullptr, draws);
    form.show();
    auto* grid = child<QTableView>(&form, "statGrid");
    auto cell = [grid](int number, int column) {
        return grid->model()->index(number - 1, column).data().toString();
    };
    EXPECT_EQ(form.chart()->title(), QStringLiteral("全部 1,234 期各號碼出現次數"));
    EXPECT_EQ(cell(1, NumberStatsModel::MainColumn), QStringLiteral("1,234"));
    EXPECT_EQ(cell(1, NumberStatsModel::TotalColumn), QStringLiteral("1,234"));
    EXPECT_EQ(cell(50, NumberStatsModel::SinceLastColumn), QStringLiteral("1,234"));
    EXPECT_EQ(cell(50, NumberStatsModel::LongestAbsenceColumn), QStringLiteral("1,234"));
    EXPECT_EQ(cell(50, NumberStatsModel::NumberColumn), QStringLiteral("50"));
    auto* last = child<QSpinBox>(&form, "lastDraws");
    last->setValue(1200);
    EXPECT_EQ(last->text(), QStringLiteral("最近 1,200 期"));
    EXPECT_EQ(form.chart()->title(), QStringLiteral("最近 1,200 期各號碼出現次數"));
}

TEST_F(StatisticsWindow, TheChartTakesTheWindowsWidthAboveTheTable)
{
    TStatisticsForm form(nullptr, kRegister);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    auto* view = child<QChartView>(&form, "chartView");
    auto* grid = child<QTableView>(&form, "statGrid");
    const QRect chart(view->mapTo(&form, QPoint(0, 0)), view->size());
    const QRect table(grid->mapTo(&form, QPoint(0, 0)), grid->size());
    EXPECT_GT(chart.width(), form.width() * 9 / 10);
    EXPECT_LE(chart.bottom(), table.top());
    EXPECT_GT(chart.height(), table.height());
}

TEST_F(StatisticsWindow, SavesTheChartAsPngThroughItsButton)
{
    TStatisticsForm form(nullptr, kRegister);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QString path = QString::fromStdString((folder() / "chart.png").string());
    QString notice;
    answerModalChain({
        [&path](QWidget* dialog) {
            auto* files = qobject_cast<QFileDialog*>(dialog);
            ASSERT_TRUE(files);
            // Typed, as a user would: selectFile() leaves the name box alone
            // while it has the focus, as it does once the dialog is active.
            child<QLineEdit>(files, "fileNameEdit")->setText(path);
            static_cast<QDialog*>(files)->accept();
        },
        [&notice](QWidget* dialog) {
            notice = dialog->findChild<QLabel*>(QStringLiteral("msg"))->text();
            QTest::keyClick(dialog, Qt::Key_Return);
        },
    });
    QTest::mouseClick(child<QPushButton>(&form, "savePngButton"), Qt::LeftButton);
    EXPECT_EQ(notice, QStringLiteral("圖表已存到 ") + path);
    QImage image(path);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), TStatisticsForm::kPngSize);
    // The hot bars are red: the chart was drawn, not just a blank page.
    int red = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if (image.pixelColor(x, y) == QColor(216, 48, 48))
                ++red;
    EXPECT_GT(red, 50);
}

// "列印" as the other windows' "列印" without a printer: the same
// question, then a PDF of the chart with the table of numbers under it,
// titled once, over as many pages as the table needs.
TEST_F(StatisticsWindow, WithoutAPrinterThePrintButtonAsksThenPrintsTheChartAboveTheTable)
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed here";
    TStatisticsForm form(nullptr, kRegister);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QSizeF chartOnScreen = form.chart()->size();
    const QString path = QString::fromStdString((folder() / "out.pdf").string());
    QString offer, report;
    answerModalChain({
        [&offer](QWidget* dialog) {
            auto* words = dialog->findChild<QLabel*>(QStringLiteral("msg"));
            offer = words ? words->text() : QString::fromLatin1(dialog->metaObject()->className());
            if (words)
                QTest::keyClick(dialog, Qt::Key_Y);
            else
                static_cast<QDialog*>(dialog)->reject();
        },
        [&path](QWidget* dialog) {
            auto* files = qobject_cast<QFileDialog*>(dialog);
            ASSERT_TRUE(files);
            // Typed, as a user would: selectFile() leaves the name box alone
            // while it has the focus, as it does once the dialog is active.
            child<QLineEdit>(files, "fileNameEdit")->setText(path);
            static_cast<QDialog*>(files)->accept();
        },
        [&report](QWidget* dialog) {
            report = dialog->findChild<QLabel*>(QStringLiteral("msg"))->text();
            QTest::keyClick(dialog, Qt::Key_N);
        },
    });
    QTest::mouseClick(child<QPushButton>(&form, "printButton"), Qt::LeftButton);
    ASSERT_EQ(offer, QStringLiteral("沒有安裝印表機, 改為存成 PDF 檔案嗎?"));
    EXPECT_EQ(report, QStringLiteral("已存成 PDF 檔案 ") + path + QStringLiteral(", 開啟嗎?"));
    EXPECT_EQ(form.chart()->size(), chartOnScreen);
    EXPECT_EQ(form.chart()->title(), QStringLiteral("全部 5 期各號碼出現次數"));

    QStringList pages =
        popplerOutput(PELORIN_PDFTOTEXT, { QStringLiteral("-layout"), path, QStringLiteral("-") })
            .replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "))
            .split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
        pages.removeLast();
    ASSERT_EQ(pages.size(), 2) << pages.join(QStringLiteral("\n----\n")).toStdString();
    const QString& first = pages[0];
    SCOPED_TRACE(first.toStdString());
    EXPECT_EQ(pages.join(QString()).count(QStringLiteral("全部 5 期各號碼出現次數")), 1);
    // The chart (its legend and axis) first, then the table's caption row
    // and its rows in the window's order.
    const qsizetype legend = first.indexOf(QStringLiteral("平均 0.7"));
    const qsizetype caption =
        first.indexOf(QStringLiteral("號碼 正碼次數 特別號碼次數 合計 未出期數 最長未出 冷熱"));
    ASSERT_GE(legend, 0);
    ASSERT_GE(caption, 0);
    EXPECT_LT(first.indexOf(QStringLiteral("次數")), caption);
    EXPECT_LT(legend, caption);
    EXPECT_GT(first.indexOf(QStringLiteral("1 3 1 4 1 1 熱")), caption);
    EXPECT_TRUE(pages[1].contains(QStringLiteral("號碼 正碼次數 特別號碼次數 合計 未出期數 最長未出 冷熱")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("50 0 0 0 5 5 冷"))) << pages[1].toStdString();
    for (int i = 0; i < pages.size(); ++i)
        EXPECT_TRUE(pages[i].contains(QStringLiteral("第 %1 / 2 頁").arg(i + 1))) << i;
    EXPECT_TRUE(first.contains(QStringLiteral("列印日期: ")
                               + QLocale().toString(QDate::currentDate(), QLocale::ShortFormat)));
    // Named after the window and what it counted, not a placeholder.
    const QString info =
        popplerOutput(PELORIN_PDFINFO, { QStringLiteral("-enc"), QStringLiteral("UTF-8"), path });
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("^Title: +號碼統計 全部 5 期各號碼出現次數$"),
                                                 QRegularExpression::MultilineOption)))
        << info.toStdString();
}

} // namespace
