// SPDX-License-Identifier: GPL-3.0-or-later
#include "TBackupForm.h"

#include "AmountFormat.h"
#include "BusyCursor.h"
#include "DatabaseBackup.h"
#include "Fonts.h"
#include "FormWidgets.h"
#include "GuardedConnect.h"
#include "HelpService.h"
#include "SaveFileDialog.h"
#include "Settings.h"
#include "TFolderSelectForm.h"
#include "TYesNoForm.h"
#include "orvelDatabase.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStringList>
#include <QToolButton>

#include <cstdlib>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Runs the backup window: manual backup, manual restore and the settings of the automatic backup.
// Both manual jobs go through withProgress, which disables the window while callbacks from the
// writer or reader move the bar and ask for volumes. A restore extracts a checked copy beside the
// open database, asks, and only then closes the database, swaps the file and ends the program. The
// constructor loads the settings into the widgets, and FormClose, called by done() for a visible
// window, checks them and writes them back. The free functions turn results and times into the
// words shown.
constexpr int kWidth = 750;
constexpr int kHeight = 342;

// The exit action lives in a function-local static, built at the first call; setProgramExit swaps
// it and restoreClick calls it. The default, std::exit, does not unwind the stack, so destructors
// of local objects, such as those in restoreClick, do not run.
TBackupForm::ProgramExit& programExit()
{
    static TBackupForm::ProgramExit exit = [](int code) { std::exit(code); };
    return exit;
}

fs::path toPath(const QString& text)
{
    return fs::path(text.toStdString());
}

// The empty text is refused before the file system is asked, and the error_code overload makes a
// path that cannot be examined count as missing instead of throwing.
bool folderExists(const QString& text)
{
    std::error_code ec;
    return !text.isEmpty() && fs::is_directory(toPath(text), ec);
}

QFileDialog* makeFileDialog(QWidget* owner, const char* name, QFileDialog::AcceptMode mode)
{
    auto* dialog = new QFileDialog(owner);
    setUpFileDialog(*dialog);
    dialog->setObjectName(QLatin1String(name));
    // The window asks about replacing by itself.
    dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog->setAcceptMode(mode);
    // A typed name that does not exist is the window's to report.
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(QStringLiteral("備份檔案 (*.mbf)"));
    // A name typed as "june" comes back as "june.mbf", so the test for an existing file in
    // backupClick looks at the name that will really be written.
    dialog->setDefaultSuffix(QStringLiteral("mbf"));
    return dialog;
}

// The file dialogs are made when first needed: a dialog saves its state
// into the user's settings when it goes, and a window opened only to look
// at the settings leaves nothing behind.
QFileDialog* makeFileDialog(QWidget* owner, const char* name, QFileDialog::AcceptMode mode,
                            const QString& proposed)
{
    QFileDialog* dialog = makeFileDialog(owner, name, mode);
    dialog->selectFile(proposed);
    return dialog;
}

// Adding the action to the owner is what makes its shortcut live; the window context lets it fire
// whichever child widget has the focus.
QAction* makeAction(QWidget* owner, const char* name, const QKeySequence& key)
{
    auto* a = new QAction(owner);
    a->setObjectName(QLatin1String(name));
    a->setShortcut(key);
    a->setShortcutContext(Qt::WindowShortcut);
    owner->addAction(a);
    return a;
}

// Names the archive, when it was made as the archive itself stores it, and
// what it holds, read from the copy extracted and checked before asking
// (the extraction took the entry's time as it went; 0 is an entry without
// one).
QString restoreQuestion(const fs::path& archive, const ArchivedDatabase& found)
{
    const QString name = QString::fromStdString(archive.filename().string());
    // Without this a 0 would be formatted like a real time and shown as a date around the start of
    // 1970; as nullopt it drops the date from the sentence.
    const std::optional<std::time_t> made =
        found.archive.modified != 0 ? std::optional(found.archive.modified) : std::nullopt;
    const QString holds =
        QStringLiteral("有 %1 注及 %2 期過往開獎號碼. ").arg(CountText(found.bets), CountText(found.draws));
    const QString which = made ? QStringLiteral("備份檔 %1 是 %2 的備份, ").arg(name, backupTimeText(*made))
                               : QStringLiteral("備份檔 %1 ").arg(name);
    return which + holds + QStringLiteral("修復會取代現有的資料庫, 確定嗎?");
}

