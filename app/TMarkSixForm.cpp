// SPDX-License-Identifier: GPL-3.0-or-later
#include "TMarkSixForm.h"

#include "AmountFormat.h"
#include "ArchiveWriter.h"
#include "AutoBackupRunner.h"
#include "BetListEditor.h"
#include "BetListModel.h"
#include "BusyCursor.h"
#include "DatabaseErrorText.h"
#include "DrawCheck.h"
#include "DrawCheckRun.h"
#include "DrawNoBox.h"
#include "ElidedLabel.h"
#include "EntryRun.h"
#include "ErrorDisplay.h"
#include "FixedColumnDelegate.h"
#include "FocusColourEdit.h"
#include "Fonts.h"
#include "FormWidgets.h"
#include "GridSheets.h"
#include "GuardedConnect.h"
#include "HelpService.h"
#include "IntegerText.h"
#include "LegacyStartup.h"
#include "RecordGrid.h"
#include "RescueOffer.h"
#include "SaveFileDialog.h"
#include "Settings.h"
#include "StartupRecovery.h"
#include "StatementTicker.h"
#include "StepProgress.h"
#include "TAnalysisForm.h"
#include "TBackupForm.h"
#include "TCombineForm.h"
#include "TSelectNumberForm.h"
#include "TYesNoForm.h"
#include "Wheels.h"
#include "orvelDatabase.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDir>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

constexpr int kPanelHeight = 41;
constexpr int kColumnWidth = 90;

QDateTime shownFromStored(DateTime stamp)
{
    return QDateTime::fromSecsSinceEpoch(stamp);
}

DateTime storedFromShown(const QDateTime& shown)
{
    return shown.toSecsSinceEpoch();
}

} // namespace

TMarkSixForm::TMarkSixForm(orvelDatabase& db, QWidget* parent)
    : QMainWindow(parent)
    , m_db(db)
    , m_model(new BetListModel(this))
    , m_editor(std::make_unique<BetListEditor>(db, *m_model))
{
    setObjectName(QStringLiteral("TMarkSixForm"));
    setWindowTitle(QStringLiteral("Pelorin"));
    setFont(designFont(16));
    buildLayout();
    resize(800, 600);
    centreOnScreen(this);
}

TMarkSixForm::~TMarkSixForm() = default;

