// SPDX-License-Identifier: GPL-3.0-or-later
#include "TAnalysisForm.h"

#include "AmountFormat.h"
#include "AwardListModel.h"
#include "AwardTable.h"
#include "BetScan.h"
#include "BetTable.h"
#include "BusyCursor.h"
#include "DrawCheck.h"
#include "DrawImport.h"
#include "DrawNoBox.h"
#include "Fonts.h"
#include "FormWidgets.h"
#include "GridSheets.h"
#include "GuardedConnect.h"
#include "HelpService.h"
#include "NumberPanel.h"
#include "RecordGrid.h"
#include "RegisterEditor.h"
#include "StepProgress.h"
#include "TAnalysisResultForm.h"
#include "TBackTestForm.h"
#include "TDividendForm.h"
#include "TSelectNumberForm.h"
#include "TStatisticsForm.h"
#include "TYesNoForm.h"
#include "orvelCursor.h"
#include "orvelDatabase.h"

#include <QDateTime>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <tuple>
#include <vector>

namespace {

constexpr int kColumnWidth = 80;
constexpr int kWideColumnWidth = 100;
constexpr int kBarHeight = 41;
constexpr int kShortButtonWidth = 60;

} // namespace

TAnalysisForm::TAnalysisForm(orvelDatabase& db, QWidget* owner)
    : QDialog(owner)
    , m_db(db)
    , m_model(new AwardListModel(this))
    , m_editor(std::make_unique<RegisterEditor>(db, *m_model))
{
    setObjectName(QStringLiteral("TAnalysisForm"));
    setWindowTitle(QStringLiteral("過往中獎號碼分析"));
    setFont(designFont(16));
    buildLayout();
    resize(800, 600);
    // Over the main window, which has the same size, it would hide it
    // entirely, as if the main window had closed: a step aside keeps its
    // edges in sight.
    if (owner)
        placeOverOwner(this, owner);
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    loadDraws();
}

TAnalysisForm::~TAnalysisForm() = default;

QPushButton* TAnalysisForm::addBarButton(const char* name, const QString& caption, int width)
{
    // Two-character captions get narrower buttons, so that the whole bar
    // still fits the window's 800 pixels as buttons join it.
    if (width <= 0)
        width = caption.size() <= 2 ? kShortButtonWidth : kFormButtonWidth;
    QPushButton* b = makeFormButton(m_buttonBar->parentWidget(), name, caption, width);
    m_buttonBar->addWidget(b);
    return b;
}

