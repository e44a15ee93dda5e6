// The folder chooser, the help window and the help pages opened through the
// desktop.
#include "DesktopOpen.h"
#include "HelpService.h"
#include "TFolderSelectForm.h"
#include "THelpForm.h"
#include "TAnalysisForm.h"
#include "TMarkSixForm.h"
#include "TestSupport.h"
#include "orvelDatabase.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeView>

namespace {

// The tests drive the folder chooser and the help windows as a user would, through widgets found
// by object name, and check what they show and return. The fixture swaps the process-wide desktop
// opener for one that only records, so a page meant for the desktop ends up in `opened`, while
// built-in help is found by searching the application's live widgets. Both the opener and the help
// file path outlive a single test, so SetUp and TearDown each put them into a known state.
class FolderHelpTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        // The recorder captures this fixture, so it must be taken out again in TearDown before the
        // fixture is destroyed.
        m_previousOpener = setDesktopOpener([this](const QString& path) { opened.append(path); });
        setHelpFile({});
    }
    void TearDown() override
    {
        // A help window is reused by the next request for a topic, so one left over would carry
        // its state into the next test. topLevelWidgets() returns a list of its own, which lets
        // the loop delete while it walks.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<THelpForm*>(w))
                delete w;
        }
        setDesktopOpener(m_previousOpener);
        setHelpFile({});
        TempFolderTest::TearDown();
    }

    // The cleaned path has forward slashes and no trailing one, so a name can be appended with "/"
    // and the result compared with a QFileSystemModel path. Text shown by the form needs
    // toNativeSeparators first.
    QString here() const { return QDir::cleanPath(QString::fromStdString(folder().string())); }
    void makeFile(const QString& path)
    {
        // Opening a file for writing does not create its folder, so missing parents such as help/
        // are made first.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html></html>");
    }
    static QList<THelpForm*> helpWindows()
    {
        QList<THelpForm*> found;
        // Only visible windows count: a closed one may still exist as a hidden object.
        for (QWidget* w : QApplication::allWidgets()) {
            if (auto* h = qobject_cast<THelpForm*>(w); h && h->isVisible())
                found.append(h);
        }
        return found;
    }

    QStringList opened;

private:
    DesktopOpener m_previousOpener;
};

TEST_F(FolderHelpTest, FolderChooserStartsAtTheCurrentFolderWithItsDesign)
{
    TFolderSelectForm form(nullptr);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("資料"));
    EXPECT_EQ(form.size(), QSize(800, 600));
    EXPECT_EQ(child<QLabel>(&form, "folder")->text(), QDir::toNativeSeparators(here()));
    EXPECT_EQ(form.chosenFolder(), QDir::toNativeSeparators(here()));
    EXPECT_EQ(child<QPushButton>(&form, "XiButton2")->text(), QStringLiteral("確定 F4"));
    EXPECT_EQ(child<QPushButton>(&form, "XiButton1")->text(), QStringLiteral("取消 Esc"));
    EXPECT_EQ(child<QLabel>(&form, "Label39")->text(), QStringLiteral("磁碟:"));
    // The mounted volumes are the drives; the one holding this folder is chosen.
    auto* drives = child<QComboBox>(&form, "DriveComboBox1");
    // This must stop the test when the box is empty: currentText() would then be an empty string,
    // which every path starts with, and the next check would prove nothing.
    ASSERT_GT(drives->count(), 0);
    EXPECT_TRUE(here().startsWith(drives->currentText()));
}

// Inside a chroot, a container or a sandbox the mount table may list no
// volume that holds the current folder, or none at all: the chooser still
// offers that folder's volume and starts there.
TEST_F(FolderHelpTest, FolderChooserOffersTheCurrentFolderWhateverTheMountTableLists)
{
    const QStringList mountTables[] = {{}, {QStringLiteral("/no-such-volume")}};
    for (const QStringList& listed : mountTables) {
        SCOPED_TRACE(listed.join(QLatin1Char(',')).toStdString());
        TFolderSelectForm form(nullptr, listed);
        auto* drives = child<QComboBox>(&form, "DriveComboBox1");
        // The folder's volume is added and the listed ones stay: 0 + 1 entries for the empty
        // table, 1 + 1 for the one with a foreign volume.
        EXPECT_EQ(drives->count(), listed.size() + 1);
        const QString root = drives->currentText();
        // The slash after the root keeps a volume /mnt/a from matching a folder /mnt/ab. The plain
        // root is tested apart because adding a slash to it would give "//".
        EXPECT_TRUE(root == QStringLiteral("/") || here().startsWith(root + QLatin1Char('/'))) << root.toStdString();
        EXPECT_EQ(form.chosenFolder(), QDir::toNativeSeparators(here()));
        EXPECT_EQ(child<QLabel>(&form, "folder")->text(), QDir::toNativeSeparators(here()));
        auto* tree = child<QTreeView>(&form, "DirectoryListBox1");
        auto* model = qobject_cast<QFileSystemModel*>(tree->model());
        ASSERT_TRUE(model);
        EXPECT_EQ(model->filePath(tree->currentIndex()), here());
    }
    // The volume's root is found by asking for the folder's own volume; when
    // nothing is known of it the root of everything stands in.
    EXPECT_EQ(TFolderSelectForm::withVolumeOf({}, here()).size(), 1);
    // The root already holds the folder, so nothing is added and no entry appears twice.
    EXPECT_EQ(TFolderSelectForm::withVolumeOf({QStringLiteral("/")}, here()), QStringList{QStringLiteral("/")});
}