void TMarkSixForm::buildLayout()
{
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* top = new QWidget(central);
    top->setObjectName(QStringLiteral("Panel2"));
    top->setFixedHeight(kPanelHeight);
    auto* topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(8, 4, 4, 4);
    topRow->addWidget(makeFormLabel(top, QStringLiteral("攪珠日期:"), "Label1"));
    m_resultDate = new QDateTimeEdit(top);
    m_resultDate->setObjectName(QStringLiteral("resultDate"));
    m_resultDate->setCalendarPopup(true);
    m_resultDate->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    allowStoredDates(*m_resultDate);
    m_resultDate->setDateTime(QDateTime::currentDateTime());
    topRow->addWidget(m_resultDate);
    topRow->addWidget(makeFormLabel(top, QStringLiteral("第"), "Label2"));
    m_no = new QLineEdit(QStringLiteral("999"), top);
    m_no->setObjectName(QStringLiteral("no"));
    m_no->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    keepToDigits(*m_no);
    // Wide enough for the largest draw number the register holds.
    m_no->setFixedWidth(std::max(33, lineEditWidthToShow(*m_no, QString::number(kLastDrawNo))));
    topRow->addWidget(m_no);
    topRow->addWidget(makeFormLabel(top, QStringLiteral("期"), "Label3"));
    topRow->addStretch(1);
    auto* analysis = makeFormButton(top, "analysis", QStringLiteral("過往中獎號碼分析"), 177);
    auto* print = makeFormButton(top, "print", QStringLiteral("列印"));
    topRow->addWidget(analysis);
    topRow->addWidget(print);
    column->addWidget(top);

    m_markGrid = new RecordGridView(central);
    m_markGrid->setObjectName(QStringLiteral("markGrid"));
    m_markGrid->setModel(m_model);
    setUpRecordGrid(m_markGrid, kColumnWidth);
    m_markGrid->setItemDelegateForColumn(BetListModel::LabelColumn, new FixedColumnDelegate(m_markGrid));
    column->addWidget(m_markGrid, 1);

    auto* bottom = new QFrame(central);
    bottom->setObjectName(QStringLiteral("Panel1"));
    bottom->setFrameShape(QFrame::Panel);
    bottom->setFrameShadow(QFrame::Sunken);
    bottom->setFixedHeight(kPanelHeight);
    auto* bottomRow = new QHBoxLayout(bottom);
    bottomRow->setContentsMargins(4, 3, 4, 3);
    bottomRow->setSpacing(2);
    bottomRow->addStretch(1);
    m_addButton = makeFormButton(bottom, "addButton", QStringLiteral("加注"));
    m_deleteButton = makeFormButton(bottom, "deleteButton", QStringLiteral("減注"));
    auto* queryButton = makeFormButton(bottom, "queryButton", QStringLiteral("核對"));
    auto* saveButton = makeFormButton(bottom, "saveButton", QStringLiteral("儲存"));
    auto* combineBitBtn = makeFormButton(bottom, "combineBitBtn", QStringLiteral("智慧組合"), 99);
    auto* backupButton = makeFormButton(bottom, "XiButton1", QStringLiteral("備份"));
    auto* helpButton = makeFormButton(bottom, "helpButton", QStringLiteral("說明"));
    auto* exitButton = makeFormButton(bottom, "exitButton", QStringLiteral("離開"), 145);
    for (QPushButton* b : { m_addButton, m_deleteButton, queryButton, saveButton, combineBitBtn, backupButton,
                            helpButton, exitButton })
        bottomRow->addWidget(b);
    column->addWidget(bottom);
    setCentralWidget(central);

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    m_betCount = new QLabel(status);
    m_betCount->setObjectName(QStringLiteral("StatusBar1Panel0"));
    status->addWidget(m_betCount, 1);
    // Which database is open: the menu and a shell start the program on
    // different folders, so the same person can have two bet lists.
    // A deep folder shows shortened in the middle instead of widening the
    // window and moving its buttons; the tooltip holds the whole path.
    m_databaseFolder = new ElidedLabel(status);
    m_databaseFolder->setObjectName(QStringLiteral("databaseFolderLabel"));
    status->addPermanentWidget(m_databaseFolder);
    // The caption is fixed as "Pelorin", so the version shows here.
    auto* version = new QLabel(QStringLiteral("版本 ") + QCoreApplication::applicationVersion(), status);
    version->setObjectName(QStringLiteral("versionLabel"));
    status->addPermanentWidget(version);
    setStatusBar(status);

    connectGuarded(m_addButton, &QPushButton::clicked, this, &TMarkSixForm::addButtonClick);
    connectGuarded(m_deleteButton, &QPushButton::clicked, this, &TMarkSixForm::deleteButtonClick);
    connectGuarded(queryButton, &QPushButton::clicked, this, &TMarkSixForm::queryButtonClick);
    connectGuarded(combineBitBtn, &QPushButton::clicked, this, &TMarkSixForm::combineBitBtnClick);
    connectGuarded(backupButton, &QPushButton::clicked, this, &TMarkSixForm::XiButton1Click);
    connectGuarded(helpButton, &QPushButton::clicked, this, &TMarkSixForm::helpButtonClick);
    connectGuarded(analysis, &QPushButton::clicked, this, &TMarkSixForm::analysisClick);
    connectGuarded(exitButton, &QPushButton::clicked, this, &TMarkSixForm::exitButtonClick);
    connectGuarded(saveButton, &QPushButton::clicked, this, &TMarkSixForm::saveButtonClick);
    connectGuarded(print, &QPushButton::clicked, this, &TMarkSixForm::printClick);

    // The keys of the bar's work, each pressing its button.
    addButtonShortcut(this, m_deleteButton, QKeySequence(Qt::Key_Delete));
    addButtonShortcut(this, helpButton, QKeySequence(Qt::Key_F1));
    addButtonShortcut(this, saveButton, QKeySequence(Qt::CTRL | Qt::Key_S));
    addButtonShortcut(this, print, QKeySequence(Qt::CTRL | Qt::Key_P));
    addButtonShortcut(this, backupButton, QKeySequence(Qt::CTRL | Qt::Key_B));

    // Left to right, top to bottom, every button included: the window is
    // used from the keyboard alone.
    setTabChain({ m_resultDate, m_no, analysis, print, m_markGrid, m_addButton, m_deleteButton, queryButton,
                  saveButton, combineBitBtn, backupButton, helpButton, exitButton });
}

void TMarkSixForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        runGuarded(this, {}, [this] { FormShow(); });
    }
}

