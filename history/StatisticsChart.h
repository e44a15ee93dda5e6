#pragma once
// The bar chart of the statistics window: one stacked bar per number, its
// main-number count coloured by heat (grey, red when hot, blue when cold)
// with its special-number count in navy on top, so a bar's height is how
// often the number came up at all. The dashed line is that height's
// expectation (7 × draws ÷ 50), the same measure hot and cold are judged by.
#include "DrawStatistics.h"

#include <QChart>

class QBarSet;
class QLineSeries;
class QStackedBarSeries;

class StatisticsChart : public QChart {
    Q_OBJECT
public:
    explicit StatisticsChart(QGraphicsItem* parent = nullptr);

    void setStatistics(const DrawStatistics& stats, int lastDraws);

    QStackedBarSeries* bars() const { return m_bars; }
    QBarSet* normalSet() const { return m_normal; }
    QBarSet* hotSet() const { return m_hot; }
    QBarSet* coldSet() const { return m_cold; }
    QBarSet* specialSet() const { return m_special; }
    QLineSeries* meanLine() const { return m_mean; }

private:
    QStackedBarSeries* m_bars;
    QBarSet* m_normal;
    QBarSet* m_hot;
    QBarSet* m_cold;
    QBarSet* m_special;
    QLineSeries* m_mean;
    class QBarCategoryAxis* m_axisX;
    class QValueAxis* m_axisY;
};
