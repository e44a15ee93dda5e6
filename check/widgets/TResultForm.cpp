// SPDX-License-Identifier: GPL-3.0-or-later
#include "TResultForm.h"

#include "AmountFormat.h"
#include "AwardTable.h"
#include "BetScan.h"
#include "BetTable.h"
#include "BusyCursor.h"
#include "CheckGridDelegate.h"
#include "DividendError.h"
#include "DividendReasonLine.h"
#include "DrawBoxes.h"
#include "DrawNoBox.h"
#include "DrawStore.h"
#include "ErrorDisplay.h"
#include "FocusColourEdit.h"
#include "Fonts.h"
#include "FormWidgets.h"
#include "GridSheets.h"
#include "NumberPicker.h"
#include "Pricing.h"
#include "RecordGrid.h"
#include "ResultModel.h"
#include "ResultWindowParts.h"
#include "StepProgress.h"
#include "TYesNoForm.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <limits>
#include <optional>
#include <vector>

namespace {

// The column captions of each block of the prize panel, and of its printed table.
QStringList prizePanelCaptions()
{
    return { QStringLiteral("中獎字數"), QStringLiteral("注數"), QStringLiteral("每注派彩"),
             QStringLiteral("金額") };
}

constexpr int kColumnWidth = 80;
const QColor kYellow(255, 255, 0);
const QColor kTotalColour(128, 255, 255);

std::size_t slot(PrizeClass c)
{
    return static_cast<std::size_t>(c);
}

QString key(PrizeClass c)
{
    return QString::number(prizeClassKey(c));
}

FocusColourEdit* makePrizeBox(QWidget* parent, const QString& name, const QColor& background, bool readOnly,
                              int width)
{
    auto* box = new FocusColourEdit(QStringLiteral("0"), background, parent);
    box->setObjectName(name);
    box->setReadOnly(readOnly);
    box->setFixedWidth(width);
    return box;
}

// The known values a store would replace, each as "old 改為 new", for the
// question that asks before it does.
QString knownChangesText(const KnownValueChanges& changes)
{
    const auto dayText = [](DateTime stamp) {
        return QLocale().toString(QDateTime::fromSecsSinceEpoch(stamp).date(), QLocale::ShortFormat);
    };
    const auto amountText = [](const Dividend& d) { return d ? dividendText(d) : QStringLiteral("未知"); };
    QStringList parts;
    if (changes.date)
        parts << QStringLiteral("日期 %1 改為 %2")
                     .arg(dayText(changes.date->stored), dayText(changes.date->checked));
    for (const KnownValueChanges::DividendChange& d : changes.dividends) {
        const std::string_view label = prizeClassLabel(d.prizeClass);
        parts << QStringLiteral("%1派彩 %2 改為 %3")
                     .arg(QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size())),
                          amountText(d.stored), amountText(d.checked));
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace

TResultForm::TResultForm(orvelDatabase& db, QWidget* owner)
    : QDialog(owner)
    , m_db(db)
    , m_model(new ResultModel(this))
{
    setObjectName(QStringLiteral("TResultForm"));
    setWindowTitle(QStringLiteral("查詢結果"));
    setFont(designFont(16));
    buildLayout();
    m_dividends[slot(PrizeClass::Six)]->setFocus();
}

TResultForm::~TResultForm() = default;

void TResultForm::buildLayout()
{
    QWidget* top = buildTopPanel();
    buildGrid();
    stackResultWindow(*this, top, m_grid, buildPrizePanel());

    // Tab goes through what the user acts on: the dividend boxes first, in
    // class order, so Enter walks through them and on from the last to the
    // buttons, then the top panel and the grid. The read-only boxes only
    // show results: a click still gives them the focus, to select and copy
    // their text, but Tab passes them by.
    std::vector<QWidget*> readOnly(m_counts.begin(), m_counts.end());
    readOnly.insert(readOnly.end(), m_amounts.begin(), m_amounts.end());
    readOnly.push_back(m_totalAmount);
    readOnly.insert(readOnly.end(), m_mainBoxes.begin(), m_mainBoxes.end());
    readOnly.push_back(m_special);
    for (QWidget* w : readOnly)
        w->setFocusPolicy(Qt::ClickFocus);
    std::vector<QWidget*> order(m_dividends.begin(), m_dividends.end());
    for (QWidget* w :
         std::initializer_list<QWidget*> { m_storeDrawButton, m_buttons.print, m_buttons.save,
                                           m_buttons.close, m_resultDate, m_no, m_awardTotal, m_grid })
        order.push_back(w);
    for (std::size_t i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    for (std::size_t i = 0; i < kPrizeClassCount; ++i) {
        m_dividends[i]->installEventFilter(this);
        connectGuarded(m_dividends[i], &FocusColourEdit::left, this, [this, i] { dividendLeft(i); });
    }
    connectGuarded(m_awardTotal, &QComboBox::currentIndexChanged, this, &TResultForm::awardTotalChange);
    connectResultButtons(this, m_buttons);
    connectGuarded(m_storeDrawButton, &QPushButton::clicked, this, &TResultForm::storeDrawButtonClick);
}

QWidget* TResultForm::buildTopPanel()
{
    auto* top = new QFrame(this);
    top->setObjectName(QStringLiteral("Panel1"));
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(8, 4, 8, 4);

    auto* left = new QVBoxLayout;
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(makeFormLabel(top, QStringLiteral("攪珠日期:")));
    m_resultDate = new QDateTimeEdit(top);
    m_resultDate->setObjectName(QStringLiteral("resultDate"));
    m_resultDate->setCalendarPopup(true);
    m_resultDate->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    allowStoredDates(*m_resultDate);
    m_resultDate->setDateTime(QDateTime::currentDateTime());
    dateRow->addWidget(m_resultDate);
    dateRow->addWidget(makeFormLabel(top, QStringLiteral("第")));
    m_no = new QLineEdit(top);
    m_no->setObjectName(QStringLiteral("no"));
    m_no->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    keepToDigits(*m_no);
    // Wide enough for the largest draw number the register holds.
    m_no->setFixedWidth(std::max(48, lineEditWidthToShow(*m_no, QString::number(kLastDrawNo))));
    dateRow->addWidget(m_no);
    dateRow->addWidget(makeFormLabel(top, QStringLiteral("期")));
    dateRow->addStretch(1);
    left->addLayout(dateRow);

    auto* thresholdRow = new QHBoxLayout;
    thresholdRow->addWidget(makeFormLabel(top, QStringLiteral("顯示中獎")));
    m_awardTotal = new QComboBox(top);
    m_awardTotal->setObjectName(QStringLiteral("awardTotal"));
    // Any hit count a bet can reach; the wins are shown at first.
    for (int i = 0; i <= kBetSize; ++i)
        m_awardTotal->addItem(QString::number(i));
    m_awardTotal->setCurrentIndex(kLeastWinningHits);
    thresholdRow->addWidget(m_awardTotal);
    thresholdRow->addWidget(makeFormLabel(top, QStringLiteral("個字以上的注數   中獎注數:")));
    m_total = new QLabel(QStringLiteral("0"), top);
    m_total->setObjectName(QStringLiteral("total"));
    thresholdRow->addWidget(m_total);
    thresholdRow->addStretch(1);
    left->addLayout(thresholdRow);
    row->addLayout(left, 1);

    row->addWidget(makeDrawPanel(top, m_mainBoxes, m_special), 0, Qt::AlignVCenter);
    return top;
}

void TResultForm::buildGrid()
{
    const ResultGrid grid =
        makeResultGrid(this, m_model, ResultModel::LabelColumn, ResultModel::FirstMarkerColumn,
                       ResultModel::WinningFlagColumn, kColumnWidth);
    m_grid = grid.view;
    m_delegate = grid.delegate;
    QPalette p = m_grid->palette();
    p.setColor(QPalette::Base, Qt::white);
    m_grid->setPalette(p);
}

QWidget* TResultForm::buildPrizePanel()
{
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel2"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(6, 4, 6, 4);

    auto addClassRow = [this, panel](QGridLayout* grid, int r, PrizeClass c) {
        const std::size_t i = slot(c);
        grid->addWidget(makeFormLabel(panel,
                                      QString::fromUtf8(prizeClassLabel(c).data(),
                                                        static_cast<qsizetype>(prizeClassLabel(c).size()))),
                        r, 0);
        m_counts[i] = makePrizeBox(panel, QStringLiteral("c") + key(c), kYellow, true, 55);
        m_dividends[i] = makePrizeBox(panel, QStringLiteral("g") + key(c), Qt::white, false, 90);
        m_dividends[i]->takeTypedAmounts();
        // The boxes keep the designed widths, which everyday amounts fit; a
        // larger one is drawn smaller until it fits whole (FocusColourEdit).
        m_amounts[i] = makePrizeBox(panel, QStringLiteral("a") + key(c), kYellow, true, 100);
        grid->addWidget(m_counts[i], r, 1);
        grid->addWidget(m_dividends[i], r, 2);
        grid->addWidget(m_amounts[i], r, 3);
    };

    // The blocks and each class's row in them are the class table's panel
    // places (the classes without the special number on the left, those
    // with it on the right). Widgets are made block by block, row by row, as
    // the panel reads; setTabOrder puts the dividend boxes in class order.
    int blockCount = 0;
    for (const PrizeClassRow& pc : kPrizeClassTable)
        blockCount = std::max(blockCount, pc.panel.block + 1);
    std::vector<QGridLayout*> blocks;
    int lastRow = 0; // of the last block
    for (int b = 0; b < blockCount; ++b) {
        auto* grid = new QGridLayout;
        grid->setHorizontalSpacing(6);
        grid->setVerticalSpacing(2);
        const QStringList captions = prizePanelCaptions();
        for (int c = 0; c < captions.size(); ++c)
            grid->addWidget(makeFormLabel(panel, captions[c]), 0, c);
        std::vector<const PrizeClassRow*> rows;
        for (const PrizeClassRow& pc : kPrizeClassTable) {
            if (pc.panel.block == b)
                rows.push_back(&pc);
        }
        std::sort(rows.begin(), rows.end(),
                  [](const PrizeClassRow* x, const PrizeClassRow* y) { return x->panel.row < y->panel.row; });
        lastRow = 0;
        for (const PrizeClassRow* pc : rows) {
            addClassRow(grid, pc->panel.row, pc->prizeClass);
            lastRow = pc->panel.row;
        }
        blocks.push_back(grid);
    }
    // The total goes under the last block's classes.
    QGridLayout* totalBlock = blocks.back();
    auto* totalLabel = makeFormLabel(panel, QStringLiteral("總金額:"));
    totalLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    totalBlock->addWidget(totalLabel, lastRow + 1, 0, 1, 3);
    m_totalAmount = makePrizeBox(panel, QStringLiteral("totalAmount"), kTotalColour, true, 100);
    QFont bold = m_totalAmount->font();
    bold.setBold(true);
    m_totalAmount->setFont(bold);
    totalBlock->addWidget(m_totalAmount, lastRow + 1, 3);
    // Under the first block's boxes, where the total row is beside it: the
    // reason a dividend box left behind is refused, shown only while there
    // is one.
    m_note = new DividendReasonLine(panel);
    blocks.front()->addWidget(m_note, blocks.front()->rowCount(), 0, 1, 4);

    for (std::size_t b = 0; b < blocks.size(); ++b) {
        if (b > 0)
            row->addSpacing(8);
        // At the top, so that the other block stays put when the note
        // under the first one shows.
        blocks[b]->setAlignment(Qt::AlignTop);
        row->addLayout(blocks[b]);
    }
    row->addStretch(1);

    auto* buttons = new QVBoxLayout;
    // Made before the shared three so that it is also first in their
    // focus order.
    m_storeDrawButton = makeFormButton(panel, "storeDrawButton", QStringLiteral("存入記錄"));
    m_buttons = makeResultButtons(panel);
    buttons->addWidget(m_storeDrawButton);
    buttons->addWidget(m_buttons.print);
    buttons->addWidget(m_buttons.save);
    buttons->addWidget(m_buttons.close);
    buttons->addStretch(1);
    row->addLayout(buttons);
    return panel;
}

QLineEdit* TResultForm::dividendBox(PrizeClass c) const
{
    return m_dividends.at(slot(c));
}

int TResultForm::threshold() const
{
    return m_awardTotal->currentIndex();
}

bool TResultForm::readBets(std::size_t expected)
{
    m_bets.reset();
    m_shown.reset();
    BusyCursor busy;
    if (expected == 0)
        expected = BetTable(m_db).count();
    // Before this window is shown the progress belongs to its owner.
    QWidget* over = isVisible() || !parentWidget() ? this : parentWidget();
    const auto progress = makeStepProgress(over, QStringLiteral("checkProgress"), QStringLiteral("核對"),
                                           QStringLiteral("核對中..."), QStringLiteral("取消"), expected);
    m_bets =
        readStoredBets(m_db, expected, [&progress](std::size_t read) { return stepGoesOn(*progress, read); });
    if (!m_bets)
        return false;
    // A long list outgrows the designed label width ("第 593967 注"). The
    // column fits the last bet's label, the largest any row can have, so it
    // keeps its width whatever the threshold shows.
    widenColumnToShow(m_grid, ResultModel::LabelColumn,
                      { m_model->labelText(static_cast<std::int64_t>(m_bets->size())) }, kColumnWidth);
    return true;
}

template <class DrawSource>
std::optional<PrizeCounts> TResultForm::fillGrid(DrawSource&& drawSource)
{
    if (!m_bets || m_bets->empty())
        return std::nullopt;
    const Draw draw = drawSource();
    const int shownThreshold = threshold();
    if (m_shown && m_shown->draw == draw && m_shown->threshold == shownThreshold)
        return m_shown->counts;
    BusyCursor busy;
    // The old rows go before the new ones are made, so a list of millions
    // is never held twice.
    m_shown.reset();
    m_model->setRows({});
    BetScanResult result = checkBets(*m_bets, draw, shownThreshold);
    m_model->setRows(std::move(result.rows));
    m_shown = GridState { draw, shownThreshold, result.counts };
    return result.counts;
}

bool TResultForm::checkDraw(const Draw& draw, std::size_t listedBets)
{
    m_checkedDraw = draw;
    if (!readBets(listedBets))
        return false;
    if (fillGrid([&draw] { return draw; }))
        showDraw(draw, m_mainBoxes, m_special);
    return true;
}

void TResultForm::recalculate()
{
    if (!m_bets && !readBets(0))
        return;
    const std::optional<PrizeCounts> scanned =
        fillGrid([this] { return readDrawBoxes(m_mainBoxes, m_special); });
    if (!scanned)
        return;
    m_total->setText(QString::number(m_model->shownCount()));

    // The dividends are read in class order; a box that holds no whole
    // number stops the update there, after the classes before it are shown.
    Dividends dividends {};
    std::size_t read = 0;
    std::exception_ptr failure;
    try {
        for (; read < kPrizeClassCount; ++read)
            dividends[read] = readDividendBox(read);
    } catch (...) {
        failure = std::current_exception();
    }
    // Whole 64-bit amounts, exact to the unit however large (a double would
    // round them past 2^53).
    const Pricing pricing = priceCounts(*scanned, dividends);
    for (std::size_t i = 0; i < read; ++i) {
        m_amounts[i]->setText(FormatWholeAmount(pricing.amounts[i]));
        m_counts[i]->setText(QString::number((*scanned)[i]));
    }
    if (failure)
        std::rethrow_exception(failure);
    m_totalAmount->setText(FormatWholeAmount(pricing.total));
}

std::int32_t TResultForm::readDividendBox(std::size_t i)
{
    try {
        const std::int32_t dividend =
            readDividend(kPrizeClasses.at(i), *m_dividends.at(i), DividendError::When::Recalculating);
        m_note->setReason(i, {});
        return dividend;
    } catch (const DividendError& e) {
        m_note->setReason(i, QString::fromUtf8(e.what()));
        throw;
    }
}

void TResultForm::dividendLeft(std::size_t i)
{
    try {
        (void)readDividendBox(i);
    } catch (const DividendError&) {
        return; // the note says why; the text stays as typed to be mended
    }
    m_dividends[i]->regroup();
}

bool TResultForm::recalculateOrPointAtDividend()
{
    try {
        recalculate();
        return true;
    } catch (const DividendError& e) {
        pointAtDividend(e);
        return false;
    }
}

void TResultForm::pointAtDividend(const DividendError& error)
{
    refuseAt(dividendBox(error.prizeClass()), QString::fromUtf8(error.what()));
}

void TResultForm::refuseAt(QLineEdit* box, const QString& message)
{
    InfoBox(message, this);
    box->setFocus();
    box->selectAll();
}

void TResultForm::awardTotalChange()
{
    recalculateOrPointAtDividend();
}

void TResultForm::done(int result)
{
    for (std::size_t i = 0; i < kPrizeClassCount; ++i) {
        try {
            (void)readDividendBox(i);
        } catch (const DividendError& e) {
            pointAtDividend(e);
            return;
        }
        m_dividends[i]->regroup();
    }
    QDialog::done(result);
}

GridSheet TResultForm::exportSheet() const
{
    return checkResultSheet(*m_grid, m_resultDate->date(), m_no->text(),
                            drawBoxTexts(m_mainBoxes, m_special));
}

void TResultForm::saveButtonClick()
{
    saveGridAsCsv(this, exportSheet());
}

PrintTable TResultForm::prizePrintTable() const
{
    PrintTable t;
    t.columnWidths = { 110, 80, 120, 140 };
    t.rows.push_back(prizePanelCaptions());
    for (const PrizeClass c : kPrizeClasses) {
        const std::size_t i = slot(c);
        const std::string_view label = prizeClassLabel(c);
        t.rows.push_back({ QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size())),
                           m_counts[i]->text(), m_dividends[i]->text(), m_amounts[i]->text() });
    }
    t.rows.push_back({ QStringLiteral("總金額"), QString(), QString(), m_totalAmount->text() });
    return t;
}