void TMarkSixForm::FormShow()
{
    // A database left by the earlier generation of the program is converted
    // once this copy holds the folder, before the file is checked.
    // Before that, what an earlier run left half done is finished or
    // cleared away, under the same lock.
    StartupRecovery recovery;
    LegacyStartup legacy;
    m_db.setPreOpenStep(
        [&recovery, &legacy](const std::filesystem::path& file) -> std::optional<OpenFailure> {
            if (auto failure = recovery.run(file))
                return failure;
            return legacy.convertIfNeeded(file);
        });
    // Checking a list of millions takes seconds: a progress dialog shows it
    // after half a second, and keeps the window painted meanwhile. It has no
    // cancel: the program cannot go on without its database.
    std::unique_ptr<QProgressDialog> opening;
    m_db.setOpenProgress([this, &opening](std::size_t read, std::size_t total) {
        if (!opening)
            opening = makeStepProgress(this, QStringLiteral("openProgress"), windowTitle(),
                                       QStringLiteral("讀取投注記錄中..."), QString(), total);
        stepGoesOn(*opening, read);
        // While the damage check finishes the value stands still, and
        // setValue() then processes nothing.
        if (opening->isVisible())
            QCoreApplication::processEvents();
    });
    const bool opened = m_db.open("Pelorin");
    m_db.setOpenProgress({});
    opening.reset();
    m_db.setPreOpenStep({});
    if (!opened) {
        m_openFailed = true;
        recovery.showNotice(this);
        InfoBox(openFailureText(m_db.openFailure()), this);
        if (m_db.openFailure().kind == OpenFailureKind::Damaged)
            offerRestoreOfDamaged(this, m_db.filePath());
        // runPelorin() sees openFailed() right after show() and ends the
        // process with exit code 1 without entering the message loop.
        hide();
        return;
    }
    m_db.commit();
    setHelpFile(QString::fromStdString(m_db.databaseFolder()) + QStringLiteral("/Pelorin.hlp"));
    showDatabaseFolder();
    {
        // Before anything is written: the list then takes the bets the open
        // check has just read instead of reading them again.
        BusyCursor busy;
        m_editor->load();
    }

    if (const std::optional<Config> config = loadConfig(m_db)) {
        m_resultDate->setDateTime(shownFromStored(config->resultDate));
        m_no->setText(QString::number(config->no));
    } else {
        const QDateTime now = QDateTime::currentDateTime();
        Config fresh;
        fresh.no = 1;
        fresh.resultDate = storedFromShown(now);
        saveConfig(m_db, fresh);
        m_resultDate->setDateTime(now);
    }
    m_db.commit();
    if (m_model->betCount() == 0)
        ShowHelpTopic(0);
    else
        selectAndShowRow(0); // as in a grid, the first bet starts out selected
    updateBetCountDisplay();
    runAutoBackup(true);
    recovery.showNoticeLater(this);
    legacy.showNoticeLater(this);
    if (const auto& migration = m_db.migration())
        QTimer::singleShot(0, this, [this, text = schemaMigrationText(*migration)] { InfoBox(text, this); });
}

void TMarkSixForm::showDatabaseFolder()
{
    const QString folder = QDir::toNativeSeparators(QString::fromStdString(m_db.databaseFolder()));
    m_databaseFolder->setElidedText(QStringLiteral("資料庫: "), folder);
    m_databaseFolder->setToolTip(QDir::toNativeSeparators(QString::fromStdString(m_db.filePath().string())));
    setSaveFoldersDatabase(QString::fromStdString(m_db.databaseFolder()));
}

void TMarkSixForm::updateBetCountDisplay()
{
    // Long lists outgrow the designed label width ("第 1000000 注");
    // the label column widens so the row number stays readable.
    widenColumnToShow(m_markGrid, BetListModel::LabelColumn,
                      { BetListModel::rowLabel(std::max(0, m_model->betCount() - 1)) }, kColumnWidth);
    m_deleteButton->setEnabled(m_model->betCount() > 0);
    m_betCount->setText(QStringLiteral("總注數: %1").arg(CountText(m_model->betCount())));
}

