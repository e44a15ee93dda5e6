// SPDX-License-Identifier: GPL-3.0-or-later
#include "TBackTestForm.h"

#include "BackTestModel.h"
#include "BackTestTopModel.h"
#include "ChartPrint.h"
#include "Fonts.h"
#include "FormWidgets.h"
#include "GridSheets.h"
#include "GuardedConnect.h"
#include "HelpService.h"
#include "RecordGrid.h"
#include "Settings.h"
#include "StepProgress.h"
#include "WholeNumberSpinBox.h"
#include "orvelDatabase.h"

#include "AmountFormat.h"
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGraphicsSimpleTextItem>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

// What the computation and the window share: what it computes over, and
// the result, read only once the computation has ended.
struct TBackTestForm::Job {
    DrawRange range;
    std::int32_t unitPrice = Config::kDefaultUnitPrice;
    BackTestResult result;
};

namespace {

constexpr int kProgressSteps = 1000;
constexpr int kLeastChartHeight = 200;

// The smallest step of 1, 2 or 5 times a power of ten (at least 1) that
// covers `span` in at most `most` steps: ticks on such steps are round.
double roundStep(double span, int most)
{
    const double steps = std::max(1, most);
    for (double power = 1;; power *= 10) {
        for (const double factor : { 1.0, 2.0, 5.0 }) {
            if (span / (factor * power) <= steps || power > 1e15)
                return factor * power;
        }
    }
}

// How many labels of `widest` text fit side by side in `room` pixels, with
// two characters between them. A category axis gives each label an equal
// share of its length, counting its start as one more, and cuts a label
// short that outgrows its share.
int labelsAcross(const QFontMetricsF& metrics, const QString& widest, double room)
{
    const double one = metrics.horizontalAdvance(widest) + 2 * metrics.averageCharWidth();
    return std::max(1, static_cast<int>(room / one) - 1);
}

void clearCategories(QCategoryAxis& axis)
{
    const QStringList labels = axis.categoriesLabels();
    for (const QString& label : labels)
        axis.remove(label);
}

} // namespace

TBackTestForm::TBackTestForm(orvelDatabase& db, QWidget* owner, std::vector<MarkRecord> bets,
                             std::vector<Award> draws)
    : QDialog(owner)
    , m_db(db)
    , m_bets(std::move(bets))
    , m_draws(std::move(draws))
    , m_model(new BackTestModel(this))
    , m_topModel(new BackTestTopModel(this))
{
    setObjectName(QStringLiteral("TBackTestForm"));
    setWindowTitle(QStringLiteral("回測"));
    setFont(designFont(16));
    resize(1200, 760);
    buildLayout();
    startRun();
}

TBackTestForm::~TBackTestForm()
{
    // The computation reads the window's bets and draws.
    m_run->stop();
}

