// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The backup window "備份": the automatic-backup settings, a manual backup
// into an archive the user names, and a restore from one (after which the
// program ends). The automatic backups themselves run without a window
// (AutoBackupRunner.h); the main window words their failures with
// backupFailedText below, so both kinds of backup fail in the same words.
//
// The settings reach the database only through closing the window.
// While an archive is written or read the window paints and its progress
// bar moves, but takes no input, so no second backup can start inside the
// first.
#include "ArchiveReader.h"
#include "ArchiveWriter.h"
#include "AutoBackup.h"
#include "BackupTime.h"

#include <QDialog>

#include <ctime>

#include <filesystem>
#include <functional>

class QAction;
class QCheckBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QToolButton;
class orvelDatabase;

// Why an archive could not be written or read, where the user can do
// something about it (a link in the way, a full disk); empty otherwise, and
// the message then says only that it failed.
QString archiveFailureReason(const ArchiveResult& result);

// "備份失敗." and, where the user can do something about it, why.
QString backupFailedText(const ArchiveResult& result);

// When a backup was made, as every window names it: "yyyy/MM/dd HH:mm".
QString backupTimeText(std::time_t made);

// When the automatic backups run next, in the backup window's words.
QString nextAutoBackupText(const NextAutoBackup& next);

class TBackupForm : public QDialog {
    Q_OBJECT
public:
    // How the program ends after a restore; tests replace it.
    using ProgramExit = std::function<void(int code)>;
    static ProgramExit setProgramExit(ProgramExit exit);

    TBackupForm(orvelDatabase& db, QWidget* owner, AutoBackup::Clock clock = &currentDateTime);

    // Writes the database into `archive` as a manual backup does once the
    // file is chosen and confirmed: progress bar shown, input shut out,
    // committed afterwards. Says nothing.
    ArchiveResult writeArchive(const std::filesystem::path& archive);

    void backupClick();
    void restoreClick();
    bool BackupFile1NeedDisk(int volume);
    void BackupFile1Progress(int percent);
    void NoActionExecute();
    void pathButtonClick();
    void path2ButtonClick();
    void helpActionExecute();
    // "上次自動備份: <date>" from the archives the settings point at.
    void showLastAutoBackup(const BackupRecord& settings);
    // When the ticked automatic backups run next.
    void showNextAutoBackup();
    // Whether the window may close; stores the settings if so.
    bool FormClose();

    void done(int result) override;

private:
    void buildLayout();
    void showSettings(const BackupRecord& settings);
    // The folder a file dialog opens in, or empty to leave it as it is.
    QString startFolder(bool fallBackToDatabaseFolder) const;
    void setMaxSizeFromFreeSpace(const std::filesystem::path& archive);
    // Runs archive work with the progress bar shown and input shut out.
    ArchiveResult withProgress(const std::function<ArchiveResult()>& work);
    std::filesystem::path databaseFile() const;

    orvelDatabase& m_db;
    AutoBackup::Clock m_clock;
    AutoBackup m_auto;
    DateTime m_lastDailyBackup = kNoDateTime; // as loaded: the day of the last daily backup
    ArchiveWriter m_writer;
    ArchiveReader m_reader;
    bool m_writing = false;
    std::filesystem::path m_archivePath; // the archive being written, for naming volumes

    QPushButton* m_backup = nullptr;
    QPushButton* m_restore = nullptr;
    QPushButton* m_noButton = nullptr;
    QPushButton* m_helpButton = nullptr;
    QCheckBox* m_everytime = nullptr;
    QCheckBox* m_everyday = nullptr;
    QSpinBox* m_totalBackup = nullptr;
    QCheckBox* m_backupPath = nullptr;
    QLineEdit* m_path = nullptr;
    QToolButton* m_pathButton = nullptr;
    QCheckBox* m_backupPath2 = nullptr;
    QLineEdit* m_path2 = nullptr;
    QToolButton* m_path2Button = nullptr;
    QLineEdit* m_backupTime = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_lastAuto = nullptr;
    QLabel* m_nextAuto = nullptr;
    QFileDialog* m_saveDialog = nullptr;
    QFileDialog* m_openDialog = nullptr;
};