// Why an archive could not be read back before the question, the database
// still untouched and open.
QString unreadableArchiveText(const fs::path& archive, const ArchiveResult& result)
{
    const QString untouched = QStringLiteral(" 現有的資料庫沒有改變.");
    // A symlink or a full disk has a sentence of its own and returns here, so the switch below
    // sees only failures without one.
    if (const QString reason = archiveFailureReason(result); !reason.isEmpty())
        return QStringLiteral("修復失敗. ") + reason + untouched;
    switch (result.failure) {
    // These two say nothing against the archive itself: a volume was not supplied, or the copy
    // could not be written. The text therefore does not call the archive damaged, as the default
    // case does.
    case ArchiveFailure::VolumeRefused:
    case ArchiveFailure::CannotWrite:
        return QStringLiteral("修復失敗.") + untouched;
    default:
        return QStringLiteral("修復失敗. 備份檔 %1 已損壞或不完整, 無法使用.")
                   .arg(QString::fromStdString(archive.filename().string()))
            + untouched;
    }
}

} // namespace

// Gives a sentence only for the causes users can clear away themselves, a symlink or a full disk.
// Everything else, success included, gives an empty string, and callers test for that to fall back
// to their general wording.
QString archiveFailureReason(const ArchiveResult& result)
{
    switch (result.failure) {
    case ArchiveFailure::SymlinkInTheWay:
        return QStringLiteral("%1 是符號連結, 程式不會經由它寫入檔案. 請移除它.")
            .arg(QString::fromStdString(result.file.string()));
    case ArchiveFailure::NoSpace:
        return QStringLiteral("磁碟空間不足.");
    default:
        return {};
    }
}

QString backupFailedText(const ArchiveResult& result)
{
    const QString reason = archiveFailureReason(result);
    return reason.isEmpty() ? QStringLiteral("備份失敗.") : QStringLiteral("備份失敗. ") + reason;
}

// Shows local time to the minute. The restore question, the last automatic backup and the rescue
// questions share it, so one backup reads the same wherever it is named.
QString backupTimeText(std::time_t made)
{
    return QLocale().toString(QDateTime::fromSecsSinceEpoch(made), QStringLiteral("yyyy/MM/dd HH:mm"));
}

// Collects one part for each kind of automatic backup that is on. With the daily one next due
// tomorrow and the exit one ticked, the two parts are joined by a comma; with the daily one Off
// and the exit one unticked the list stays empty and the text says that nothing will be backed up
// automatically.
QString nextAutoBackupText(const NextAutoBackup& next)
{
    QStringList parts;
    switch (next.daily) {
    case NextAutoBackup::Daily::NextStartToday:
        parts << QStringLiteral("每日備份: 今天下次啟動時");
        break;
    case NextAutoBackup::Daily::FirstStartTomorrow:
        parts << QStringLiteral("每日備份: 明天第一次啟動時");
        break;
    case NextAutoBackup::Daily::Off:
        break;
    }
    if (next.atEveryExit)
        parts << QStringLiteral("每次離開: 每次關閉程式時");
    return parts.isEmpty() ? QStringLiteral("不會自動備份") : parts.join(QStringLiteral(", "));
}

// Returns the action that was in force, so a caller that replaces it for a while can put it back.
TBackupForm::ProgramExit TBackupForm::setProgramExit(ProgramExit exit)
{
    return std::exchange(programExit(), std::move(exit));
}