void TAnalysisForm::buildLayout()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_markGrid = new QTableView(this);
    m_markGrid->setObjectName(QStringLiteral("markGrid"));
    m_markGrid->setModel(m_model);
    setUpRecordGrid(m_markGrid, kColumnWidth);
    // A date or a dividend in the millions needs more room than a number.
    for (int c = AwardListModel::DateColumn; c < AwardListModel::ColumnCount; ++c)
        m_markGrid->setColumnWidth(c, kWideColumnWidth);
    column->addWidget(m_markGrid, 1);

    auto* bottom = new QFrame(this);
    bottom->setObjectName(QStringLiteral("Panel1"));
    bottom->setFrameShape(QFrame::Panel);
    bottom->setFrameShadow(QFrame::Sunken);
    bottom->setFixedHeight(kBarHeight);
    m_buttonBar = new QHBoxLayout(bottom);
    m_buttonBar->setContentsMargins(4, 3, 4, 3);
    m_buttonBar->setSpacing(2);
    m_buttonBar->addStretch(1);
    // Left to right as they stand in the bar, aligned to its right edge.
    m_addButton = addBarButton("addButton", QStringLiteral("加期"));
    m_deleteButton = addBarButton("deleteButton", QStringLiteral("減期"));
    m_queryButton = addBarButton("queryButton", QStringLiteral("輸入核對"));
    m_selectedCheck = addBarButton("selectedCheck", QStringLiteral("選擇核對"));
    m_importButton = addBarButton("importButton", QStringLiteral("匯入"));
    m_statButton = addBarButton("statButton", QStringLiteral("統計"));
    m_dividendButton = addBarButton("dividendButton", QStringLiteral("派彩"));
    m_backTestButton = addBarButton("backTestButton", QStringLiteral("回測"));
    m_saveButton = addBarButton("saveButton", QStringLiteral("儲存"));
    m_print = addBarButton("print", QStringLiteral("列印"));
    m_helpButton = addBarButton("helpButton", QStringLiteral("說明"));
    m_exitButton = addBarButton("exitButton", QStringLiteral("關閉"));
    column->addWidget(bottom);

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    m_drawCount = new QLabel(status);
    m_drawCount->setObjectName(QStringLiteral("StatusBar1Panel0"));
    status->addWidget(m_drawCount, 1);
    column->addWidget(status);

    connectGuarded(m_addButton, &QPushButton::clicked, this, &TAnalysisForm::addButtonClick);
    connectGuarded(m_deleteButton, &QPushButton::clicked, this, &TAnalysisForm::deleteButtonClick);
    connectGuarded(m_queryButton, &QPushButton::clicked, this, &TAnalysisForm::queryButtonClick);
    connectGuarded(m_selectedCheck, &QPushButton::clicked, this, &TAnalysisForm::selectedCheckClick);
    connectGuarded(m_importButton, &QPushButton::clicked, this, &TAnalysisForm::importButtonClick);
    connectGuarded(m_statButton, &QPushButton::clicked, this, &TAnalysisForm::statButtonClick);
    connectGuarded(m_dividendButton, &QPushButton::clicked, this, &TAnalysisForm::dividendButtonClick);
    connectGuarded(m_backTestButton, &QPushButton::clicked, this, &TAnalysisForm::backTestButtonClick);
    connectGuarded(m_saveButton, &QPushButton::clicked, this, &TAnalysisForm::saveButtonClick);
    connectGuarded(m_print, &QPushButton::clicked, this, &TAnalysisForm::printClick);
    connectGuarded(m_helpButton, &QPushButton::clicked, this, &TAnalysisForm::helpButtonClick);
    connectGuarded(m_exitButton, &QPushButton::clicked, this, &TAnalysisForm::exitButtonClick);

    // As in the main window, with 減期 for Delete.
    addButtonShortcut(this, m_deleteButton, QKeySequence(Qt::Key_Delete));
    addButtonShortcut(this, m_helpButton, QKeySequence(Qt::Key_F1));
    addButtonShortcut(this, m_saveButton, QKeySequence(Qt::CTRL | Qt::Key_S));
    addButtonShortcut(this, m_print, QKeySequence(Qt::CTRL | Qt::Key_P));

    // The grid, then the bar left to right.
    setTabChain({ m_markGrid, m_addButton, m_deleteButton, m_queryButton, m_selectedCheck, m_importButton,
                  m_statButton, m_dividendButton, m_backTestButton, m_saveButton, m_print, m_helpButton,
                  m_exitButton });
}

int TAnalysisForm::nextNo() const
{
    return m_editor->nextNo();
}

void TAnalysisForm::loadDraws()
{
    {
        BusyCursor busy;
        m_editor->load();
    }
    showCount();
}

void TAnalysisForm::showCount()
{
    const int n = m_model->drawCount();
    // Draw numbers with the year ("第 24123 期") outgrow the designed label
    // width; the label column widens to the longest so none is cut off. The
    // rows run in draw-number order, so the longest label is the first row's
    // (a negative number an old file kept) or the last row's.
    if (n == 0)
        widenColumnToShow(m_markGrid, AwardListModel::LabelColumn, {}, kColumnWidth);
    else
        widenColumnToShow(m_markGrid, AwardListModel::LabelColumn,
                          { AwardListModel::drawLabel(m_model->drawAt(0).award.no),
                            AwardListModel::drawLabel(m_model->drawAt(n - 1).award.no) },
                          kColumnWidth);
    m_deleteButton->setEnabled(n > 0);
    m_dividendButton->setEnabled(n > 0);
    m_drawCount->setText(QStringLiteral("總期數: %1").arg(CountText(n)));
}

bool TAnalysisForm::selectedRows(int& top, int& bottom) const
{
    const auto span = selectedRowSpan(m_markGrid);
    if (!span)
        return false;
    std::tie(top, bottom) = *span;
    return true;
}