void TBackTestForm::buildLayout()
{
    std::int32_t price = Config::kDefaultUnitPrice;
    if (const std::optional<Config> config = loadConfig(m_db))
        price = std::clamp(config->unitPrice, Config::kMinUnitPrice, Config::kMaxUnitPrice);

    m_drawChoice = new QComboBox(this);
    m_drawChoice->setObjectName(QStringLiteral("drawChoice"));
    m_drawChoice->addItems(
        { QStringLiteral("全部期數"), QStringLiteral("最近期數"), QStringLiteral("指定期數") });
    // Under the boxes, why a number typed in one of them was not taken.
    m_numberNote = makeFormLabel(this, QString(), "numberNote");
    setUpReasonLine(*m_numberNote);
    m_lastCount = new WholeNumberSpinBox(QStringLiteral("最近期數"), m_numberNote, this);
    m_lastCount->setObjectName(QStringLiteral("lastCount"));
    m_lastCount->setRange(1, static_cast<int>(std::max<std::size_t>(1, m_draws.size())));
    m_lastCount->setValue(std::min(100, m_lastCount->maximum()));
    m_lastCount->setPrefix(QStringLiteral("最近 "));
    m_lastCount->setSuffix(QStringLiteral(" 期"));
    m_lastCount->setKeyboardTracking(false);
    m_fromNo = new WholeNumberSpinBox(QStringLiteral("起始期數"), m_numberNote, this);
    m_fromNo->setObjectName(QStringLiteral("fromNo"));
    m_toNo = new WholeNumberSpinBox(QStringLiteral("結束期數"), m_numberNote, this);
    m_toNo->setObjectName(QStringLiteral("toNo"));
    for (WholeNumberSpinBox* box : { m_fromNo, m_toNo }) {
        box->setRange(kFirstDrawNo, std::numeric_limits<int>::max());
        box->setKeyboardTracking(false);
    }
    m_fromNo->setValue(m_draws.empty() ? kFirstDrawNo : std::max(kFirstDrawNo, m_draws.front().no));
    m_toNo->setValue(m_draws.empty() ? kFirstDrawNo : std::max(kFirstDrawNo, m_draws.back().no));
    m_unitPrice = new WholeNumberSpinBox(QStringLiteral("每注投注額"), m_numberNote, this);
    m_unitPrice->setObjectName(QStringLiteral("unitPrice"));
    m_unitPrice->setRange(Config::kMinUnitPrice, Config::kMaxUnitPrice);
    m_unitPrice->setGroupSeparatorShown(true);
    m_unitPrice->setKeyboardTracking(false);
    m_unitPrice->setValue(price);
    // The boxes are as wide as their longest value at the designed size,
    // but a window on a small screen (800 by 500 at twice the scale) needs
    // the room: they may narrow to a draw number of six digits, wider than
    // any in use.
    const int narrowest =
        fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 2 * fontMetrics().height();
    for (WholeNumberSpinBox* box : { m_fromNo, m_toNo, m_unitPrice })
        box->setMinimumWidth(std::min(narrowest, box->sizeHint().width()));

    auto* top = new QHBoxLayout;
    top->addWidget(makeFormLabel(this, QStringLiteral("期數:"), "drawChoiceLabel"));
    top->addWidget(m_drawChoice);
    top->addWidget(m_lastCount);
    top->addWidget(makeFormLabel(this, QStringLiteral("由"), "fromLabel"));
    top->addWidget(m_fromNo);
    top->addWidget(makeFormLabel(this, QStringLiteral("至"), "toLabel"));
    top->addWidget(m_toNo);
    top->addSpacing(24);
    top->addWidget(makeFormLabel(this, QStringLiteral("每注投注額:"), "unitPriceLabel"));
    top->addWidget(m_unitPrice);
    top->addStretch(1);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("backTestGrid"));
    m_grid->setModel(m_model);
    setUpRecordGrid(m_grid, 80);

    m_summary = makeFormLabel(this, QString(), "summaryLabel");
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Over thousands of draws at large stakes the line outgrows a small
    // screen: it wraps rather than widen the window past it.
    m_summary->setWordWrap(true);

    m_chart = new QChart;
    m_chart->setTitle(QStringLiteral("累計淨額"));
    m_chart->legend()->hide();
    m_series = new QLineSeries(m_chart);
    m_chart->addSeries(m_series);
    // Category axes with their labels on the values: the program writes
    // every label itself, the amounts with its own comma grouping and the
    // draws by their numbers (the line's x is the draw's place, 1 to n).
    m_axisX = new QCategoryAxis(m_chart);
    m_axisX->setTitleText(QStringLiteral("期數"));
    m_axisY = new QCategoryAxis(m_chart);
    for (QCategoryAxis* axis : { m_axisX, m_axisY })
        axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_chart->addAxis(m_axisX, Qt::AlignBottom);
    m_chart->addAxis(m_axisY, Qt::AlignLeft);
    m_series->attachAxis(m_axisX);
    m_series->attachAxis(m_axisY);
    m_chartNote = new QGraphicsSimpleTextItem(m_chart);
    m_chartNote->setFont(designFont(16));
    m_chartNote->hide();
    m_chartView = new QChartView(m_chart, this);
    m_chartView->setObjectName(QStringLiteral("chartView"));
    m_chartView->setRenderHint(QPainter::Antialiasing);
    // Below this height the chart cuts its labels short to "...": the
    // title, the draw numbers and their axis title take their height
    // whatever the plot's, and the amounts need lines of their own.
    m_chartView->setMinimumHeight(kLeastChartHeight);

    m_topGrid = new QTableView(this);
    m_topGrid->setObjectName(QStringLiteral("topBetsGrid"));
    m_topGrid->setModel(m_topModel);
    setUpRecordGrid(m_topGrid, 100);
    m_topGrid->setColumnWidth(BackTestTopModel::NumbersColumn, 170);

    // Under the list, what it leaves out (as the summary does).
    auto* topPane = new QWidget(this);
    auto* topLayout = new QVBoxLayout(topPane);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(m_topGrid, 1);
    m_topNote = makeFormLabel(topPane, QString(), "topBetsNote");
    m_topNote->hide();
    topLayout->addWidget(m_topNote);

    auto* lower = new QSplitter(Qt::Horizontal, this);
    lower->setObjectName(QStringLiteral("lowerSplitter"));
    lower->addWidget(m_chartView);
    lower->addWidget(topPane);
    // A narrower window takes its width from both, so that the chart
    // keeps room for its labels.
    lower->setStretchFactor(0, 1);
    lower->setStretchFactor(1, 1);
    // The best bets' list shows all its columns; the chart takes the rest.
    int topWidth =
        m_topGrid->verticalHeader()->isVisible() ? m_topGrid->verticalHeader()->sizeHint().width() : 0;
    for (int c = 0; c < BackTestTopModel::ColumnCount; ++c)
        topWidth += m_topGrid->columnWidth(c);
    topWidth += m_topGrid->verticalScrollBar()->sizeHint().width() + 2 * m_topGrid->frameWidth();
    lower->setSizes({ std::max(300, 1200 - topWidth), topWidth });
    auto* split = new QSplitter(Qt::Vertical, this);
    split->setObjectName(QStringLiteral("gridSplitter"));
    split->addWidget(m_grid);
    split->addWidget(lower);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progressBar"));
    m_progress->setRange(0, kProgressSteps);
    m_progress->hide();
    m_cancelButton = makeFormButton(this, "cancelButton", QStringLiteral("取消"));
    m_cancelButton->hide();
    auto* save = makeFormButton(this, "saveButton", QStringLiteral("儲存"));
    auto* print = makeFormButton(this, "printButton", QStringLiteral("列印"));
    auto* savePng = makeFormButton(this, "savePngButton", QStringLiteral("存圖"));
    auto* help = makeFormButton(this, "helpButton", QStringLiteral("說明"));
    auto* exit = makeFormButton(this, "exitButton", QStringLiteral("關閉"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_progress, 1);
    bottom->addWidget(m_cancelButton);
    bottom->addStretch(0);
    for (QPushButton* b : { save, print, savePng, help, exit })
        bottom->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_numberNote);
    layout->addWidget(split, 1);
    layout->addWidget(m_summary);
    layout->addLayout(bottom);

    m_run = new BackgroundStep(this, m_progress, m_cancelButton, QStringLiteral("回測"));
    m_run->setObjectName(QStringLiteral("backTestWorker"));
    // The ticks follow the plot area's size once the chart has laid itself
    // out, not in the middle of it.
    m_ticksLater = new QTimer(this);
    m_ticksLater->setSingleShot(true);
    m_ticksLater->setInterval(0);

    const QString action = QStringLiteral("回測");
    connectGuarded(m_drawChoice, &QComboBox::currentIndexChanged, this, &TBackTestForm::choiceChange, action);
    connectGuarded(m_lastCount, &QSpinBox::valueChanged, this, &TBackTestForm::choiceChange, action);
    connectGuarded(m_fromNo, &QSpinBox::valueChanged, this, &TBackTestForm::choiceChange, action);
    connectGuarded(m_toNo, &QSpinBox::valueChanged, this, &TBackTestForm::choiceChange, action);
    connectGuarded(m_unitPrice, &QSpinBox::valueChanged, this, &TBackTestForm::unitPriceChange, action);
    connectGuarded(m_cancelButton, &QPushButton::clicked, this, &TBackTestForm::cancelButtonClick);
    connectGuarded(m_ticksLater, &QTimer::timeout, this, &TBackTestForm::updateChartTicks, action);
    connectGuarded(
        m_chart, &QChart::plotAreaChanged, this, [this](const QRectF&) { m_ticksLater->start(); }, action);
    connectGuarded(save, &QPushButton::clicked, this, &TBackTestForm::saveButtonClick);
    connectGuarded(print, &QPushButton::clicked, this, &TBackTestForm::printButtonClick);
    connectGuarded(savePng, &QPushButton::clicked, this, &TBackTestForm::savePngButtonClick);
    connectGuarded(help, &QPushButton::clicked, this, &TBackTestForm::helpButtonClick);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);

    choiceChange(); // only the boxes of the choice made are enabled
}