void TMarkSixForm::selectAndShowRow(int row)
{
    const QModelIndex index = m_model->index(row, BetListModel::FirstNumberColumn);
    m_markGrid->setCurrentIndex(index);
    m_markGrid->selectionModel()->select(index,
                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_markGrid->scrollTo(index);
}

void TMarkSixForm::addButtonClick()
{
    TSelectNumberForm picker(this);
    if (picker.exec() == QDialog::Accepted) {
        const std::vector<int> picked = picker.pickedNumbers();
        if (picked.size() >= kBetSize) {
            const MarkRecord bet { static_cast<std::int8_t>(picked[0]), static_cast<std::int8_t>(picked[1]),
                                   static_cast<std::int8_t>(picked[2]), static_cast<std::int8_t>(picked[3]),
                                   static_cast<std::int8_t>(picked[4]), static_cast<std::int8_t>(picked[5]) };
            if (!refuseOverListLimit(this, 1, static_cast<std::size_t>(m_model->betCount())))
                selectAndShowRow(m_editor->append(std::span(&bet, 1)));
        }
    }
    updateBetCountDisplay();
}

void TMarkSixForm::deleteButtonClick()
{
    const auto span = selectedRowSpan(m_markGrid);
    if (!span)
        return;
    const auto [top, bottom] = *span;
    const QString question = top == bottom
        ? QStringLiteral("刪除%1?").arg(BetListModel::rowLabel(top))
        : QStringLiteral("刪除%1至%2?").arg(BetListModel::rowLabel(top), BetListModel::rowLabel(bottom));
    if (!YesNoBox(question, this))
        return;
    ListEdit result {};
    {
        BusyCursor busy;
        // Deleting millions of bets is one statement that takes seconds: the
        // dialog shows that it is going on (it cannot be stopped halfway).
        const auto progress = makeStepProgress(this, QStringLiteral("deleteProgress"), QStringLiteral("減注"),
                                               QStringLiteral("刪除中..."), QString(), 0);
        int ticks = 0;
        const StatementTicker ticker(m_db, [&progress, &ticks] { progress->setValue(++ticks); });
        result = m_editor->removeRows(top, bottom - top + 1);
    }
    if (result != ListEdit::Done) {
        // The list was reloaded from the table: the user looks again.
        updateBetCountDisplay();
        InfoBox(QStringLiteral("投注記錄已被更改, 沒有刪除任何一注. 請重新選擇."), this);
        return;
    }
    // The bet that moved up into the first deleted row (or the new last
    // one) stays selected, so repeated deletes work from the keyboard.
    if (m_model->betCount() > 0)
        selectAndShowRow(std::min(top, m_model->betCount() - 1));
    updateBetCountDisplay();
}

void TMarkSixForm::combineBitBtnClick()
{
    TCombineForm sizeForm(this);
    if (sizeForm.exec() != QDialog::Accepted)
        return;
    if (sizeForm.entry() != EntryKind::Wheel) {
        if (runEntry(this, sizeForm.entry(), *m_editor, static_cast<std::size_t>(m_model->betCount())) > 0)
            selectAndShowRow(m_model->betCount() - 1);
        updateBetCountDisplay();
        return;
    }
    const int k = sizeForm.chosenCount();
    TSelectNumberForm picker(this);
    picker.SetPickMode(k);
    if (picker.exec() == QDialog::Accepted) {
        std::vector<int> chosen = picker.pickedNumbers();
        if (chosen.size() >= static_cast<std::size_t>(k)) {
            chosen.resize(static_cast<std::size_t>(k));
            WheelBets wheel(k, chosen);
            if (!refuseOverListLimit(this, wheel.remaining(),
                                     static_cast<std::size_t>(m_model->betCount()))) {
                BusyCursor busy;
                m_editor->append(wheel);
                selectAndShowRow(m_model->betCount() - 1);
            }
        }
    }
    updateBetCountDisplay();
}

void TMarkSixForm::queryButtonClick()
{
    // A check needs no draw number: the box's text goes into the check
    // window as it is, and only 存入記錄 there insists on a number. A plain
    // number beside draws numbered by year is asked about before the
    // numbers are picked, so that nothing picked is lost over it; only a
    // plain number needs the register's newest draw, which is a scan.
    const DrawNoReading reading = readDrawNo(m_no->text());
    if (!reading.fault && isPlainDrawNo(reading.no)
        && !confirmYearNumbering(*m_no, this, reading.no, newestYearDrawNo(m_db), DrawNoUse::Check))
        return;
    TSelectNumberForm picker(this);
    picker.SetPickMode(1);
    if (picker.exec() != QDialog::Accepted)
        return;
    runDrawCheck(m_db, this, picker.pickedDraw(), m_resultDate->dateTime(), m_no->text(),
                 static_cast<std::size_t>(m_model->betCount()));
}

void TMarkSixForm::analysisClick()
{
    TAnalysisForm form(m_db, this);
    form.exec();
}

void TMarkSixForm::XiButton1Click()
{
    {
        TBackupForm backup(m_db, this);
        backup.exec();
    }
    m_db.commit();
}

void TMarkSixForm::saveButtonClick()
{
    saveGridAsCsv(this, betListSheet(*m_markGrid, m_resultDate->date(), m_no->text()));
}

void TMarkSixForm::printClick()
{
    printGrid(this, betListSheet(*m_markGrid, m_resultDate->date(), m_no->text()));
}

void TMarkSixForm::helpButtonClick()
{
    ShowHelpTopic(0);
}

void TMarkSixForm::exitButtonClick()
{
    close();
}

void TMarkSixForm::closeEvent(QCloseEvent* event)
{
    // A long step (an entry being written, a check reading the list) lets
    // events run while it goes on. Its window-modal dialog keeps the window
    // system's close away, but a close from within the program would get
    // here and end the program under the step, committing a half-written
    // entry with the draw state: refuse it until the step is over.
    if (stepRunningIn(this)) {
        event->ignore();
        return;
    }
    bool mayClose = false;
    runGuarded(this, {}, [&] { mayClose = FormClose(); });
    event->setAccepted(mayClose);
}

bool TMarkSixForm::FormClose()
{
    if (!m_db.isOpen())
        return true;
    if (!YesNoBox(QStringLiteral("關閉系統?"), this))
        return false;
    // The draw number is stored as a whole number; anything else would be
    // lost, so the user gets to correct it first.
    const auto no = tryToInt(m_no->text());
    if (!no) {
        InfoBox(QStringLiteral("期數必須是數值."), this);
        m_no->setFocus();
        m_no->selectAll();
        return false;
    }
    hide();
    try {
        storeDrawState(*no);
    } catch (...) {
        // A full disk, a lock held by another program or a file made
        // read-only meanwhile must not trap the user: say why, then let them
        // choose between closing without storing and staying.
        const std::exception_ptr error = std::current_exception();
        const DbErrorKind kind = databaseErrorKind(error).value_or(DbErrorKind::Other);
        orvelDatabase::recoverAfterFailure(kind);
        show();
        InfoBox(databaseErrorText({}, kind, errorDetail(error)), this);
        return YesNoBox(QStringLiteral("資料未能儲存. 仍要關閉系統?"), this);
    }
    // The draw is stored; whatever happens to the exit backup, closing goes on.
    runGuarded(this, QStringLiteral("自動備份"), [this] { runAutoBackup(false); });
    return true;
}

void TMarkSixForm::runAutoBackup(bool atStartup)
{
    // The busy pointer is up while an archive is written, not while the
    // run only finds that nothing is due, nor over a failure's notice.
    std::optional<BusyCursor> busy;
    // A large database takes seconds to archive: the progress shows after
    // half a second, without a cancel (the backup was due).
    std::unique_ptr<QProgressDialog> progress;
    ArchiveWriter writer;
    // Painting goes on while the archive grows; input waits, so nothing
    // can change the database in the middle of its backup.
    writer.events.onProgress = [this, &busy, &progress](int percent) {
        if (!busy)
            busy.emplace();
        if (!progress)
            progress =
                makeStepProgress(this, QStringLiteral("autoBackupProgress"), QStringLiteral("自動備份"),
                                 QStringLiteral("自動備份中..."), QString(), 100);
        progress->setValue(percent);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    AutoBackupRunner runner(m_db, writer, [this, &busy, &progress](const ArchiveResult& failure) {
        busy.reset();
        progress.reset();
        InfoBox(backupFailedText(failure), this);
    });
    if (atStartup)
        runner.atStartup();
    else
        runner.atExit();
    progress.reset();
    busy.reset();
    m_db.commit();
}

void TMarkSixForm::storeDrawState(std::int32_t no)
{
    const std::optional<Config> stored = loadConfig(m_db);
    Config config = stored.value_or(Config {});
    config.no = no;
    // The stored date stays as stored while the box still shows it.
    config.resultDate =
        stored ? storedDateOf(*m_resultDate, stored->resultDate) : storedFromShown(m_resultDate->dateTime());
    saveConfig(m_db, config);
    m_db.commit();
}
