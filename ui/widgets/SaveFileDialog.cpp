// SPDX-License-Identifier: GPL-3.0-or-later
#include "SaveFileDialog.h"

#include "AmountFormat.h"
#include "FormWidgets.h"
#include "RecordGrid.h"
#include "TYesNoForm.h"

#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHash>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QStandardPaths>
#include <QTreeView>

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

// The columns of Qt's file list (QFileSystemModel).
constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;

// A file's size as the file lists of Chinese desktops give it: whole
// kilobytes, rounded up, with a comma every three digits.
QString sizeText(qint64 bytes)
{
    return CountText((bytes + 1023) / 1024) + QStringLiteral(" KB");
}

// The locale's short date (Taiwan's "2026/3/5") and a 24-hour time: its
// short time would carry a day period ("下午") Qt writes as a bare "B".
QString dateText(const QDateTime& when, const QLocale& locale)
{
    return locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ')
        + locale.toString(when.time(), QStringLiteral("HH:mm"));
}

// Qt's file list writes sizes and dates in the system's locale ("19 Dec
// 2026", "4.88 KiB" under the C locale), whatever the dialog's own; this
// writes them in the dialog's.
class FileListInLocale : public QIdentityProxyModel {
public:
    FileListInLocale(const QLocale& locale, QObject* parent)
        : QIdentityProxyModel(parent)
        , m_locale(locale)
    {
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files
            || (index.column() != kSizeColumn && index.column() != kTypeColumn
                && index.column() != kDateColumn))
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        if (index.column() == kDateColumn)
            return dateText(files->lastModified(source), m_locale);
        // A file's kind comes from the system's descriptions, in the
        // desktop's language; a folder's from Qt's own word, which its
        // Chinese translation lacks ("Folder").
        if (index.column() == kTypeColumn)
            return files->isDir(source) ? QStringLiteral("資料夾") : QIdentityProxyModel::data(index, role);
        // A folder has no size to show.
        return files->isDir(source) ? QString() : sizeText(files->size(source));
    }

private:
    QLocale m_locale;
};

// Makes the dialog wider, once, as it first shows, by what its file
// list's columns need beyond the list's width, so that the dates show
// without scrolling; the list's width is known only once the dialog is laid
// out for showing. It grows on both sides, as centred as it was, and stays
// inside the screen.
class ListWidening : public QObject {
public:
    ListWidening(QTreeView* list, QObject* parent)
        : QObject(parent)
        , m_list(list)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* dialog = static_cast<QWidget*>(watched);
            const int missing = m_list->header()->length() - m_list->viewport()->width();
            if (missing > 0) {
                dialog->setGeometry(dialog->geometry().adjusted(-missing / 2, 0, missing - missing / 2, 0));
                keepWindowOnScreen(dialog);
            }
            deleteLater();
            dialog->removeEventFilter(this);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QTreeView* m_list;
};

} // namespace

void setUpFileDialog(QFileDialog& dialog)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setLocale(QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan));
    dialog.setProxyModel(new FileListInLocale(dialog.locale(), &dialog));
    auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!list)
        return;
    // Qt sizes these columns for its own short forms; the widths the user
    // gave them last time (kept in Qt's settings) stay when wider.
    QHeaderView* header = list->header();
    const QDateTime longDate(QDate(2088, 12, 28), QTime(20, 58));
    // Sizes up to 10 GB, beyond the largest archive the program reads.
    header->resizeSection(kSizeColumn,
                          columnWidthToShow(list->fontMetrics(), { sizeText(9999999LL * 1024) },
                                            header->sectionSize(kSizeColumn)));
    header->resizeSection(kDateColumn,
                          columnWidthToShow(list->fontMetrics(), { dateText(longDate, dialog.locale()) },
                                            header->sectionSize(kDateColumn)));
    dialog.installEventFilter(new ListWidening(list, &dialog));
}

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
    setUpFileDialog(dialog);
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