bool TBackTestForm::computing() const
{
    return m_run->running();
}

void TBackTestForm::choiceChange()
{
    const int choice = m_drawChoice->currentIndex();
    m_lastCount->setEnabled(choice == LastDraws);
    m_fromNo->setEnabled(choice == DrawRangeChoice);
    m_toNo->setEnabled(choice == DrawRangeChoice);
    // The first call comes from the constructor, which starts the run itself.
    if (m_job)
        startRun();
}

void TBackTestForm::unitPriceChange()
{
    storeUnitPrice(static_cast<std::int32_t>(m_unitPrice->value()));
    startRun();
}

void TBackTestForm::storeUnitPrice(std::int32_t price)
{
    const std::optional<Config> stored = loadConfig(m_db);
    if (stored && stored->unitPrice == price)
        return;
    Config config = stored.value_or(Config {});
    config.unitPrice = price;
    saveConfig(m_db, config);
    m_db.commit();
}

bool TBackTestForm::chosenDraws(DrawRange& range)
{
    DrawSelection selection;
    switch (m_drawChoice->currentIndex()) {
    case LastDraws:
        selection.kind = DrawSelection::Kind::Last;
        selection.last = static_cast<std::size_t>(m_lastCount->value());
        break;
    case DrawRangeChoice:
        selection.kind = DrawSelection::Kind::Range;
        selection.from = m_fromNo->value();
        selection.to = m_toNo->value();
        if (selection.from > selection.to) {
            QSpinBox* box = sender() == m_toNo ? m_toNo : m_fromNo;
            showNothing(
                QStringLiteral("起始期數 %1 大於結束期數 %2, 請更正.").arg(selection.from).arg(selection.to));
            box->setFocus();
            box->selectAll();
            return false;
        }
        break;
    default:
        selection.kind = DrawSelection::Kind::All;
        break;
    }
    range = selectDraws(m_draws, selection);
    return true;
}

