// SPDX-License-Identifier: GPL-3.0-or-later
// The charts saved as PNG by "存圖" (statistics and back-test windows): the
// chart fills the picture, whatever shape the chart has on the screen.
#include "BetTable.h"
#include "ChartPrint.h"
#include "DrawFixtures.h"
#include "RecordBuilders.h"
#include "TBackTestForm.h"
#include "TStatisticsForm.h"
#include "TestSupport.h"
#include "orvelDatabase.h"

#include <QChartView>
#include <QDeadlineTimer>
#include <QImage>
#include <QSplitter>
#include <QTest>
#include <QThread>

namespace {

// The box around every pixel that is not white.
QRect paintedBounds(const QImage& image)
{
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((line[x] & 0xffffff) == 0xffffff)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// The chart reaches within a tenth of each edge of the picture (the
// chart's own margins and the legend's line stay white), and the view on
// the screen keeps its own size.
void expectFilled(QChartView& view, const QString& path, QSize size)
{
    const QSize onScreen = view.chart()->size().toSize();
    const QImage image = QImage(path).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.size(), size);
    const QRect painted = paintedBounds(image);
    SCOPED_TRACE(QStringLiteral("painted %1,%2 to %3,%4 of %5x%6 (the view %7x%8)")
                     .arg(painted.left())
                     .arg(painted.top())
                     .arg(painted.right())
                     .arg(painted.bottom())
                     .arg(size.width())
                     .arg(size.height())
                     .arg(view.width())
                     .arg(view.height())
                     .toStdString());
    EXPECT_LT(painted.left(), size.width() / 10);
    EXPECT_LT(painted.top(), size.height() / 10);
    EXPECT_GT(painted.right(), size.width() * 9 / 10);
    EXPECT_GT(painted.bottom(), size.height() * 9 / 10);
    EXPECT_EQ(view.chart()->size().toSize(), onScreen);
}

class ChartPng : public TempFolderTest { };

TEST_F(ChartPng, TheStatisticsChartFillsThePicture)
{
    std::vector<Award> draws;
    for (int i = 1; i <= 40; ++i)
        draws.push_back(draw(i, 1 + i % 50, 1 + (i + 9) % 50, 1 + (i + 18) % 50, 1 + (i + 27) % 50,
                             1 + (i + 36) % 50, 1 + (i + 45) % 50, 1 + (i + 4) % 50));
    TStatisticsForm form(nullptr, draws);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // A wide, low chart on the screen, as a user who gives the table room has.
    child<QSplitter>(&form, "chartSplit")->setSizes({ 260, 400 });
    QCoreApplication::processEvents();
    QChartView& view = *form.chartView();
    ASSERT_LT(view.height() * 2, view.width());
    const QString path = QString::fromStdString((folder() / "statistics.png").string());
    ASSERT_TRUE(saveChartPng(view, TStatisticsForm::kPngSize, path));
    expectFilled(view, path, TStatisticsForm::kPngSize);
}

TEST_F(ChartPng, TheBackTestChartFillsThePicture)
{
    orvelDatabase db;
    ASSERT_TRUE(db.open("Pelorin"));
    const std::vector<MarkRecord> bets { { 1, 2, 3, 4, 5, 6 }, { 7, 8, 9, 10, 11, 12 } };
    std::vector<Award> draws;
    for (int i = 1; i <= 30; ++i)
        draws.push_back(withDividendUnits(
            draw(24000 + i, i % 44 + 1, i % 44 + 2, i % 44 + 3, i % 44 + 4, i % 44 + 5, i % 44 + 6, 50),
            { 8'000'000, 500'000, 40'000, 9'600, 640, 320, 40 }));
    TBackTestForm form(db, nullptr, bets, draws);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QDeadlineTimer deadline(kTestWaitMs);
    while (form.computing() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    ASSERT_FALSE(form.computing());
    QChartView& view = *form.chartView();
    ASSERT_LT(view.height() * 2, view.width()) << "the chart is low on the screen";
    const QString path = QString::fromStdString((folder() / "backtest.png").string());
    ASSERT_TRUE(form.saveChartPng(path));
    expectFilled(view, path, TBackTestForm::kPngSize);
}

} // namespace
