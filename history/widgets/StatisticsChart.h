// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bar chart of the statistics window: one stacked bar per number, its
// main-number count coloured by heat (grey, red when hot, blue when cold)
// with its special-number count in navy on top, so a bar's height is how
// often the number came up at all. The dashed line is that height's
// expectation (7 × draws ÷ 50), the same measure hot and cold are judged by.
//
// The hot and cold numbers also stand on a band of the colour their rows
// have in the table, headed "熱" or "冷" as the table's heat column says,
// so the chart and the table mark the same numbers the same way. When a tie
// at the border marked more of them than usual, the legend says so:
// "正碼 (冷, 並列)".
//
// The number axis is a value axis on which x is the number itself: every
// bar set holds a blank slot 0 before the numbers 1 to 50, so set->at(n) is
// number n's count. Its labels stand upright at every fifth number with a
// minor tick at each number, which stays readable however narrow the
// window; the count axis ticks on whole numbers only (countAxisScale).
#include "DrawStatistics.h"

#include <QChart>

#include <vector>

class QBarSet;
class QGraphicsRectItem;
class QGraphicsSimpleTextItem;
class QLineSeries;
class QStackedBarSeries;
class QValueAxis;

// The count axis runs from 0 to `top` in steps of `step`; both are whole
// numbers, so every tick is a whole count.
struct CountAxisScale {
    int top = 1;
    int step = 1;
};

// The scale for bars and a mean line up to `highest`: a step of 1, 2 or 5
// times a power of ten, at most eight steps, some room above the highest
// value. Never below 0 .. 1.
CountAxisScale countAxisScale(double highest);

class StatisticsChart : public QChart {
    Q_OBJECT
public:
    explicit StatisticsChart(QGraphicsItem* parent = nullptr);

    void setStatistics(const DrawStatistics& stats, int lastDraws);

    // The legend's name of the hot or cold main-number bars: "正碼 (熱)",
    // with ", 並列" after the heat when `widened`.
    static QString heatLegendText(NumberHeat heat, bool widened);

    QStackedBarSeries* bars() const { return m_bars; }
    QBarSet* normalSet() const { return m_normal; }
    QBarSet* hotSet() const { return m_hot; }
    QBarSet* coldSet() const { return m_cold; }
    QBarSet* specialSet() const { return m_special; }
    QLineSeries* meanLine() const { return m_mean; }
    QValueAxis* numberAxis() const { return m_axisX; }
    QValueAxis* countAxis() const { return m_axisY; }

    // The background band behind number n's bar: invisible unless the
    // number is hot or cold; its heading says which.
    const QGraphicsRectItem* heatBand(int number) const;
    const QGraphicsSimpleTextItem* heatLabel(int number) const;

private:
    void placeHeatMarks();

    QStackedBarSeries* m_bars;
    QBarSet* m_normal;
    QBarSet* m_hot;
    QBarSet* m_cold;
    QBarSet* m_special;
    QLineSeries* m_mean;
    QValueAxis* m_axisX;
    QValueAxis* m_axisY;
    std::vector<QGraphicsRectItem*> m_bands; // one per number, index 0 for number 1
    std::vector<QGraphicsSimpleTextItem*> m_heatTexts; // likewise
};