void TBackTestForm::startRun()
{
    m_run->stop();
    DrawRange range;
    if (!chosenDraws(range))
        return;

    auto job = std::make_shared<Job>();
    job->range = range;
    job->unitPrice = static_cast<std::int32_t>(m_unitPrice->value());
    m_job = job;
    const std::span<const MarkRecord> bets(m_bets);
    const std::span<const Award> draws = std::span<const Award>(m_draws).subspan(range.first, range.size());
    m_run->start(
        [job, bets, draws](StepReport& report) {
            BackTestOptions options;
            options.cancel = &report.cancelFlag();
            options.progress = [&report](std::uint64_t done, std::uint64_t total) {
                report.setTotal(total);
                report.goesOn(done);
            };
            job->result = runBackTest(bets, draws, options);
        },
        [this](bool) { runFinished(); });
}

void TBackTestForm::cancelButtonClick()
{
    m_run->cancel();
}

void TBackTestForm::runFinished()
{
    if (m_job->result.cancelled)
        showNothing(QStringLiteral("已取消回測. 改變期數或投注額即重新計算."));
    else
        showResult();
    emit runEnded();
}

void TBackTestForm::showResult()
{
    const Job& job = *m_job;
    m_shownRange = job.range;
    m_shownChoice = m_drawChoice->currentText();
    m_shownPrice = job.unitPrice;
    const std::span<const Award> draws =
        std::span<const Award>(m_draws).subspan(job.range.first, job.range.size());
    m_ledger = backTestLedger(job.result.draws, m_bets.size(), job.unitPrice);
    m_model->setResult(draws, job.result, m_ledger);
    m_topModel->setResult(m_bets, job.result);
    m_summary->setText(BackTestModel::summaryText(m_ledger));
    m_topNote->setText(BackTestTopModel::leftOutText(m_ledger));
    m_topNote->setVisible(!m_topNote->text().isEmpty());

    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(m_ledger.rows.size()));
    double low = 0;
    double high = 0;
    // No bets draw no line: a net of nothing at every draw says nothing.
    for (std::size_t k = 0; !m_bets.empty() && k < m_ledger.rows.size(); ++k) {
        // The chart is drawn in whole units; the grid shows the exact cents.
        const double v = static_cast<double>(m_ledger.rows[k].running) / Cents::kPerUnit;
        low = std::min(low, v);
        high = std::max(high, v);
        points.append(QPointF(static_cast<double>(k + 1), v));
    }
    m_series->replace(points);
    m_low = low;
    m_high = high;
    if (m_bets.empty())
        showChartNote(QStringLiteral("沒有投注"));
    else if (points.isEmpty())
        showChartNote(QStringLiteral("沒有期數"));
    else
        showChartNote(QString());
    updateChartTicks();
    // Amounts of tens of millions outgrow the designed width: the money
    // columns widen to what they show, never below it.
    for (int c : { BackTestModel::WinningsColumn, BackTestModel::NetColumn, BackTestModel::RunningColumn }) {
        m_grid->resizeColumnToContents(c);
        m_grid->setColumnWidth(c, std::max(80, m_grid->columnWidth(c)));
    }
    for (auto [c, least] : { std::pair { BackTestTopModel::NumbersColumn, 170 },
                             std::pair { BackTestTopModel::WonColumn, 100 } }) {
        m_topGrid->resizeColumnToContents(c);
        m_topGrid->setColumnWidth(c, std::max(least, m_topGrid->columnWidth(c)));
    }
}

