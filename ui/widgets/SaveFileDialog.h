// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Asking where to write a file: a save dialog that adds the default suffix
// and asks nothing itself, then, when the file exists, the program's own
// question "檔案存在, 取代它嗎?".
//
// Where the dialog starts: the folder last chosen for a file of the same
// kind (suffix) in this run of the program. The first time, the user's
// documents folder when the database lives in the program's data folder
// (hidden, and nowhere people look for their files), otherwise the
// database folder, where the program has always saved. The backup
// window's dialogs keep their own folders and do not come here.
#include <QString>

class QFileDialog;
class QWidget;

struct SaveFileQuestion {
    const char* objectName = nullptr;
    QString title; // empty: the platform's own
    QString suffix;
    QString filter;
};

// Makes `dialog` a file dialog as the program shows every one: Qt's own
// (alike on every desktop), its file list in Taiwan's Chinese forms
// whatever the system's locale ("2026/3/5 21:05", "1,024 KB"), and its
// size and date columns wide enough to show them whole.
void setUpFileDialog(QFileDialog& dialog);

// The chosen path; empty when the dialog was cancelled or replacing the
// existing file declined.
QString askFileToWrite(QWidget* owner, const SaveFileQuestion& question);

// Set once the database is open; empty leaves the dialogs where Qt starts
// them (the current folder).
void setSaveFoldersDatabase(const QString& databaseFolder);
// The program's data folder: $XDG_DATA_HOME/pelorin, or
// ~/.local/share/pelorin, where the menu entry starts the program.
QString programDataFolder();

// The folder a save dialog for files of this suffix starts in; empty when
// there is no rule to apply.
QString saveStartFolder(const QString& suffix);
// Starts the dialog there (when there is a folder to start in).
void startSaveDialog(QFileDialog& dialog, const QString& suffix);
// Remembers the folder of a chosen file for the next dialog of its kind.
void rememberSaveFolder(const QString& suffix, const QString& chosenFile);
// Forgets the remembered folders (a new database, or a test).
void forgetSaveFolders();