void TAnalysisForm::selectRow(int row)
{
    if (row < 0 || row >= m_model->drawCount())
        return;
    const QModelIndex index = m_model->index(row, AwardListModel::LabelColumn);
    m_markGrid->setCurrentIndex(index);
    m_markGrid->selectionModel()->select(index,
                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_markGrid->scrollTo(index);
}

void TAnalysisForm::addButtonClick()
{
    // Said before the picker opens, so that no draw is typed in vain.
    if (m_editor->isFull()) {
        showRegisterFull();
        return;
    }
    TSelectNumberForm picker(this);
    picker.showDrawPanel(QString::number(nextNo()));
    picker.SetPickMode(1);
    // The picker closes with OK only once the typed draw passed its checks,
    // widths included, so nothing is truncated on the way in. A number that
    // breaks the register's numbering by year is asked about as in 存入記錄;
    // on no the picker opens again as it was left, its draw number box to
    // mend.
    const std::optional<std::int32_t> newestYearNo = newestYearDrawNo(m_db);
    std::optional<Award> draw;
    do {
        if (picker.exec() != QDialog::Accepted)
            return;
        draw = picker.typedDraw();
        if (!draw)
            return;
    } while (!confirmYearNumbering(*picker.box(NumberPicker::Box::no), this, draw->no, newestYearNo,
                                   DrawNoUse::Store));
    std::optional<RecordId> id;
    {
        BusyCursor busy;
        try {
            id = m_editor->add(*draw);
        } catch (...) {
            showCount();
            throw;
        }
    }
    showCount();
    if (!id) {
        showRegisterFull();
        return;
    }
    // The picker takes the draw's numbers; its date and dividends follow at
    // once in 派彩, so that a new draw is complete in one go. The draw is
    // stored first: a cancel there leaves it as picked, without them.
    // Today is offered as its date, the day a draw is usually added on.
    const int row = m_model->rowOfId(*id);
    selectRow(row);
    Award offered = m_model->drawAt(row).award;
    if (offered.drawDate == kNoDateTime)
        offered.drawDate = QDateTime::currentSecsSinceEpoch();
    editDividends(row, offered);
}

void TAnalysisForm::showRegisterFull()
{
    const auto stored = static_cast<qsizetype>(AwardTable(m_db).count());
    InfoBox(QStringLiteral("過往中獎號碼已有 %1 期, 上限為 %2 期, 不能再加期.")
                .arg(CountText(stored), CountText(static_cast<qsizetype>(kMaxRegisterDraws))),
            this);
}

void TAnalysisForm::deleteButtonClick()
{
    int top = 0;
    int bottom = 0;
    if (!selectedRows(top, bottom))
        return;
    const QString first = m_model->index(top, AwardListModel::LabelColumn).data().toString();
    const QString question = top == bottom
        ? QStringLiteral("刪除%1?").arg(first)
        : QStringLiteral("刪除%1至%2?")
              .arg(first, m_model->index(bottom, AwardListModel::LabelColumn).data().toString());
    // The dialog itself rather than YesNoBox: its label keeps its place
    // whatever the length of the question.
    {
        TYesNoForm dialog(this);
        dialog.msg()->setText(question);
        if (dialog.exec() != TYesNoForm::Ok)
            return;
    }

    ListEdit result {};
    {
        BusyCursor busy;
        try {
            result = m_editor->removeRows(top, bottom - top + 1);
        } catch (...) {
            showCount();
            throw;
        }
    }
    showCount();
    const bool matched = result == ListEdit::Done;
    if (!matched) {
        InfoBox(QStringLiteral("過往中獎號碼已被更改, 沒有刪除任何一期. 請重新選擇."), this);
        return;
    }
    selectRow(std::min(top, m_model->drawCount() - 1));
}

void TAnalysisForm::queryButtonClick()
{
    TSelectNumberForm picker(this);
    picker.SetPickMode(1);
    if (picker.exec() != QDialog::Accepted)
        return;
    runHistoryCheck(picker);
}

void TAnalysisForm::selectedCheckClick()
{
    TSelectNumberForm picker(this);
    picker.SetPickMode(1);
    int top = 0;
    int bottom = 0;
    if (selectedRows(top, bottom)) {
        // The draw's seven numbers are clicked in the order shown, as the
        // user would: after the sixth main number the picker moves on to the
        // special number by itself. A typed draw may hold numbers that have
        // no panel; they are left out, and if that leaves the picker short
        // of main numbers the special number is still picked as special.
        const std::array<int, kDrawSize> numbers = AwardListModel::numbersOf(m_model->drawAt(top).award);
        QStringList skipped;
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            const bool special = i + 1 == numbers.size();
            if (special && picker.picker().pickMode() == NumberPicker::WinningNumbers
                && picker.NumberPanel(numbers[i]))
                picker.specialButtonClick();
            if (::NumberPanel* panel = picker.NumberPanel(numbers[i]))
                picker.Panel1Click(panel);
            else
                skipped << QString::number(numbers[i]);
        }
        if (!skipped.isEmpty())
            InfoBox(QStringLiteral("號碼 %1 不在 %2 至 %3 之內, 未能選上.")
                        .arg(skipped.join(QStringLiteral(", ")), QString::number(kFirstGameNumber),
                             QString::number(kLastGameNumber)),
                    this);
    }
    if (picker.exec() != QDialog::Accepted)
        return;
    runHistoryCheck(picker);
}

