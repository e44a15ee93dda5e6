// SPDX-License-Identifier: GPL-3.0-or-later
#include "StatisticsChart.h"

#include "AmountFormat.h"
#include "Fonts.h"
#include "NumberColours.h"
#include "NumberStatsModel.h"

#include <QBarSet>
#include <QBrush>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QLegend>
#include <QLineSeries>
#include <QPen>
#include <QStackedBarSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

// Above the plot area's background, below the grid lines and the bars.
constexpr qreal kHeatBandZ = 0.5;
constexpr int kMostSteps = 8;

// The border takes the fill colour so that stacked segments show no outline of another colour. The
// set has no parent until the constructor appends it to the bar series, which then owns it.
QBarSet* makeSet(const QString& label, const QColor& colour)
{
    auto* set = new QBarSet(label);
    set->setColor(colour);
    set->setBorderColor(colour);
    return set;
}

} // namespace

// Tries steps 1, 2, 5, 10, 20, 50 and so on, and keeps the first that covers the wanted height in
// few enough steps. For 37 the wanted height is 40.7: step 5 would need 9 steps, step 10 needs 5,
// so the result is top 50, step 10. Zero, negative and non-finite input all give top 1, step 1.
CountAxisScale countAxisScale(double highest)
{
    // A tenth of room above the highest bar keeps its top off the frame.
    const double wanted = std::max(1.0, std::isfinite(highest) ? highest * 1.1 : 1.0);
    long long step = 1;
    for (long long power = 1;; power *= 10) {
        bool found = false;
        for (const long long factor : { 1, 2, 5 }) {
            step = factor * power;
            if (std::ceil(wanted / static_cast<double>(step)) <= kMostSteps) {
                found = true;
                break;
            }
        }
        if (found || power > 100'000'000)
            break;
    }
    // Rounding up to a multiple of the step makes top / step exact, which setStatistics() relies
    // on for its tick count. The product is formed in long long and capped before it is narrowed
    // to int.
    const long long top = static_cast<long long>(std::ceil(wanted / static_cast<double>(step))) * step;
    return { static_cast<int>(std::min<long long>(top, 2'000'000'000)), static_cast<int>(step) };
}

// Builds every series, axis and heat mark once; setStatistics() later only refills them, so the
// pointers handed out by the accessors stay the same. The hot and cold legends start in their
// plain form until statistics arrive.
StatisticsChart::StatisticsChart(QGraphicsItem* parent)
    : QChart(parent)
    , m_bars(new QStackedBarSeries)
    , m_normal(makeSet(QStringLiteral("正碼"), QColor(140, 140, 140)))
    , m_hot(makeSet(heatLegendText(NumberHeat::Hot, false), QColor(216, 48, 48)))
    , m_cold(makeSet(heatLegendText(NumberHeat::Cold, false), QColor(58, 120, 216)))
    , m_special(makeSet(QStringLiteral("特別號碼"), kSpecialNumberColour))
    , m_mean(new QLineSeries)
    , m_axisX(new QValueAxis)
    , m_axisY(new QValueAxis)
{
    // The order is the stacking order from the bottom up, so the special count must come last to
    // sit on top. A number has its main count in just one of the first three sets, and the zeros
    // in the others take no height.
    m_bars->append({ m_normal, m_hot, m_cold, m_special });
    m_bars->setBarWidth(0.75);
    addSeries(m_bars);

    m_mean->setName(QStringLiteral("平均"));
    QPen pen(QColor(224, 128, 0));
    pen.setWidth(2);
    pen.setStyle(Qt::DashLine);
    m_mean->setPen(pen);
    addSeries(m_mean);

    // The program's own face throughout, at the sizes of its windows.
    setTitleFont(designFont(18, true));
    const QFont labels = designFont(14);
    for (QValueAxis* axis : { m_axisX, m_axisY }) {
        axis->setLabelsFont(labels);
        axis->setLabelsAngle(0);
        axis->setLabelFormat(QStringLiteral("%d"));
        axis->setTitleFont(labels);
    }

    // x is the number: bar slot n stands at x = n.
    m_axisX->setRange(0.5, kGameNumberCount + 0.5);
    // Dynamic ticks count from the anchor, not from the range's start at 0.5, so labels fall on 5,
    // 10 and so on up to 50. Four minor ticks divide each interval of 5 into single numbers.
    m_axisX->setTickType(QValueAxis::TicksDynamic);
    m_axisX->setTickAnchor(0);
    m_axisX->setTickInterval(5);
    m_axisX->setMinorTickCount(4);
    m_axisX->setMinorGridLineVisible(false);
    m_axisX->setGridLineVisible(false);
    // The tick marks take these pens: dark enough to count the numbers by.
    m_axisX->setLinePenColor(QColor(80, 80, 80));
    m_axisX->setGridLineColor(QColor(80, 80, 80));
    m_axisX->setMinorGridLineColor(QColor(120, 120, 120));
    m_axisX->setTitleText(QStringLiteral("號碼"));

    m_axisY->setTickType(QValueAxis::TicksFixed);
    m_axisY->setMinorTickCount(0);
    m_axisY->setTitleText(QStringLiteral("次數"));

    addAxis(m_axisX, Qt::AlignBottom);
    addAxis(m_axisY, Qt::AlignLeft);
    // A series can only be attached to an axis once both belong to the chart, so this follows
    // addSeries() and addAxis().
    for (QAbstractSeries* s :
         { static_cast<QAbstractSeries*>(m_bars), static_cast<QAbstractSeries*>(m_mean) }) {
        s->attachAxis(m_axisX);
        s->attachAxis(m_axisY);
    }
    legend()->setAlignment(Qt::AlignBottom);
    legend()->setFont(labels);
    setAnimationOptions(QChart::NoAnimation);

    const QFont headingFont = designFont(12);
    // The marks are children of the chart, which deletes them. They are added in number order
    // because the lookups use number - kFirstGameNumber as the index.
    for (int n = kFirstGameNumber; n <= kLastGameNumber; ++n) {
        auto* band = new QGraphicsRectItem(this);
        band->setPen(Qt::NoPen);
        band->setZValue(kHeatBandZ);
        band->setVisible(false);
        m_bands.push_back(band);
        auto* heading = new QGraphicsSimpleTextItem(this);
        heading->setFont(headingFont);
        heading->setZValue(kHeatBandZ);
        heading->setVisible(false);
        m_heatTexts.push_back(heading);
    }
    // The marks are positioned in pixels and do not follow the axes by themselves, so they are
    // laid out again whenever the plot area moves or changes size.
    connect(this, &QChart::plotAreaChanged, this, [this] { placeHeatMarks(); });
}

QString StatisticsChart::heatLegendText(NumberHeat heat, bool widened)
{
    QString text = QStringLiteral("正碼 (") + NumberStatsModel::heatText(heat);
    if (widened)
        text += QStringLiteral(", 並列");
    return text + QLatin1Char(')');
}

// A number outside the game throws std::out_of_range from at(); one below the first wraps to a
// huge index and throws too.
const QGraphicsRectItem* StatisticsChart::heatBand(int number) const
{
    return m_bands.at(static_cast<std::size_t>(number - kFirstGameNumber));
}

const QGraphicsSimpleTextItem* StatisticsChart::heatLabel(int number) const
{
    return m_heatTexts.at(static_cast<std::size_t>(number - kFirstGameNumber));
}

// The counts are appended in the order of stats.numbers, so that list must run through the numbers
// in ascending order without gaps for slot n to be number n.
void StatisticsChart::setStatistics(const DrawStatistics& stats, int lastDraws)
{
    // Slot 0 stays empty, so that slot n is number n.
    QList<qreal> normal { 0 }, hot { 0 }, cold { 0 }, special { 0 };
    int highest = 0;
    for (const NumberStats& s : stats.numbers) {
        normal << (s.heat == NumberHeat::Normal ? s.mainCount : 0);
        hot << (s.heat == NumberHeat::Hot ? s.mainCount : 0);
        cold << (s.heat == NumberHeat::Cold ? s.mainCount : 0);
        special << s.specialCount;
        highest = std::max(highest, s.total());

        // A number below the first wraps to a huge index, so this one test covers both ends.
        const std::size_t i = static_cast<std::size_t>(s.number - kFirstGameNumber);
        if (i >= m_bands.size())
            continue;
        const QColor colour = NumberStatsModel::heatBackground(s.heat);
        m_bands[i]->setVisible(colour.isValid());
        m_bands[i]->setBrush(colour.isValid() ? QBrush(colour) : QBrush());
        m_heatTexts[i]->setText(NumberStatsModel::heatText(s.heat));
        m_heatTexts[i]->setVisible(colour.isValid());
    }
    // The old values must go first: append() alone would put the new ones behind them, and the
    // bars would keep showing the old counts.
    auto refill = [](QBarSet* set, const QList<qreal>& values) {
        set->remove(0, set->count());
        set->append(values);
    };
    refill(m_normal, normal);
    refill(m_hot, hot);
    refill(m_cold, cold);
    refill(m_special, special);
    m_hot->setLabel(heatLegendText(NumberHeat::Hot, stats.heatWidened(NumberHeat::Hot)));
    m_cold->setLabel(heatLegendText(NumberHeat::Cold, stats.heatWidened(NumberHeat::Cold)));

    const double mean = stats.expectedTotal();
    // The two points are the ends of the number axis, so the line crosses the whole plot.
    m_mean->replace({ QPointF(0.5, mean), QPointF(kGameNumberCount + 0.5, mean) });
    m_mean->setName(QStringLiteral("平均 %1").arg(mean, 0, 'f', 1));

    // The mean is included because it can lie above every bar, and the line would then leave the
    // plot.
    const CountAxisScale scale = countAxisScale(std::max<double>(highest, mean));
    m_axisY->setRange(0, scale.top);
    // The tick count includes both ends: top 50 with step 10 needs 6 ticks, 0 to 50.
    m_axisY->setTickCount(scale.top / scale.step + 1);

    // lastDraws only picks the wording; the figure shown is the number of draws actually counted.
    setTitle(lastDraws > 0 ? QStringLiteral("最近 %1 期各號碼出現次數").arg(CountText(stats.drawCount))
                           : QStringLiteral("全部 %1 期各號碼出現次數").arg(CountText(stats.drawCount)));
    // A heading's width changes with its text, and new statistics need not change the plot area,
    // so the signal alone would not centre it again.
    placeHeatMarks();
}

void StatisticsChart::placeHeatMarks()
{
    const QRectF plot = plotArea();
    // Before the chart has been laid out there is nothing to place against; plotAreaChanged brings
    // the call back later.
    if (plot.isEmpty())
        return;
    // The number axis spans exactly one unit per number, so equal shares of the width line up with
    // the bars. In a plot 800 pixels wide each share is 16: number 10 gets 144 to 160 from the
    // left, centred on 152, where x = 10 lies. Changing the axis range would break this.
    const double perNumber = plot.width() / kGameNumberCount;
    for (std::size_t i = 0; i < m_bands.size(); ++i) {
        const double left = plot.left() + perNumber * static_cast<double>(i);
        m_bands[i]->setRect(QRectF(left, plot.top(), perNumber, plot.height()));
        QGraphicsSimpleTextItem* heading = m_heatTexts[i];
        const QRectF text = heading->boundingRect();
        heading->setPos(left + (perNumber - text.width()) / 2, plot.top() + 2);
    }
}