TEST_F(FolderHelpTest, ChoosingADriveMovesTheTreeAndTheChoiceThere)
{
    // An ordinary folder plays the second drive. The starting folder lies beside it, not inside
    // it, so the first entry "/" is the one chosen at the start.
    const QString other = here() + QStringLiteral("/otherDrive");
    QDir().mkpath(other + QStringLiteral("/sub"));
    const QString start = here() + QStringLiteral("/start");
    QDir().mkpath(start);
    QDir::setCurrent(start);
    TFolderSelectForm form(nullptr, {QStringLiteral("/"), other});
    EXPECT_EQ(form.chosenFolder(), QDir::toNativeSeparators(start));
    auto* drives = child<QComboBox>(&form, "DriveComboBox1");
    EXPECT_EQ(drives->currentIndex(), 0);

    // Setting the index from code emits currentIndexChanged but not activated, so the form has to
    // follow the former for this to work.
    drives->setCurrentIndex(1);
    EXPECT_EQ(form.chosenFolder(), QDir::toNativeSeparators(other));
    EXPECT_EQ(child<QLabel>(&form, "folder")->text(), QDir::toNativeSeparators(other));
    auto* tree = child<QTreeView>(&form, "DirectoryListBox1");
    auto* model = qobject_cast<QFileSystemModel*>(tree->model());
    ASSERT_TRUE(model);
    // The root index is checked here, not the current one: the tree must show only what lies below
    // the chosen drive.
    EXPECT_EQ(model->filePath(tree->rootIndex()), other);

    // Picking a folder in the tree is what `folder` shows and what is returned.
    tree->setCurrentIndex(model->index(other + QStringLiteral("/sub")));
    EXPECT_EQ(form.chosenFolder(), QDir::toNativeSeparators(other + QStringLiteral("/sub")));
    EXPECT_EQ(child<QLabel>(&form, "folder")->text(), form.chosenFolder());
}

// One way to end the dialog and the value exec() must return for it. The name becomes part of the
// test's name, so it must be unique and hold only letters, digits or underscores.
struct EndCase {
    const char* name;
    std::function<void(TFolderSelectForm&)> act;
    int result;
};