// The clock is copied into m_clock and then moved into m_auto. Members are initialised in the
// order the class declares them, so m_clock has to be declared before m_auto; the other way round
// it would copy a clock already moved from.
TBackupForm::TBackupForm(orvelDatabase& db, QWidget* owner, AutoBackup::Clock clock)
    : QDialog(owner)
    , m_db(db)
    , m_clock(clock)
    , m_auto(db, std::move(clock))
{
    setObjectName(QStringLiteral("TBackupForm"));
    setWindowTitle(QStringLiteral("備份"));
    setFont(designFont(19, false, "細明體"));
    setFixedSize(kWidth, kHeight);
    buildLayout();
    centreOnScreen(this);

    // The widgets must exist by now, as showSettings writes into them. The tick boxes are
    // connected only further down, so filling them in does not call showNextAutoBackup before
    // m_lastDailyBackup is set.
    const BackupRecord settings = m_auto.loadOrCreate();
    showSettings(settings);
    showLastAutoBackup(settings);
    // Kept so that the text on the next backup can be worked out again at each tick without
    // reading the settings from the database.
    m_lastDailyBackup = settings.lastBackupDate;
    showNextAutoBackup();
    // What the ticks would do, as they are changed.
    for (QCheckBox* box : { m_everytime, m_everyday })
        connectGuarded(box, &QCheckBox::toggled, this, &TBackupForm::showNextAutoBackup);

    m_writer.events.onProgress = [this](int percent) { BackupFile1Progress(percent); };
    m_writer.events.onNeedDisk = [this](int volume) { return BackupFile1NeedDisk(volume); };
    // The reader gets copies of the same two callbacks, so backup and restore share the bar and
    // the volume question. This has to come after both are assigned, or the reader would be left
    // without them.
    m_reader.events = m_writer.events;
}