void TBackTestForm::showNothing(const QString& why)
{
    m_ledger = {};
    m_model->clear();
    m_topModel->clear();
    m_topNote->clear();
    m_topNote->hide();
    m_series->clear();
    m_shownRange = {};
    m_shownChoice.clear();
    m_shownPrice = 0;
    m_summary->setText(why);
    // The summary says why; the chart keeps no ticks of an earlier result.
    showChartNote(QString());
    updateChartTicks();
}

void TBackTestForm::showChartNote(const QString& note)
{
    m_chartNote->setText(note);
    m_chartNote->setVisible(!note.isEmpty());
}

void TBackTestForm::updateChartTicks()
{
    const QRectF plot = m_chart->plotArea();
    if (m_chartNote->isVisible())
        m_chartNote->setPos(plot.center() - m_chartNote->boundingRect().center());
    const qsizetype count = m_series->count();
    const bool shown = count > 0;
    m_axisX->setVisible(shown);
    m_axisY->setVisible(shown);
    if (!shown) {
        clearCategories(*m_axisX);
        clearCategories(*m_axisY);
        return;
    }

    // The draws: their numbers at round places along the line.
    const QFontMetricsF xMetrics(m_axisX->labelsFont());
    const auto drawNo = [this](qsizetype place) {
        return QString::number(m_draws[m_shownRange.first + static_cast<std::size_t>(place) - 1].no);
    };
    const int acrossX = labelsAcross(xMetrics, drawNo(count), plot.width());
    const double stepX =
        acrossX < 2 ? static_cast<double>(count) : roundStep(static_cast<double>(count - 1), acrossX - 1);
    QStringList labelsX;
    std::vector<double> placesX;
    for (double place = 1; place <= static_cast<double>(count); place += stepX) {
        labelsX << drawNo(static_cast<qsizetype>(place));
        placesX.push_back(place);
    }
    // The amounts: round steps, as many as fit above each other with a
    // line of room between them, from at or below the lowest value to at or
    // above the highest.
    const QFontMetricsF yMetrics(m_axisY->labelsFont());
    const int acrossY = std::max(1, static_cast<int>(plot.height() / (2 * yMetrics.height())));
    const double stepY = roundStep(std::max(1.0, m_high - m_low), acrossY);
    const double bottom = std::floor(m_low / stepY) * stepY;
    const double top = std::max(bottom + stepY, std::ceil(m_high / stepY) * stepY);
    QStringList labelsY;
    std::vector<double> placesY;
    for (double v = bottom; v <= top + stepY / 2; v += stepY) {
        labelsY << FormatWholeAmount(static_cast<std::int64_t>(std::llround(v)));
        placesY.push_back(v);
    }
    // The ranges follow the line whether or not the labels change: a range
    // one draw longer may keep every label. Setting a range it already has
    // changes nothing, so this does not start the layout again.
    const double lastX = static_cast<double>(count);
    m_axisX->setRange(count == 1 ? 0.5 : 1.0, count == 1 ? 1.5 : lastX);
    m_axisY->setRange(bottom, top);
    // New labels change the plot area, which calls this again: only
    // labels that differ are set, so that ends.
    if (labelsX == m_axisX->categoriesLabels() && labelsY == m_axisY->categoriesLabels())
        return;

    const auto fill = [](QCategoryAxis& axis, const QStringList& labels, const std::vector<double>& places) {
        clearCategories(axis);
        // The first label stands on the axis' start, which holds no label
        // of its own: the start lies just before it.
        axis.setStartValue(places.front() - 1);
        for (qsizetype k = 0; k < labels.size(); ++k)
            axis.append(labels[k], places[static_cast<std::size_t>(k)]);
    };
    fill(*m_axisX, labelsX, placesX);
    fill(*m_axisY, labelsY, placesY);
}

