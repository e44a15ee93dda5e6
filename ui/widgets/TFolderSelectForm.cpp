// SPDX-License-Identifier: GPL-3.0-or-later
#include "TFolderSelectForm.h"

#include "Fonts.h"
#include "FormWidgets.h"
#include "GuardedConnect.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>

// Lets the user pick one folder from a drive list and a tree of the folders below the chosen
// drive. The constructor and the drive box both go through showFolder(), which roots the tree at
// the drive holding the path and selects the folder. folderChosen() then records the choice, as it
// also does for each valid current row of the tree. The rows of the drive box follow m_drives, so
// an index from rootHolding() serves both. buildLayout() must run before showFolder(), which uses
// the widgets it makes.
TFolderSelectForm::TFolderSelectForm(QWidget* owner, QStringList drives)
    : QDialog(owner)
    , m_drives(withVolumeOf(std::move(drives), QDir::currentPath()))
    , m_model(new QFileSystemModel(this))
{
    setObjectName(QStringLiteral("TFolderSelectForm"));
    setWindowTitle(QStringLiteral("資料"));
    setFont(designFont(16, false, "細明體"));
    // Files are left out, and so are hidden folders, since QDir::Hidden is not among the flags.
    m_model->setFilter(QDir::Dirs | QDir::Drives | QDir::NoDotAndDotDot);
    buildLayout();
    resize(800, 600);
    centreOnScreen(this);

    // The drives always include the current folder's volume (withVolumeOf).
    const QString start = QDir::currentPath();
    m_driveBox->setCurrentIndex(driveIndexFor(start));
    showFolder(start);
    // Connected only after the first drive is set: otherwise preselecting it would call
    // DriveComboBox1Change() and move the tree to the drive's root before the current folder is
    // shown.
    connectGuarded(m_driveBox, &QComboBox::currentIndexChanged, this,
                   &TFolderSelectForm::DriveComboBox1Change);
}

QStringList TFolderSelectForm::mountedDrives()
{
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        // A drive without a medium is mounted but not ready. A root can be listed more than once
        // when one mount covers another, and would then take two rows.
        if (volume.isValid() && volume.isReady() && !roots.contains(volume.rootPath()))
            roots.append(volume.rootPath());
    }
    roots.sort();
    return roots;
}

// A list that already holds the path comes back as it was, not sorted. With drives { "/home" } and
// a path "/srv/data" on the volume "/", rootHolding() gives -1, "/" is added and the result is {
// "/", "/home" }.
QStringList TFolderSelectForm::withVolumeOf(QStringList drives, const QString& path)
{
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    if (rootHolding(drives, clean) >= 0)
        return drives;
    // The mount table need not list the volume we run on: inside a chroot,
    // a container or a sandbox it shows the host's mounts or none at all.
    // The folder we start in is always reachable, so its volume is offered;
    // when even that is unknown (or does not hold the path), the file
    // system's root holds everything.
    const QStorageInfo volume(clean);
    QString root = volume.isValid() ? QDir::cleanPath(volume.rootPath()) : QString();
    // This keeps the promise the constructor relies on: whatever is added holds the path, so
    // driveIndexFor() finds a row for it.
    if (root.isEmpty() || rootHolding({ root }, clean) < 0)
        root = QStringLiteral("/");
    drives.append(root);
    drives.sort();
    return drives;
}

// Gives the index of the longest root that is the path or one of its parents, or -1 when there is
// none. For "/home/data/x" and the roots "/", "/home" and "/home/data" all three match, with
// lengths 1, 5 and 10, so the answer is 2.
int TFolderSelectForm::rootHolding(const QStringList& roots, const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    int best = -1;
    qsizetype bestLength = -1;
    for (int i = 0; i < roots.size(); ++i) {
        const QString root = QDir::cleanPath(roots[i]);
        // The slash is added before comparing so that "/home" does not hold "/home2". A root that
        // already ends in one, such as "C:/" on Windows, must not get a second.
        const bool inside = clean == root || root == QStringLiteral("/")
            || clean.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'));
        // Strictly longer, so of two equal roots the first is kept.
        if (inside && root.size() > bestLength) {
            best = i;
            bestLength = root.size();
        }
    }
    return best;
}