void TBackupForm::buildLayout()
{
    m_backup = makeFormButton(this, "backup", QStringLiteral("執行備份"), 130);
    m_backup->move(20, 20);
    m_restore = makeFormButton(this, "restore", QStringLiteral("執行修復 "), 130);
    m_restore->move(20, 66);
    m_noButton = makeFormButton(this, "NoButton", QStringLiteral("關閉 Esc"), 130);
    m_noButton->move(20, 220);
    m_helpButton = makeFormButton(this, "helpButton", QStringLiteral("說明 F1"), 130);
    m_helpButton->move(20, 174);
    // Takes the help button out of the Tab order; a click can still focus it.
    m_helpButton->setFocusPolicy(Qt::ClickFocus);
    for (QPushButton* b : { m_backup, m_restore, m_noButton, m_helpButton })
        b->setFixedHeight(36);

    auto* group = new QGroupBox(QStringLiteral("自動備份"), this);
    group->setObjectName(QStringLiteral("GroupBox4"));
    group->setGeometry(170, 12, 562, 250);
    m_everytime = new QCheckBox(QStringLiteral("每次離開"), group);
    m_everytime->setObjectName(QStringLiteral("everytime"));
    m_everytime->move(16, 34);
    m_everyday = new QCheckBox(QStringLiteral("每日"), group);
    m_everyday->setObjectName(QStringLiteral("everyday"));
    m_everyday->setChecked(true);
    m_everyday->move(150, 34);
    auto* label24 = makeFormLabel(group, QStringLiteral("保留數目:"), "Label24");
    label24->move(270, 36);
    m_totalBackup = new QSpinBox(group);
    m_totalBackup->setObjectName(QStringLiteral("totalBackup"));
    // The spin box clamps what it is given, so a stored count outside this range shows as the
    // nearest limit, and FormClose then saves that limit.
    m_totalBackup->setRange(kLeastBackups, kMostBackups);
    m_totalBackup->setWrapping(false);
    m_totalBackup->setValue(7);
    m_totalBackup->setGeometry(370, 30, 80, 30);
    // The count is changed with the arrows only, as on an up-down control.
    if (auto* remainEdit = m_totalBackup->findChild<QLineEdit*>()) {
        remainEdit->setObjectName(QStringLiteral("remainEdit"));
        remainEdit->setReadOnly(true);
    }

    // Builds one row of a backup location and hands its three widgets back through the reference
    // parameters, which are the form's member pointers. The box sits 4 pixels lower than the
    // 30-pixel edit so that their texts line up: for top 76 it is at 80.
    auto locationRow = [group](int top, const char* checkName, const QString& caption, const char* editName,
                               const char* buttonName, QCheckBox*& check, QLineEdit*& edit,
                               QToolButton*& button) {
        check = new QCheckBox(caption, group);
        check->setObjectName(QLatin1String(checkName));
        check->move(16, top + 4);
        edit = new QLineEdit(group);
        edit->setObjectName(QLatin1String(editName));
        edit->setGeometry(150, top, 360, 30);
        button = new QToolButton(group);
        button->setObjectName(QLatin1String(buttonName));
        button->setText(QStringLiteral("…"));
        button->setToolTip(QStringLiteral("選擇資料夾"));
        button->setGeometry(514, top, 32, 30);
    };
    locationRow(76, "backupPath", QStringLiteral("備份位置一:"), "path", "pathButton", m_backupPath, m_path,
                m_pathButton);
    locationRow(116, "backupPath2", QStringLiteral("備份位置二:"), "path2", "path2Button", m_backupPath2,
                m_path2, m_path2Button);

    // The time of day of the daily backup: kept, never shown.
    auto* timePanel = new QWidget(group);
    timePanel->setObjectName(QStringLiteral("timePanel"));
    makeFormLabel(timePanel, QStringLiteral("備份時間:"));
    // Carries the time of day through the window: showSettings fills it from lastBackupDate, and
    // FormClose passes its text to ApplyTimeOfDay.
    m_backupTime = new QLineEdit(QStringLiteral("00:00"), timePanel);
    m_backupTime->setObjectName(QStringLiteral("backupTime"));
    timePanel->hide();

    auto* label1 = makeFormLabel(
        group,
        QStringLiteral("如果選擇兩個備份位置, 自動備份會建立兩份備份檔在兩個位置. 如果兩個都不選擇, "
                       "自動備份會在資料庫位置建立一份備份."),
        "Label1");
    label1->setWordWrap(true);
    label1->setGeometry(16, 156, 530, 84);

    // Below the settings, above where the progress bar shows.
    m_lastAuto = makeFormLabel(this, QString(), "lastAutoBackup");
    m_lastAuto->setGeometry(170, 264, 562, 26);
    m_nextAuto = makeFormLabel(this, QString(), "nextAutoBackup");
    m_nextAuto->setGeometry(170, 291, 562, 26);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setRange(0, 100);
    // The bar takes the bottom 24 pixels: its top is 342 - 24 = 318, just below m_nextAuto, which
    // ends at 291 + 26 = 317. A change to either height has to keep them apart.
    m_progress->setGeometry(0, kHeight - 24, kWidth, 24);
    m_progress->hide();

    QAction* noAction = makeAction(this, "NoAction", QKeySequence(Qt::Key_Escape));
    QAction* helpAction = makeAction(this, "helpAction", QKeySequence(Qt::Key_F1));
    connectGuarded(noAction, &QAction::triggered, this, &TBackupForm::NoActionExecute);
    connectGuarded(helpAction, &QAction::triggered, this, &TBackupForm::helpActionExecute);
    // The buttons only trigger the actions, so a click and its key run the same slot, and the
    // guard sits on the action's connection. The other buttons have no action and are guarded
    // directly.
    connect(m_noButton, &QPushButton::clicked, noAction, &QAction::trigger);
    connect(m_helpButton, &QPushButton::clicked, helpAction, &QAction::trigger);
    connectGuarded(m_backup, &QPushButton::clicked, this, &TBackupForm::backupClick);
    connectGuarded(m_restore, &QPushButton::clicked, this, &TBackupForm::restoreClick);
    connectGuarded(m_pathButton, &QToolButton::clicked, this, &TBackupForm::pathButtonClick);
    connectGuarded(m_path2Button, &QToolButton::clicked, this, &TBackupForm::path2ButtonClick);
}

void TBackupForm::showSettings(const BackupRecord& settings)
{
    m_everytime->setChecked(settings.everytime);
    m_everyday->setChecked(settings.everyday);
    m_totalBackup->setValue(settings.totalBackup);
    m_path->setText(QString::fromStdString(settings.path));
    m_path2->setText(QString::fromStdString(settings.path2));
    m_backupTime->setText(QString::fromStdString(TimeOfDayText(settings.lastBackupDate)));
    m_backupPath->setChecked(settings.backupPath);
    m_backupPath2->setChecked(settings.backupPath2);
}

// An empty optional means that no run is known, and the label then says that none has taken place
// yet.
void TBackupForm::showLastAutoBackup(const BackupRecord& settings)
{
    const std::optional<DateTime> made = m_auto.lastRunTime(settings);
    const QString when = made ? backupTimeText(*made) : QStringLiteral("尚未執行");
    m_lastAuto->setText(QStringLiteral("上次自動備份: ") + when);
}

