/*
 * Checks a query of seven numbers against every stored draw and shows the outcome in a grid.
 * checkHistory takes the query from its caller, fills the grid and puts the numbers in the boxes;
 * from then on the boxes are where this window keeps the query. Changing the threshold scans the
 * table again with the numbers read back from them, and saving and printing take them from there
 * too. So checkHistory has to come first.
 */
#include "TAnalysisResultForm.h"

#include "AwardTable.h"
#include "BusyCursor.h"
#include "CheckGridDelegate.h"
#include "DrawBoxes.h"
#include "GuardedConnect.h"
#include "Fonts.h"
#include "FormWidgets.h"
#include "GridSheets.h"
#include "HistoryResultModel.h"
#include "HistoryScan.h"
#include "RecordGrid.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

constexpr int kLabelColumnWidth = 90;
constexpr int kColumnWidth = 70;
constexpr int kBarHeight = 41;
// The query has seven numbers, so no higher threshold is offered.
constexpr int kHighestThreshold = 7;
const QColor kRed(255, 0, 0);
const QColor kNavy(0, 0, 128);

} // namespace

TAnalysisResultForm::TAnalysisResultForm(orvelDatabase& db, QWidget* owner)
    : QDialog(owner)
    , m_db(db)
    , m_model(new HistoryResultModel(this))
{
    setObjectName(QStringLiteral("TAnalysisResultForm"));
    setWindowTitle(QStringLiteral("查詢分析結果"));
    setFont(designFont(16));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildTopPanel());
    // Creates m_grid, so it must run before the next line adds the grid to the layout.
    buildGrid();
    column->addWidget(m_grid, 1);
    column->addWidget(buildButtonPanel());
    resize(800, 600);

    // Connected after buildTopPanel has filled the list and set index 0, so building the window
    // starts no scan of the table.
    connectGuarded(m_awardTotal, &QComboBox::currentIndexChanged, this, &TAnalysisResultForm::awardTotalChange);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::accept);
    connectGuarded(m_saveButton, &QPushButton::clicked, this, &TAnalysisResultForm::saveButtonClick);
    connectGuarded(m_printButton, &QPushButton::clicked, this, &TAnalysisResultForm::BitBtn2Click);
}

// The query is given as the boxes show it, the main numbers in order and the special number last.
// The rest comes from the grid itself, so the sheet follows the threshold last applied.
GridSheet TAnalysisResultForm::exportSheet() const
{
    QStringList query;
    for (const QLineEdit* box : m_mainBoxes)
        query.append(box->text());
    query.append(m_special->text());
    return historyCheckSheet(*m_grid, query);
}

void TAnalysisResultForm::saveButtonClick()
{
    saveGridAsCsv(this, exportSheet());
}

void TAnalysisResultForm::BitBtn2Click()
{
    printGrid(this, exportSheet());
}

TAnalysisResultForm::~TAnalysisResultForm() = default;

QWidget* TAnalysisResultForm::buildTopPanel()
{
    auto* top = new QFrame(this);
    top->setObjectName(QStringLiteral("Panel1"));
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(8, 4, 8, 4);
    row->addWidget(makeFormLabel(top, QStringLiteral("顯示中獎")));
    m_awardTotal = new QComboBox(top);
    m_awardTotal->setObjectName(QStringLiteral("awardTotal"));
    // Items are added from 0 upwards, so an item's index is its threshold; fillGrid relies on this
    // and passes currentIndex() straight to the scan.
    for (int i = 0; i <= kHighestThreshold; ++i)
        m_awardTotal->addItem(QString::number(i));
    m_awardTotal->setCurrentIndex(0);
    row->addWidget(m_awardTotal);
    row->addWidget(makeFormLabel(top, QStringLiteral("個字以上的注數")));
    row->addStretch(1);

    auto* resultPanel = new QFrame(top);
    resultPanel->setObjectName(QStringLiteral("resultPanel"));
    resultPanel->setFrameShape(QFrame::Panel);
    resultPanel->setFrameShadow(QFrame::Raised);
    auto* query = new QHBoxLayout(resultPanel);
    query->setSpacing(2);
    query->addWidget(makeFormLabel(resultPanel, QStringLiteral("攪珠結果:")));
    for (std::size_t i = 0; i < m_mainBoxes.size(); ++i) {
        m_mainBoxes[i] = makeDrawBox(resultPanel, QStringLiteral("m%1").arg(i + 1), kRed);
        query->addWidget(m_mainBoxes[i]);
    }
    query->addSpacing(10);
    m_special = makeDrawBox(resultPanel, QStringLiteral("s"), kNavy);
    query->addWidget(m_special);
    row->addWidget(resultPanel, 0, Qt::AlignVCenter);
    return top;
}

void TAnalysisResultForm::buildGrid()
{
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setModel(m_model);
    // Given the grid as parent, because setItemDelegate does not take ownership.
    m_delegate = new CheckGridDelegate(HistoryResultModel::LabelColumn, m_grid);
    m_grid->setItemDelegate(m_delegate);
    setUpRecordGrid(m_grid, kColumnWidth);
    // Comes after setUpRecordGrid, which is handed the general column width, so that the label
    // column keeps its own.
    m_grid->setColumnWidth(HistoryResultModel::LabelColumn, kLabelColumnWidth);
    // The markers are there for saving and printing only.
    for (int c = HistoryResultModel::FirstMarkerColumn; c <= HistoryResultModel::WinningFlagColumn; ++c)
        m_grid->setColumnHidden(c, true);
}

QWidget* TAnalysisResultForm::buildButtonPanel()
{
    auto* bottom = new QFrame(this);
    bottom->setObjectName(QStringLiteral("Panel2"));
    bottom->setFrameShape(QFrame::Panel);
    bottom->setFrameShadow(QFrame::Raised);
    bottom->setFixedHeight(kBarHeight);
    auto* row = new QHBoxLayout(bottom);
    row->setContentsMargins(4, 3, 8, 3);
    row->addStretch(1);
    m_printButton = makeFormButton(bottom, "BitBtn2", QStringLiteral("列印"));
    m_saveButton = makeFormButton(bottom, "saveButton", QStringLiteral("儲存"));
    m_closeButton = makeFormButton(bottom, "BitBtn1", QStringLiteral("關閉"));
    row->addWidget(m_printButton);
    row->addWidget(m_saveButton);
    row->addWidget(m_closeButton);
    return bottom;
}

// Runs through the stored draws once and hands the collected rows to the model in one go. The
// query is asked for at the first draw, not before: with an empty table querySource is never
// called, the model keeps its rows and the answer is false.
template <class QuerySource>
bool TAnalysisResultForm::fillGrid(QuerySource&& querySource)
{
    BusyCursor busy;
    std::optional<HistoryScan> scan;
    AwardTable(m_db).scanByNo([&](const StoredAward& a) {
        // Made once, so the query and the threshold stay fixed for the whole pass.
        if (!scan)
            scan.emplace(querySource(), m_awardTotal->currentIndex());
        scan->add(a.award);
    });
    if (!scan)
        return false;
    m_model->setRows(scan->take().rows);
    return true;
}

// The boxes are set only after the grid was filled, so they name the query its rows belong to;
// with an empty table they stay as they were.
void TAnalysisResultForm::checkHistory(const Draw& query)
{
    if (fillGrid([&query] { return query; }))
        showDraw(query, m_mainBoxes, m_special);
}

void TAnalysisResultForm::recheckHistory()
{
    fillGrid([this] { return readDrawBoxes(m_mainBoxes, m_special); });
}

void TAnalysisResultForm::awardTotalChange()
{
    recheckHistory();
}
