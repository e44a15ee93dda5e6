/*
 * Draws the counts of a DrawStatistics as stacked bars with a dashed line at the expected count.
 * The constructor builds the series and axes once; setStatistics then only replaces values, texts
 * and the range of the upright axis, so it can be called again for another span of draws. Heat is
 * taken as the statistics give it and decides which of the three main-number sets receives a
 * number's count.
 */
#include "StatisticsChart.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QLineSeries>
#include <QPen>
#include <QStackedBarSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

QBarSet* makeSet(const QString& label, const QColor& colour)
{
    auto* set = new QBarSet(label);
    set->setColor(colour);
    set->setBorderColor(colour);
    return set;
}

} // namespace

StatisticsChart::StatisticsChart(QGraphicsItem* parent)
    : QChart(parent)
    , m_bars(new QStackedBarSeries)
    , m_normal(makeSet(QStringLiteral("正碼"), QColor(140, 140, 140)))
    , m_hot(makeSet(QStringLiteral("正碼 (熱)"), QColor(216, 48, 48)))
    , m_cold(makeSet(QStringLiteral("正碼 (冷)"), QColor(58, 120, 216)))
    , m_special(makeSet(QStringLiteral("特別號碼"), QColor(0, 0, 128)))
    , m_mean(new QLineSeries)
    , m_axisX(new QBarCategoryAxis)
    , m_axisY(new QValueAxis)
{
    // The order here is the stacking order from the bottom up, so the special count lands on top.
    m_bars->append({m_normal, m_hot, m_cold, m_special});
    m_bars->setBarWidth(0.8);
    addSeries(m_bars);

    m_mean->setName(QStringLiteral("平均"));
    QPen pen(QColor(224, 128, 0));
    pen.setWidth(2);
    pen.setStyle(Qt::DashLine);
    m_mean->setPen(pen);
    addSeries(m_mean);

    QStringList categories;
    for (int n = kLowestDrawNumber; n <= kHighestDrawNumber; ++n)
        categories << QString::number(n);
    m_axisX->append(categories);
    QFont small = m_axisX->labelsFont();
    small.setPixelSize(10);
    m_axisX->setLabelsFont(small);
    m_axisX->setLabelsAngle(-90);
    m_axisX->setTruncateLabels(false);
    m_axisY->setLabelFormat(QStringLiteral("%d"));
    addAxis(m_axisX, Qt::AlignBottom);
    addAxis(m_axisY, Qt::AlignLeft);
    // Attaching needs the series and the axes to be in the chart already. Bars and line share both
    // axes, so the line reads on the same scale as the bars.
    for (QAbstractSeries* s : {static_cast<QAbstractSeries*>(m_bars), static_cast<QAbstractSeries*>(m_mean)}) {
        s->attachAxis(m_axisX);
        s->attachAxis(m_axisY);
    }
    legend()->setAlignment(Qt::AlignBottom);
    setAnimationOptions(QChart::NoAnimation);
}

void StatisticsChart::setStatistics(const DrawStatistics& stats, int lastDraws)
{
    QList<qreal> normal, hot, cold, special;
    int highest = 0;
    // Each set gets a value for every number, zeros included, so that positions match the
    // categories. At most one of the three main sets is non-zero for a number, so they look like a
    // single coloured bar.
    for (const NumberStats& s : stats.numbers) {
        normal << (s.heat == NumberHeat::Normal ? s.mainCount : 0);
        hot << (s.heat == NumberHeat::Hot ? s.mainCount : 0);
        cold << (s.heat == NumberHeat::Cold ? s.mainCount : 0);
        special << s.specialCount;
        highest = std::max(highest, s.total());
    }
    auto refill = [](QBarSet* set, const QList<qreal>& values) {
        set->remove(0, set->count());
        set->append(values);
    };
    refill(m_normal, normal);
    refill(m_hot, hot);
    refill(m_cold, cold);
    refill(m_special, special);

    const double mean = stats.expectedTotal();
    // Category i sits at x = i; the line spans the whole axis.
    m_mean->replace({QPointF(-0.5, mean), QPointF(kNumberCount - 0.5, mean)});
    m_mean->setName(QStringLiteral("平均 %1").arg(mean, 0, 'f', 1));

    // Leaves a tenth of headroom: a highest total of 25 gives 27.5, rounded up to 28. With no
    // draws the range is 0 to 1 rather than empty.
    const double top = std::max<double>(highest, mean);
    m_axisY->setRange(0, top > 0 ? std::ceil(top * 1.1) : 1);
    m_axisY->applyNiceNumbers();

    // Names the draws covered, not those asked for: the last 100 of a register of 60 reads 60.
    setTitle(lastDraws > 0 ? QStringLiteral("最近 %1 期各號碼出現次數").arg(stats.drawCount)
                           : QStringLiteral("全部 %1 期各號碼出現次數").arg(stats.drawCount));
}
