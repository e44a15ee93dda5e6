// SPDX-License-Identifier: GPL-3.0-or-later
#include "SaveFileDialog.h"

#include "TYesNoForm.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

namespace {

struct SaveFolders {
    QString database;
    QHash<QString, QString> lastByKind;
};

SaveFolders& folders()
{
    static SaveFolders f;
    return f;
}

QString kindOf(const QString& suffix)
{
    return suffix.toLower();
}

// Both sides resolved, so a link or a trailing slash does not hide the match.
bool sameFolder(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

} // namespace

void setSaveFoldersDatabase(const QString& databaseFolder)
{
    // The folders used for another database are that database's.
    if (folders().database != databaseFolder)
        forgetSaveFolders();
    folders().database = databaseFolder;
}

QString programDataFolder()
{
    // GenericDataLocation follows XDG_DATA_HOME as the menu's launcher does.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/pelorin");
}

QString saveStartFolder(const QString& suffix)
{
    const SaveFolders& f = folders();
    const QString last = f.lastByKind.value(kindOf(suffix));
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    if (f.database.isEmpty())
        return {};
    if (sameFolder(f.database, programDataFolder())) {
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (!documents.isEmpty() && QFileInfo(documents).isDir())
            return documents;
        // No documents folder: the home folder is still better than a hidden one.
        return QDir::homePath();
    }
    return f.database;
}

void startSaveDialog(QFileDialog& dialog, const QString& suffix)
{
    const QString start = saveStartFolder(suffix);
    if (!start.isEmpty())
        dialog.setDirectory(start);
}

void rememberSaveFolder(const QString& suffix, const QString& chosenFile)
{
    if (!chosenFile.isEmpty())
        folders().lastByKind.insert(kindOf(suffix), QFileInfo(chosenFile).absolutePath());
}

void forgetSaveFolders()
{
    folders().lastByKind.clear();
}

QString askFileToWrite(QWidget* owner, const SaveFileQuestion& question)
{
    QFileDialog dialog(owner, question.title);
    dialog.setObjectName(QLatin1String(question.objectName));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(question.suffix);
    dialog.setNameFilter(question.filter);
    // The program asks itself, in its own words and its own dialog.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    startSaveDialog(dialog, question.suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString path = dialog.selectedFiles().constFirst();
    rememberSaveFolder(question.suffix, path);
    if (QFileInfo::exists(path) && !YesNoBox(QStringLiteral("檔案存在, 取代它嗎?"), owner))
        return {};
    return path;
}