void TResultForm::BitBtn2Click()
{
    GridSheet sheet = exportSheet();
    sheet.printAfter = prizePrintTable();
    printGrid(this, sheet);
}

bool TResultForm::g6KeyPress(QLineEdit* box, QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    // The amount as typed is shown again with its commas; one that is no
    // 32-bit whole amount stops here with the notice shown, and the focus
    // goes to the box to correct.
    runGuarded(this, {}, [this, box] {
        const auto found = std::find(m_dividends.begin(), m_dividends.end(), box);
        if (found == m_dividends.end())
            return;
        (*found)->regroup();
        if (!recalculateOrPointAtDividend())
            return;
        // With no bet stored nothing was priced, so nothing was read: the
        // box is judged on its own.
        try {
            (void)readDividendBox(static_cast<std::size_t>(found - m_dividends.begin()));
        } catch (const DividendError& e) {
            pointAtDividend(e);
            return;
        }
        focusNextChild();
    });
    return true;
}

bool TResultForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        for (FocusColourEdit* box : m_dividends) {
            if (watched == box)
                return g6KeyPress(box, static_cast<QKeyEvent*>(event));
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TResultForm::storeDrawButtonClick()
{
    if (!m_checkedDraw) {
        InfoBox(QStringLiteral("沒有攪珠結果可存入記錄."), this);
        return;
    }
    DrawToStore checked;
    const std::optional<std::int32_t> no = readDrawNoBox(*m_no, this);
    if (!no)
        return;
    checked.no = *no;
    checked.date = m_resultDate->dateTime().toSecsSinceEpoch();
    checked.draw = *m_checkedDraw;
    for (std::size_t i = 0; i < kPrizeClassCount; ++i) {
        try {
            checked.dividends[i] = readDividendBox(i);
        } catch (const DividendError& e) {
            refuseAt(m_dividends[i], QString::fromUtf8(e.what()));
            return;
        }
    }

    std::vector<StoredAward> stored;
    {
        BusyCursor busy;
        stored = AwardTable(m_db).loadByNo();
    }
    const auto planned = planDrawStore(stored, checked);
    if (const auto* refusal = std::get_if<DrawStoreRefusal>(&planned)) {
        using Kind = DrawStoreRefusal::Kind;
        switch (refusal->kind) {
        case Kind::NotADrawNo:
            refuseAt(m_no, drawNoFaultText(DrawNoFault::OutOfRange));
            return;
        case Kind::DrawIncomplete:
        case Kind::NumberOutOfRange: {
            QLineEdit* box = refusal->position == DrawStoreRefusal::kSpecialPosition
                ? m_special
                : m_mainBoxes.at(static_cast<std::size_t>(refusal->position));
            refuseAt(box,
                     refusal->kind == Kind::NumberOutOfRange
                         ? NumberPicker::numberRangeText()
                         : QStringLiteral("攪珠結果要有六個中獎號碼及特別號碼, 才能存入記錄."));
            return;
        }
        case Kind::NegativeDividend: {
            QLineEdit* box = dividendBox(refusal->prizeClass);
            refuseAt(box, negativeDividendText(refusal->prizeClass, box->text()));
            return;
        }
        case Kind::RegisterFull:
            InfoBox(QStringLiteral("過往中獎號碼已有 %1 期, 上限為 %2 期, 不能再加期.")
                        .arg(CountText(static_cast<qsizetype>(stored.size())),
                             CountText(static_cast<qsizetype>(kMaxRegisterDraws))),
                    this);
            return;
        }
        return;
    }
    const DrawStorePlan& plan = std::get<DrawStorePlan>(planned);
    // A number that breaks the register's numbering by year is asked about
    // first: on no, nothing else is asked and the number can be mended.
    if (!confirmYearNumbering(*m_no, this, checked.no, plan.notYearNumbered, DrawNoUse::Store))
        return;
    using Action = DrawStorePlan::Action;
    // Known values are only replaced on a yes to a question that names
    // them; what the row did not know is filled in without one.
    bool replaceKnown = true;
    if (plan.action == Action::AskToReplace) {
        QString question = QStringLiteral("第 %1 期已存有 %2, 核對的是 %3")
                               .arg(checked.no)
                               .arg(drawNumbersText(plan.existing->award), drawNumbersText(plan.record));
        if (!plan.changes.empty())
            question += QStringLiteral("; ") + knownChangesText(plan.changes) + QStringLiteral(". 取代嗎?");
        else
            question += QStringLiteral(", 取代嗎?");
        replaceKnown = YesNoBox(question, this);
    } else if (!plan.changes.empty()) {
        replaceKnown = YesNoBox(QStringLiteral("第 %1 期已存有的日期及派彩會更改: %2. 取代嗎?")
                                    .arg(checked.no)
                                    .arg(knownChangesText(plan.changes)),
                                this);
    }
    const std::optional<DrawStorePlan> answered = answeredPlan(plan, replaceKnown);
    if (!answered) {
        if (plan.action == Action::UpdateDateAndDividends)
            InfoBox(replaceKnown ? QStringLiteral("第 %1 期已存有同樣的日期及派彩.").arg(checked.no)
                                 : QStringLiteral("第 %1 期沒有更改.").arg(checked.no),
                    this);
        return;
    }
    std::optional<RecordId> id;
    {
        BusyCursor busy;
        id = carryOutDrawStore(m_db, *answered);
    }
    if (!id) {
        InfoBox(QStringLiteral("過往中獎號碼已被更改, 沒有存入記錄. 請再按一次."), this);
        return;
    }
    switch (plan.action) {
    case Action::AddRow:
        InfoBox(QStringLiteral("第 %1 期已存入記錄.").arg(checked.no), this);
        break;
    case Action::UpdateDateAndDividends:
        InfoBox(replaceKnown
                    ? QStringLiteral("第 %1 期的日期及派彩已更新.").arg(checked.no)
                    : QStringLiteral("第 %1 期已知的日期及派彩沒有更改, 未知的已填上.").arg(checked.no),
                this);
        break;
    case Action::AskToReplace:
        InfoBox(QStringLiteral("第 %1 期已取代.").arg(checked.no), this);
        break;
    }
}