// Fills a throwaway record from the ticks as they stand, saved or not, so the text answers a
// change at once. Only these three fields are set and the rest keep their defaults; should nextRun
// come to depend on another, it must be filled here as well.
void TBackupForm::showNextAutoBackup()
{
    BackupRecord shown;
    shown.everyday = m_everyday->isChecked();
    shown.everytime = m_everytime->isChecked();
    shown.lastBackupDate = m_lastDailyBackup;
    m_nextAuto->setText(nextAutoBackupText(AutoBackup::nextRun(shown, m_clock())));
}

// For the folder "/data" and the name "lotto" this is "/data/lotto.mem", and a restore then
// extracts to "/data/lotto.mem.restoring". The file name is also the entry name looked for in the
// archive.
fs::path TBackupForm::databaseFile() const
{
    return fs::path(m_db.databaseFolder()) / (m_db.databaseName() + ".mem");
}

// ---- manual backup and restore --------------------------------------------

QString TBackupForm::startFolder(bool fallBackToDatabaseFolder) const
{
    // Location one is used when its box is ticked; otherwise the text of location two is taken,
    // whether or not its own box is ticked. If that text is blank, the flag decides between the
    // database folder and an empty string, which backupClick reads as "leave the dialog where it
    // is".
    const QString chosen = (m_backupPath->isChecked() ? m_path : m_path2)->text().trimmed();
    if (!chosen.isEmpty())
        return chosen;
    return fallBackToDatabaseFolder ? QString::fromStdString(m_db.databaseFolder()) : QString();
}

void TBackupForm::setMaxSizeFromFreeSpace(const fs::path& archive)
{
    std::error_code ec;
    // A bare file name has an empty parent path, which cannot be measured; it means the current
    // folder, hence ".".
    const fs::space_info space =
        fs::space(archive.parent_path().empty() ? fs::path(".") : archive.parent_path(), ec);
    // Unknown free space: try a whole archive and let the write report.
    if (ec || space.available == static_cast<std::uintmax_t>(-1)) {
        m_writer.setMaxSize(kLargestVolume);
        return;
    }
    // Keeps 1024 bytes back. The numbers are unsigned, so the comparison must come first: 500 free
    // bytes give 0, where a plain subtraction would wrap to a huge size, and 1001024 give 1000000.
    const std::uint64_t free = space.available > 1024 ? space.available - 1024 : 0;
    m_writer.setMaxSize(std::min<std::uint64_t>(free, kLargestVolume));
}

// Runs the work on the calling thread, between showing and hiding the bar, and passes its result
// through. Both manual jobs and both halves of a restore come this way.
ArchiveResult TBackupForm::withProgress(const std::function<ArchiveResult()>& work)
{
    BusyCursor busy;
    m_progress->setValue(0);
    m_progress->show();
    // Painting goes on, input waits: the work is not re-entered.
    setEnabled(false);
    // Undoes the two changes in its destructor, so the window is usable again even when the work
    // leaves by an exception. The result is computed before the destructor runs.
    struct Restore {
        TBackupForm* form;
        ~Restore()
        {
            form->m_progress->hide();
            form->setEnabled(true);
        }
    } restore { this };
    return work();
}

void TBackupForm::backupClick()
{
    // Made once and kept, so a second backup in the same window finds the dialog as the first one
    // left it.
    if (!m_saveDialog) {
        m_saveDialog = makeFileDialog(this, "SaveDialog1", QFileDialog::AcceptSave,
                                      QString::fromStdString(m_db.databaseName()));
        m_saveDialog->setWindowTitle(QStringLiteral("請輸入備份檔案"));
    }
    const QString folder = startFolder(false);
    if (!folder.isEmpty())
        m_saveDialog->setDirectory(folder);
    if (m_saveDialog->exec() != QDialog::Accepted || m_saveDialog->selectedFiles().isEmpty())
        return;
    const QString chosen = m_saveDialog->selectedFiles().front();
    const fs::path archive = toPath(chosen);
    std::error_code ec;
    // The old file stays until the new archive is complete and takes its name.
    if (fs::exists(archive, ec) && !YesNoBox(chosen + QStringLiteral("已存在, 取代它嗎?"), this))
        return;
    // Measured after the name is chosen, since the limit depends on the disk the archive goes to.
    setMaxSizeFromFreeSpace(archive);
    const ArchiveResult result = writeArchive(archive);
    InfoBox(result.ok() ? QStringLiteral("備份完成.") : backupFailedText(result), this);
}