void TFolderSelectForm::buildLayout()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* body = new QGridLayout;
    body->setContentsMargins(8, 8, 8, 8);
    body->addWidget(makeFormLabel(this, QStringLiteral("磁碟:"), "Label39"), 0, 0);
    m_driveBox = new QComboBox(this);
    m_driveBox->setObjectName(QStringLiteral("DriveComboBox1"));
    // Same order as m_drives: DriveComboBox1Change() uses the row as an index into it.
    m_driveBox->addItems(m_drives);
    body->addWidget(m_driveBox, 0, 1);

    body->addWidget(makeFormLabel(this, QStringLiteral("資料夾:"), "Label10"), 1, 0, Qt::AlignTop);
    m_tree = new QTreeView(this);
    m_tree->setObjectName(QStringLiteral("DirectoryListBox1"));
    m_tree->setModel(m_model);
    m_tree->setHeaderHidden(true);
    // Column 0 is the folder's name; size, type and date are hidden.
    for (int c = 1; c < m_model->columnCount(); ++c)
        m_tree->hideColumn(c);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    body->addWidget(m_tree, 1, 1);

    body->addWidget(makeFormLabel(this, QStringLiteral("選擇:"), "Label2"), 2, 0);
    m_folder = makeFormLabel(this, QString(), "folder");
    // A deep path may be wider than the window: the label is cut, the tool
    // tip and chosenFolder() keep the whole path.
    m_folder->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    body->addWidget(m_folder, 2, 1);
    body->setColumnStretch(1, 1);
    body->setRowStretch(1, 1);
    column->addLayout(body, 1);

    auto* actionPanel = new QFrame(this);
    actionPanel->setObjectName(QStringLiteral("actionPanel"));
    actionPanel->setFrameShape(QFrame::Panel);
    actionPanel->setFrameShadow(QFrame::Raised);
    auto* buttons = new QHBoxLayout(actionPanel);
    buttons->setContentsMargins(4, 4, 4, 4);
    buttons->addStretch(1);
    m_okButton = makeFormButton(actionPanel, "XiButton2", QStringLiteral("確定 F4"), 100);
    m_okButton->setToolTip(QStringLiteral("確定"));
    m_cancelButton = makeFormButton(actionPanel, "XiButton1", QStringLiteral("取消 Esc"), 100);
    m_cancelButton->setToolTip(QStringLiteral("取消"));
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    column->addWidget(actionPanel);

    m_saveAction = new QAction(QStringLiteral("確定"), this);
    m_saveAction->setObjectName(QStringLiteral("saveAction"));
    m_saveAction->setShortcut(Qt::Key_F4);
    // Together with addAction() on the dialog, this makes the key work wherever the focus is in
    // the window.
    m_saveAction->setShortcutContext(Qt::WindowShortcut);
    addAction(m_saveAction);
    m_exitAction = new QAction(QStringLiteral("取消"), this);
    m_exitAction->setObjectName(QStringLiteral("exitAction"));
    m_exitAction->setShortcut(Qt::Key_Escape);
    m_exitAction->setShortcutContext(Qt::WindowShortcut);
    addAction(m_exitAction);

    // Accepting, leaving and the buttons that stand for the actions go
    // straight to Qt's own slots; the form's handlers run guarded.
    connect(m_saveAction, &QAction::triggered, this, &QDialog::accept);
    connect(m_exitAction, &QAction::triggered, this, &QDialog::reject);
    // The buttons trigger the actions, so a click and its key take the same path.
    connect(m_okButton, &QPushButton::clicked, m_saveAction, &QAction::trigger);
    connect(m_cancelButton, &QPushButton::clicked, m_exitAction, &QAction::trigger);
    // The selection model is made by setModel(), so this must come after it; another setModel()
    // would need a new connection. It fires for the mouse, the keyboard and the setCurrentIndex()
    // in showFolder().
    connectGuarded(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
                   [this](const QModelIndex& current, const QModelIndex&) {
                       // When the tree loses its current row, the last choice stands.
                       if (current.isValid())
                           folderChosen(m_model->filePath(current));
                   });
}

int TFolderSelectForm::driveIndexFor(const QString& path) const
{
    return rootHolding(m_drives, path);
}

// Choosing a drive also chooses its root folder, until another is picked in the tree.
void TFolderSelectForm::DriveComboBox1Change()
{
    const int i = m_driveBox->currentIndex();
    if (i >= 0 && i < m_drives.size())
        showFolder(m_drives[i]);
}

void TFolderSelectForm::showFolder(const QString& path)
{
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    const int drive = driveIndexFor(clean);
    // A path that no drive holds becomes the root of the tree itself.
    const QString root = drive >= 0 ? QDir::cleanPath(m_drives[drive]) : clean;
    // This makes the model load and watch the folder but does not move the view, which needs its
    // own root index below.
    m_model->setRootPath(root);
    // The tree shows the chosen drive only: the folders under its root.
    m_tree->setRootIndex(m_model->index(root));
    const QModelIndex index = m_model->index(clean);
    // A folder under a closed parent would not be seen, so each parent is opened, up to the
    // model's top.
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        m_tree->expand(up);
    m_tree->expand(index);
    m_tree->setCurrentIndex(index);
    m_tree->scrollTo(index);
    // Called here as well as by the tree's handler, which stays silent when the folder is already
    // the current row.
    folderChosen(clean);
}

// The one place that sets the choice, so the member, the label and the tool tip agree. The path
// has the platform's separators (backslashes on Windows), and chosenFolder() returns it in that
// form.
void TFolderSelectForm::folderChosen(const QString& path)
{
    m_chosen = QDir::toNativeSeparators(path);
    m_folder->setText(m_chosen);
    m_folder->setToolTip(m_chosen);
}