void TAnalysisForm::runHistoryCheck(TSelectNumberForm& picker)
{
    TAnalysisResultForm form(m_db, this);
    form.checkHistory(picker.pickedDraw());
    form.exec();
}

void TAnalysisForm::saveButtonClick()
{
    saveGridAsCsv(this, drawRegisterSheet(*m_markGrid));
}

void TAnalysisForm::printClick()
{
    printGrid(this, drawRegisterSheet(*m_markGrid));
}

void TAnalysisForm::helpButtonClick()
{
    ShowHelpTopic(1);
}

void TAnalysisForm::exitButtonClick()
{
    reject();
}

void TAnalysisForm::importButtonClick()
{
    // The import writes and commits all of its draws at once; the list is
    // refilled once, after it.
    if (importDrawsFromChosenFile(this, m_db) > 0)
        loadDraws();
}

void TAnalysisForm::statButtonClick()
{
    std::vector<Award> draws;
    {
        BusyCursor busy;
        draws = AwardTable(m_db).loadAll();
    }
    TStatisticsForm form(this, std::move(draws));
    form.exec();
}

void TAnalysisForm::dividendButtonClick()
{
    int top = 0;
    int bottom = 0;
    if (!selectedRows(top, bottom)) {
        InfoBox(QStringLiteral("請先選擇一期."), this);
        return;
    }
    editDividends(top, m_model->drawAt(top).award);
}

void TAnalysisForm::editDividends(int row, const Award& offered)
{
    const RecordId id = m_model->drawAt(row).id;
    TDividendForm dialog(offered, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    ListEdit result {};
    {
        BusyCursor busy;
        try {
            result = m_editor->updateRow(row, dialog.editedDraw());
        } catch (...) {
            showCount();
            throw;
        }
    }
    showCount();
    if (result != ListEdit::Done) {
        InfoBox(QStringLiteral("過往中獎號碼已被更改, 派彩沒有儲存. 請重新選擇."), this);
        return;
    }
    selectRow(m_model->rowOfId(id));
}

void TAnalysisForm::backTestButtonClick()
{
    std::optional<std::vector<MarkRecord>> bets;
    std::vector<Award> draws;
    {
        BusyCursor busy;
        // Reading every bet of a long list takes seconds. It goes to a thread
        // of its own, which has the connection to itself meanwhile, so that
        // this thread paints and answers the whole time, also while one call
        // to the database waits (counting the list, a file another program
        // holds locked).
        const auto progress =
            makeStepProgress(this, QStringLiteral("backTestReadProgress"), QStringLiteral("回測"),
                             QStringLiteral("讀取投注記錄中..."), QStringLiteral("取消"), 0);
        const bool read = runStepInThread(*progress, [this, &bets](StepReport& report) {
            const std::size_t count = BetTable(m_db).count();
            report.setTotal(count);
            bets = readStoredBets(m_db, count, [&report](std::size_t n) { return report.goesOn(n); });
        });
        if (!read || !bets)
            return;
        draws = AwardTable(m_db).loadAll();
    }
    TBackTestForm form(m_db, this, std::move(*bets), std::move(draws));
    form.exec();
}