ArchiveResult TBackupForm::writeArchive(const fs::path& archive)
{
    // The volume callback receives nothing but a number. These two members tell it which archive
    // the volume belongs to and that it is being written, not read.
    m_archivePath = archive;
    m_writing = true;
    const ArchiveResult result = withProgress([&] { return backupDatabase(m_db, archive, m_writer); });
    m_writing = false;
    // backupDatabase leaves the database locked until the next commit. This one releases it,
    // whether the backup succeeded or not; without it other processes would stay unable to commit.
    m_db.commit();
    return result;
}

bool TBackupForm::BackupFile1NeedDisk(int volume)
{
    TYesNoForm ask(this);
    ask.msg()->setText(QStringLiteral("請輸入磁碟片#%1").arg(volume));
    ask.yesButton()->setText(QStringLiteral("確定"));
    ask.noButton()->setText(QStringLiteral("取消"));
    // Runs inside withProgress, under the busy cursor. The arrow is pushed on top of it for the
    // question, and the restore call after it takes off just that arrow, so the busy cursor shows
    // again.
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    const bool goOn = ask.exec() == TYesNoForm::Ok;
    QGuiApplication::restoreOverrideCursor();
    // A volume that is written is named and measured on the disk now in
    // place; an older file of its name is replaced once the archive is done.
    if (goOn && m_writing)
        setMaxSizeFromFreeSpace(volumePath(m_archivePath, volume));
    return goOn;
}