QString TBackTestForm::printTitle() const
{
    return QStringLiteral("回測: ") + m_summary->text();
}

bool TBackTestForm::saveChartPng(const QString& path) const
{
    return ::saveChartPng(*m_chartView, kPngSize, path);
}

namespace {

GridSheet backTestSheet(const QTableView& grid, const QString& title, QStringList csvTitle = {})
{
    GridSheet s = gridSheetOf(grid);
    s.csvTitle = std::move(csvTitle);
    s.report = GridSheet::SavedReport::Notice;
    s.printTitle = { { title, 80, 80, false } };
    s.printGridTop = 120;
    s.documentTitle = grid.window()->windowTitle() + QLatin1Char(' ') + title;
    return s;
}

} // namespace

QStringList TBackTestForm::csvTitle() const
{
    // What the rows were computed over, then the summary under the grid
    // (with no result shown, only the summary: it says why). A CSV field
    // never holds a comma (the grids' cells lose theirs too), so each of
    // these lines stays one field.
    QStringList lines;
    if (!m_shownChoice.isEmpty()) {
        QString draws = QStringLiteral("期數: ") + m_shownChoice;
        if (m_shownRange.size() > 0)
            draws += QStringLiteral(" %1 至 %2")
                         .arg(m_draws[m_shownRange.first].no)
                         .arg(m_draws[m_shownRange.end - 1].no);
        else
            draws += QStringLiteral(" 沒有期數");
        lines << draws << QStringLiteral("每注投注額: ") + QString::number(m_shownPrice);
    }
    lines << m_summary->text() << QString();
    for (QString& line : lines)
        line.remove(QLatin1Char(','));
    return lines;
}

void TBackTestForm::saveButtonClick()
{
    saveGridAsCsv(this, backTestSheet(*m_grid, printTitle(), csvTitle()));
}

void TBackTestForm::printButtonClick()
{
    printGrid(this, backTestSheet(*m_grid, printTitle()));
}

void TBackTestForm::savePngButtonClick()
{
    saveChartPngWithDialog(this, *m_chartView, kPngSize);
}

void TBackTestForm::helpButtonClick()
{
    ShowHelpTopic(1);
}
