/*
 * Runs a modal save dialog set up from the question and hands back one path. The file itself is
 * neither created nor changed here.
 */
#include "SaveFileDialog.h"

#include "TYesNoForm.h"

#include <QFileDialog>
#include <QFileInfo>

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
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString path = dialog.selectedFiles().constFirst();
    // Declining ends the whole call; the dialog is not shown again, and the caller sees the same
    // empty path as after a cancel.
    if (QFileInfo::exists(path) && !YesNoBox(QStringLiteral("檔案存在, 取代它嗎?"), owner))
        return {};
    return path;
}