void TBackupForm::BackupFile1Progress(int percent)
{
    m_progress->setValue(percent);
    // The job occupies the window's own thread, so events are handled here in passing; otherwise
    // the window could not repaint until the job ended.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TBackupForm::restoreClick()
{
    if (!m_openDialog)
        m_openDialog = makeFileDialog(this, "OpenDialog1", QFileDialog::AcceptOpen,
                                      QString::fromStdString(m_db.databaseName()));
    // Set at each opening, unlike in backupClick: with the fallback to the database folder there
    // is a folder to propose even when no location is filled in.
    m_openDialog->setDirectory(startFolder(true));
    if (m_openDialog->exec() != QDialog::Accepted || m_openDialog->selectedFiles().isEmpty())
        return;
    const fs::path archive = toPath(m_openDialog->selectedFiles().front());
    std::error_code ec;
    // The dialog accepts typed names, so the file may not exist. This also turns away a folder,
    // and a path that cannot be examined, without throwing.
    if (!fs::is_regular_file(archive, ec)) {
        InfoBox(QStringLiteral("檔案不存在."), this);
        return;
    }
    // The archive is read and checked into a copy beside the database
    // first, the database left open and untouched: the question can then
    // say what the archive holds, and an archive that does not read back
    // is refused before anything is closed.
    ArchivedDatabase found;
    const ArchiveResult read =
        withProgress([&] { return readArchivedDatabase(m_reader, archive, databaseFile(), &found); });
    // No cleaning up is needed here: a failed extraction leaves no copy behind.
    if (!read.ok()) {
        InfoBox(unreadableArchiveText(archive, read), this);
        return;
    }
    if (!YesNoBox(restoreQuestion(archive, found), this)) {
        // The checked copy is no longer wanted. A failure to delete it is ignored;
        // removeStaleTemporaries knows the name and clears it at a later start.
        fs::remove(restoringCopyPath(databaseFile()), ec);
        return;
    }
    // The file is closed but the folder's lock stays until the process
    // ends: no second copy can open the file this restore replaces.
    const ArchiveResult result = withProgress([&] {
        // The order matters: pending changes are committed and the connection closed before the
        // file is replaced. A connection still open would go on working with the replaced file and
        // its journal. From here on the database stays closed, even if the replacement fails.
        m_db.commit();
        m_db.close();
        return putRestoredInPlace(databaseFile());
    });
    const QString reason = archiveFailureReason(result);
    InfoBox(result.ok() ? QStringLiteral("修復完成. 請重新執行程式.")
                : reason.isEmpty()
                ? QStringLiteral("修復失敗. 請重新執行程式.")
                : QStringLiteral("修復失敗. ") + reason + QStringLiteral(" 請重新執行程式."),
            this);
    // The database is closed: nothing else may run, not even the exit
    // backup or the main window's saving of its state.
    programExit()(0);
}

// ---- closing, folders, help -----------------------------------------------

bool TBackupForm::FormClose()
{
    // Only ticked locations must exist; an unticked one may name a folder that is gone and is
    // saved all the same. Returning false keeps the window open, with the focus on the field to
    // correct.
    for (auto [check, edit] : { std::pair { m_backupPath, m_path }, std::pair { m_backupPath2, m_path2 } }) {
        if (check->isChecked() && !folderExists(edit->text())) {
            InfoBox(edit->text() + QStringLiteral("資料夾不存在."), this);
            edit->setFocus();
            return false;
        }
    }
    // Each ticked location receives an archive of its own, so the two must differ. With one box
    // unticked the texts may be equal.
    if (m_backupPath->isChecked() && m_backupPath2->isChecked() && m_path->text() == m_path2->text()) {
        InfoBox(QStringLiteral("兩個備份位置不能相同."), this);
        return false;
    }
    // The stored record is loaded afresh and changed, not built from the widgets, so whatever the
    // window does not show keeps its stored value. With no record there is nothing to update, and
    // the window closes without saving.
    std::optional<BackupRecord> stored = loadBackupSettings(m_db);
    if (!stored)
        return true;
    BackupRecord& settings = *stored;
    settings.everytime = m_everytime->isChecked();
    settings.everyday = m_everyday->isChecked();
    // Narrowed to eight bits, which hold at most 127; the upper limit of the spin box has to stay
    // within that.
    settings.totalBackup = static_cast<std::int8_t>(m_totalBackup->value());
    settings.path = m_path->text().trimmed().toStdString();
    settings.path2 = m_path2->text().trimmed().toStdString();
    settings.backupPath = m_backupPath->isChecked();
    settings.backupPath2 = m_backupPath2->isChecked();
    ApplyTimeOfDay(settings.lastBackupDate, m_backupTime->text().toStdString(), currentDateTime());
    saveBackupSettings(m_db, settings);
    m_db.commit();
    return true;
}

// Accepting, rejecting and closing a dialog all end here, which makes it the one place for the
// checks. A window that is not visible closes without them, and its settings are not saved. For a
// visible one mayClose starts false and changes only if FormClose returns true, so an exception
// from it leaves the window open.
void TBackupForm::done(int result)
{
    bool mayClose = !isVisible();
    if (!mayClose)
        runGuarded(this, windowTitle(), [&] { mayClose = FormClose(); });
    if (mayClose)
        QDialog::done(result);
}

void TBackupForm::NoActionExecute()
{
    // QDialog turns a close into reject() and so into done(), which means Esc and the close button
    // also pass through FormClose.
    close();
}

// Puts the chosen folder into the edit only: the tick of the location is left as it is, and
// nothing is stored until FormClose saves. Cancelling keeps the old text.
void TBackupForm::pathButtonClick()
{
    TFolderSelectForm chooser(this);
    if (chooser.exec() == QDialog::Accepted)
        m_path->setText(chooser.chosenFolder());
}

void TBackupForm::path2ButtonClick()
{
    TFolderSelectForm chooser(this);
    if (chooser.exec() == QDialog::Accepted)
        m_path2->setText(chooser.chosenFolder());
}

void TBackupForm::helpActionExecute()
{
    // The page names are built from the database's folder, not the program's, so help pages travel
    // with the database they lie beside.
    const QString folder = QString::fromStdString(m_db.databaseFolder());
    // Pages put beside the database still come first; the package installs
    // none, so the built-in topic on backups is what users normally get.
    if (!OpenHelpPages({ folder + QStringLiteral("/help/BackupForm.htm"),
                         folder + QStringLiteral("/help/install.htm"),
                         folder + QStringLiteral("/server_help/backup.htm") }))
        ShowHelpTopic(kBackupHelpTopic);
}
