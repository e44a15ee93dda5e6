// SPDX-License-Identifier: GPL-3.0-or-later
#include "TStatisticsForm.h"

#include "AmountFormat.h"
#include "ChartPrint.h"
#include "Fonts.h"
#include "FormWidgets.h"
#include "GridSheets.h"
#include "GuardedConnect.h"
#include "NumberStatsModel.h"
#include "StatisticsChart.h"

#include <QChartView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

TStatisticsForm::TStatisticsForm(QWidget* owner, std::vector<Award> draws)
    : QDialog(owner)
    , m_draws(std::move(draws))
    , m_model(new NumberStatsModel(this))
    , m_sorted(new QSortFilterProxyModel(this))
    , m_chart(new StatisticsChart)
{
    setObjectName(QStringLiteral("TStatisticsForm"));
    setWindowTitle(QStringLiteral("號碼統計"));
    setFont(designFont(16));
    // On a screen too small for it the window is made to fit as it is
    // shown (installWindowPlacement).
    resize(1100, 700);

    auto* range = makeFormLabel(this, QStringLiteral("統計範圍:"));
    m_lastDraws = new QSpinBox(this);
    m_lastDraws->setObjectName(QStringLiteral("lastDraws"));
    m_lastDraws->setRange(0, static_cast<int>(std::min<std::size_t>(m_draws.size(), 1'000'000)));
    m_lastDraws->setSpecialValueText(QStringLiteral("全部期數"));
    m_lastDraws->setPrefix(QStringLiteral("最近 "));
    m_lastDraws->setSuffix(QStringLiteral(" 期"));
    m_lastDraws->setSingleStep(10);
    // A count of draws, written as the title and the messages write counts.
    m_lastDraws->setGroupSeparatorShown(true);
    m_lastDraws->setValue(0);
    m_lastDraws->setMinimumWidth(140);
    m_drawCount = makeFormLabel(this, QString(), "drawCount");

    auto* top = new QHBoxLayout;
    top->addWidget(range);
    top->addWidget(m_lastDraws);
    top->addSpacing(24);
    top->addWidget(m_drawCount, 1);

    m_sorted->setSourceModel(m_model);
    m_sorted->setSortRole(NumberStatsModel::SortRole);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("statGrid"));
    m_grid->setModel(m_sorted);
    m_grid->setSortingEnabled(true);
    m_grid->sortByColumn(NumberStatsModel::NumberColumn, Qt::AscendingOrder);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

    m_chartView = new QChartView(m_chart, this);
    m_chartView->setObjectName(QStringLiteral("chartView"));
    m_chartView->setRenderHint(QPainter::Antialiasing);

    // The chart above the table, across the whole width: fifty bars need
    // the width far more than the table's seven columns do, which scroll.
    auto* split = new QSplitter(Qt::Vertical, this);
    split->setObjectName(QStringLiteral("chartSplit"));
    split->addWidget(m_chartView);
    split->addWidget(m_grid);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    split->setChildrenCollapsible(false);
    m_chartView->setMinimumHeight(260);
    m_grid->setMinimumHeight(120);
    m_grid->resizeColumnsToContents();
    split->setSizes({ height() * 3 / 5, height() * 2 / 5 });

    auto* savePng = makeFormButton(this, "savePngButton", QStringLiteral("存圖"));
    auto* print = makeFormButton(this, "printButton", QStringLiteral("列印"));
    auto* exit = makeFormButton(this, "exitButton", QStringLiteral("關閉"));
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(savePng);
    bottom->addWidget(print);
    bottom->addWidget(exit);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(split, 1);
    layout->addLayout(bottom);

    connectGuarded(m_lastDraws, &QSpinBox::valueChanged, this, &TStatisticsForm::lastDrawsChange);
    connectGuarded(savePng, &QPushButton::clicked, this, &TStatisticsForm::savePngButtonClick);
    connectGuarded(print, &QPushButton::clicked, this, &TStatisticsForm::printButtonClick);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);

    lastDrawsChange();
}

const DrawStatistics& TStatisticsForm::statistics() const
{
    return m_model->statistics();
}

void TStatisticsForm::lastDrawsChange()
{
    const int last = m_lastDraws->value();
    const DrawStatistics stats = computeDrawStatistics(m_draws, last);
    m_model->setStatistics(stats);
    m_chart->setStatistics(stats, last);
    m_drawCount->setText(QStringLiteral("統計期數: %1    每個號碼平均出現 %2 次")
                             .arg(CountText(stats.drawCount))
                             .arg(stats.expectedTotal(), 0, 'f', 1));
}

QString TStatisticsForm::printTitle() const
{
    return m_chart->title();
}

void TStatisticsForm::savePngButtonClick()
{
    saveChartPngWithDialog(this, *m_chartView, kPngSize);
}

GridSheet TStatisticsForm::printSheet() const
{
    GridSheet s = gridSheetOf(*m_grid); // in the order the user sorted it
    s.report = GridSheet::SavedReport::Notice;
    // The page's title line names the chart, so the chart goes without its own.
    s.printTitle = { { printTitle(), 80, 80, false } };
    s.printGridTop = 120;
    StatisticsChart* chart = m_chart;
    s.printFigure = { [chart](QPainter& p, const QRectF& r) {
                         // Laid out larger than the page's room and scaled down
                         // to it: at the room's own size the window's text sizes
                         // crowd the fifty heat headings and cut the legend short.
                         p.setRenderHint(QPainter::Antialiasing);
                         paintChartAt(*chart, p, r, r.size() * 1.4, false);
                     },
                      static_cast<double>(kPngSize.height()) / kPngSize.width() };
    s.documentTitle = windowTitle() + QLatin1Char(' ') + printTitle();
    return s;
}

void TStatisticsForm::printButtonClick()
{
    printGrid(this, printSheet());
}
