// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The folder chooser "資料": a list of drives (the mounted volumes), the
// folder tree of the chosen one, and the full path of the folder chosen.
// It always starts at the process's current folder, not at anything the
// caller typed. F4 or "確定 F4" accepts; Esc, "取消 Esc" or the close box
// cancel, and then the caller reads nothing.
#include <QDialog>
#include <QStringList>

class QAction;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QPushButton;
class QTreeView;

class TFolderSelectForm : public QDialog {
    Q_OBJECT
public:
    // `drives` are the root folders offered in the drive list; the default
    // is every mounted volume. The volume holding the current folder is
    // added when `drives` lacks it, so the chooser always starts there.
    explicit TFolderSelectForm(QWidget* owner, QStringList drives = mountedDrives());

    static QStringList mountedDrives();
    // `drives`, plus the root of the volume holding `path` when none of them
    // holds it (or "/" when that volume is unknown), sorted.
    static QStringList withVolumeOf(QStringList drives, const QString& path);

    // The full path of the folder chosen, as `folder` shows it.
    QString chosenFolder() const { return m_chosen; }

    void DriveComboBox1Change();
    // Moves the tree and the choice to an existing folder.
    void showFolder(const QString& path);

private:
    void buildLayout();
    // The drive whose root holds the path (the longest root that is a
    // prefix), so nested mounts choose their own entry.
    int driveIndexFor(const QString& path) const;
    static int rootHolding(const QStringList& roots, const QString& path);
    void folderChosen(const QString& path);

    QStringList m_drives;
    QFileSystemModel* m_model;
    QComboBox* m_driveBox = nullptr;
    QTreeView* m_tree = nullptr;
    QLabel* m_folder = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QAction* m_saveAction = nullptr;
    QAction* m_exitAction = nullptr;
    QString m_chosen;
};