class FolderChooserEnd : public FolderHelpTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(FolderChooserEnd, EndsWithTheResultOfItsKeyOrButton)
{
    TFolderSelectForm form(nullptr);
    // exec() blocks until the dialog ends, so the action is queued beforehand and runs inside the
    // dialog's own event loop.
    QTimer::singleShot(0, &form, [&form] {
        form.activateWindow();
        (void)QTest::qWaitForWindowActive(&form, 1000);
        GetParam().act(form);
    });
    EXPECT_EQ(form.exec(), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, FolderChooserEnd,
    ::testing::Values(
        EndCase{"F4", [](TFolderSelectForm& f) { QTest::keyClick(&f, Qt::Key_F4); }, QDialog::Accepted},
        EndCase{"OkButton",
                [](TFolderSelectForm& f) { QTest::mouseClick(child<QPushButton>(&f, "XiButton2"), Qt::LeftButton); },
                QDialog::Accepted},
        EndCase{"Esc", [](TFolderSelectForm& f) { QTest::keyClick(&f, Qt::Key_Escape); }, QDialog::Rejected},
        EndCase{"CancelButton",
                [](TFolderSelectForm& f) { QTest::mouseClick(child<QPushButton>(&f, "XiButton1"), Qt::LeftButton); },
                QDialog::Rejected},
        EndCase{"CloseBox", [](TFolderSelectForm& f) { f.close(); }, QDialog::Rejected}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FolderHelpTest, HelpPagesOpenInOrderAndMissingOnesAreSkipped)
{
    const QStringList pages{here() + QStringLiteral("/help/BackupForm.htm"), here() + QStringLiteral("/help/install.htm"),
                            here() + QStringLiteral("/server_help/backup.htm")};
    // None of the three files exists yet, so the opener must not be called at all.
    OpenHelpPages(pages);
    EXPECT_TRUE(opened.isEmpty());

    // The files are made in the reverse of list order, so the result shows that pages open in the
    // order of the list: 0, then 2, with the missing 1 left out.
    makeFile(pages[2]);
    makeFile(pages[0]);
    OpenHelpPages(pages);
    EXPECT_EQ(opened, (QStringList{pages[0], pages[2]}));

    opened.clear();
    makeFile(pages[1]);
    // This makes a folder with a page's name. Four paths are then passed and three opened, so
    // existing is not enough: the path must be a file.
    QDir().mkpath(here() + QStringLiteral("/notAPage.htm"));
    OpenHelpPages(pages + QStringList{here() + QStringLiteral("/notAPage.htm")});
    EXPECT_EQ(opened, pages) << "a folder is not a page";
}

TEST_F(FolderHelpTest, EachTopicShowsItsOwnChinesePage)
{
    THelpForm* form = THelpForm::showTopic(0);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->topic(), 0);
    EXPECT_TRUE(form->isVisible());
    // The plain text is what the browser shows after reading the page, without its markup.
    const QString main = form->browser()->toPlainText();
    for (const char* words : {"加注", "核對", "每注派彩", "智慧組合", "儲存", "列印", "備份"})
        EXPECT_TRUE(main.contains(QString::fromUtf8(words))) << words;

    // Asking again reuses the open window.
    EXPECT_EQ(THelpForm::showTopic(1), form);
    EXPECT_EQ(form->topic(), 1);
    const QString history = form->browser()->toPlainText();
    for (const char* words : {"加期", "減期", "輸入核對", "選擇核對"})
        EXPECT_TRUE(history.contains(QString::fromUtf8(words))) << words;
    EXPECT_EQ(helpWindows().size(), 1);
}

TEST_F(FolderHelpTest, AHelpFileBesideTheDatabaseGoesToTheDesktopInstead)
{
    const QString file = here() + QStringLiteral("/Pelorin.hlp");
    // The path is set while no such file exists. Its existence matters at each ShowHelpTopic call,
    // so the same setting gives the built-in window now and the desktop once the file is made.
    setHelpFile(file);
    ShowHelpTopic(1);
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(helpWindows().size(), 1) << "no help file yet: the built-in help";
    EXPECT_EQ(helpWindows().front()->topic(), 1);
    // Closed here so that the empty window list at the end proves the second call opened none.
    helpWindows().front()->close();

    makeFile(file);
    ShowHelpTopic(0);
    EXPECT_EQ(opened, QStringList{file});
    EXPECT_TRUE(helpWindows().isEmpty());
}

TEST_F(FolderHelpTest, FirstStartWithAnEmptyListOpensTheHelpWindowAtTopicZero)
{
    orvelDatabase db;
    // The database is handed over unopened: the form opens it itself, and openFailed() tells
    // whether that worked.
    TMarkSixForm form(db);
    form.show();
    ASSERT_FALSE(form.openFailed());
    const auto windows = helpWindows();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows.front()->topic(), 0);
    EXPECT_EQ(windows.front()->parentWidget(), &form);
    // With the first window closed, the one found after the click must have been brought up by the
    // button.
    windows.front()->close();

    QTest::mouseClick(child<QPushButton>(&form, "helpButton"), Qt::LeftButton);
    ASSERT_EQ(helpWindows().size(), 1);
    EXPECT_EQ(helpWindows().front()->topic(), 0);
    form.hide(); // closing would ask
}

TEST_F(FolderHelpTest, TheRegistersHelpOpensTopicOneWhileTheRegisterRuns)
{
    orvelDatabase db;
    ASSERT_TRUE(db.open("Pelorin"));
    TAnalysisForm form(db, nullptr);
    // Stays -1 when the click does not leave exactly one help window, so the check after exec()
    // fails.
    int topic = -1;
    bool usable = false;
    // The lambda runs inside exec() and only records what it sees. An ASSERT in it would return
    // before reject() and leave the register's loop running, so the checks wait until exec() is
    // back.
    QTimer::singleShot(0, &form, [&] {
        QTest::mouseClick(child<QPushButton>(&form, "helpButton"), Qt::LeftButton);
        const auto windows = helpWindows();
        if (windows.size() == 1) {
            topic = windows.front()->topic();
            // Help belongs to the modal register, so it takes input meanwhile.
            usable = !QApplication::activeModalWidget() || windows.front()->parentWidget() == &form;
        }
        form.reject();
    });
    form.exec();
    EXPECT_EQ(topic, 1);
    EXPECT_TRUE(usable);
}

} // namespace
