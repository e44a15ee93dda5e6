// SPDX-License-Identifier: GPL-3.0-or-later
#include "TAnalysisResultForm.h"

#include "AwardTable.h"
#include "BusyCursor.h"
#include "DrawBoxes.h"
#include "Fonts.h"
#include "FormWidgets.h"
#include "GridSheets.h"
#include "HistoryResultModel.h"
#include "HistoryScan.h"
#include "ResultWindowParts.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

namespace {

constexpr int kLabelColumnWidth = 90;
constexpr int kColumnWidth = 70;
constexpr int kBarHeight = 41;
// Seven against seven: a past draw can have every one of its numbers in
// common with the query.
constexpr int kHighestThreshold = kDrawSize;

} // namespace

// The build order matters: buildGrid must set m_grid before stackResultWindow takes it, and
// buildButtonPanel must fill m_buttons before connectResultButtons reads them.
TAnalysisResultForm::TAnalysisResultForm(orvelDatabase& db, QWidget* owner)
    : QDialog(owner)
    , m_db(db)
    , m_model(new HistoryResultModel(this))
{
    setObjectName(QStringLiteral("TAnalysisResultForm"));
    setWindowTitle(QStringLiteral("查詢分析結果"));
    setFont(designFont(16));

    QWidget* top = buildTopPanel();
    buildGrid();
    stackResultWindow(*this, top, m_grid, buildButtonPanel());

    // Connected only once the list is filled: the first addItem moves the index from -1 to 0,
    // which would otherwise start a scan while the window is still being built.
    connectGuarded(m_awardTotal, &QComboBox::currentIndexChanged, this,
                   &TAnalysisResultForm::awardTotalChange);
    connectResultButtons(this, m_buttons);
}

GridSheet TAnalysisResultForm::exportSheet() const
{
    // Built afresh from the grid and the query boxes on each call, so saving and printing both
    // give what the window shows at that moment.
    return historyCheckSheet(*m_grid, drawBoxTexts(m_mainBoxes, m_special));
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
    // Each entry's index equals the number it shows, 0 to 7, so fillGrid takes currentIndex() as
    // the threshold without parsing the text.
    for (int i = 0; i <= kHighestThreshold; ++i)
        m_awardTotal->addItem(QString::number(i));
    m_awardTotal->setCurrentIndex(0);
    row->addWidget(m_awardTotal);
    row->addWidget(makeFormLabel(top, QStringLiteral("個字以上的注數")));
    row->addStretch(1);

    row->addWidget(makeDrawPanel(top, m_mainBoxes, m_special), 0, Qt::AlignVCenter);
    return top;
}

void TAnalysisResultForm::buildGrid()
{
    const ResultGrid grid =
        makeResultGrid(this, m_model, HistoryResultModel::LabelColumn, HistoryResultModel::FirstMarkerColumn,
                       HistoryResultModel::WinningFlagColumn, kColumnWidth);
    m_grid = grid.view;
    m_delegate = grid.delegate;
    // Set after makeResultGrid, which was given 70 for the columns, so that the label column ends
    // up 90 wide.
    m_grid->setColumnWidth(HistoryResultModel::LabelColumn, kLabelColumnWidth);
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
    m_buttons = makeResultButtons(bottom);
    row->addWidget(m_buttons.print);
    row->addWidget(m_buttons.save);
    row->addWidget(m_buttons.close);
    return bottom;
}

template <class QuerySource>
bool TAnalysisResultForm::fillGrid(QuerySource&& querySource)
{
    BusyCursor busy;
    std::optional<HistoryScan> scan;
    AwardTable(m_db).scanByNo([&](const StoredAward& a) {
        // Created at the first draw and kept for the rest, so the query and the threshold are read
        // once per scan. With "3" chosen, the scan gets threshold 3.
        if (!scan)
            scan.emplace(querySource(), m_awardTotal->currentIndex());
        scan->add(a.award);
    });
    // Leaves before setRows, so with no draw stored the grid keeps the rows it had.
    if (!scan)
        return false;
    m_model->setRows(scan->take().rows);
    return true;
}

void TAnalysisResultForm::checkHistory(const Draw& query)
{
    // The boxes change only after the grid was filled, so they keep naming the query its rows
    // belong to. The lambda may hold a reference because fillGrid calls it before returning.
    if (fillGrid([&query] { return query; }))
        showDraw(query, m_mainBoxes, m_special);
}

void TAnalysisResultForm::recheckHistory()
{
    // The result can be ignored: the query came from the boxes, so they need no update either way.
    fillGrid([this] { return readDrawBoxes(m_mainBoxes, m_special); });
}

void TAnalysisResultForm::awardTotalChange()
{
    recheckHistory();
}
