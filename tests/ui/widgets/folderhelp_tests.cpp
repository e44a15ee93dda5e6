// SPDX-License-Identifier: GPL-3.0-or-later
// The folder chooser, the help window and the help pages opened through the
// desktop.
#include "DesktopOpen.h"
#include "HelpService.h"
#include "TAnalysisForm.h"
#include "TAnalysisResultForm.h"
#include "TBackTestForm.h"
#include "TBackupForm.h"
#include "TCombineForm.h"
#include "TDividendForm.h"
#include "TFolderSelectForm.h"
#include "THelpForm.h"
#include "TMarkSixForm.h"
#include "TResultForm.h"
#include "TSelectNumberForm.h"
#include "TStatisticsForm.h"
#include "TYesNoForm.h"
#include "TestSupport.h"
#include "orvelDatabase.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QMultiMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QTreeView>

namespace {

// Takes over two process-wide settings for the length of a test, the desktop opener and the help
// file path. Pages that would go to the desktop land in `opened` instead, where a test can check
// them and their order.
class FolderHelpTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        // The base part is set up first and torn down last, so the opener and the help file change
        // hands while the temporary folder is in place.
        TempFolderTest::SetUp();
        // The lambda holds `this`. The opener it replaces is kept and put back in TearDown, since
        // a later call through this one would write into a fixture that no longer exists.
        m_previousOpener = setDesktopOpener([this](const QString& path) { opened.append(path); });
        // Reset here and again in TearDown, so a path set by one test does not decide where the
        // next one's help goes.
        setHelpFile({});
    }
    void TearDown() override
    {
        // topLevelWidgets() returns its own list, so windows can be deleted while it is walked.
        // showTopic() hands back a help window that is already open, so one left behind would be
        // reused by the next test.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<THelpForm*>(w))
                delete w;
        }
        setDesktopOpener(m_previousOpener);
        setHelpFile({});
        TempFolderTest::TearDown();
    }

    // The test folder with forward slashes and no trailing one, the form
    // QFileSystemModel::filePath() gives. Texts shown by the chooser are compared after
    // toNativeSeparators() instead.
    QString here() const { return QDir::cleanPath(QString::fromStdString(folder().string())); }
    // Creates the parent folders as well, so a page can be made in a subfolder that does not exist
    // yet. The content does not matter to these tests, the file's presence does.
    void makeFile(const QString& path)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        // A failed assertion returns from this helper alone; the calling test is marked as failed
        // but carries on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html></html>");
    }
    // Counts visible windows, whatever their parent. A help window that was closed but still
    // exists as an object is left out.
    static QList<THelpForm*> helpWindows()
    {
        QList<THelpForm*> found;
        for (QWidget* w : QApplication::allWidgets()) {
            if (auto* h = qobject_cast<THelpForm*>(w); h && h->isVisible())
                found.append(h);
        }
        return found;
    }

    // Paths given to the desktop opener, in the order of the calls.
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
    ASSERT_GT(drives->count(), 0);
    // A prefix is enough here: both "/" and a volume mounted further down lead to the folder.
    EXPECT_TRUE(here().startsWith(drives->currentText()));
}

// Inside a chroot, a container or a sandbox the mount table may list no
// volume that holds the current folder, or none at all: the chooser still
// offers that folder's volume and starts there.
TEST_F(FolderHelpTest, FolderChooserOffersTheCurrentFolderWhateverTheMountTableLists)
{
    // An empty table, then one whose single volume does not hold the test folder.
    const QStringList mountTables[] = { {}, { QStringLiteral("/no-such-volume") } };
    for (const QStringList& listed : mountTables) {
        SCOPED_TRACE(listed.join(QLatin1Char(',')).toStdString());
        TFolderSelectForm form(nullptr, listed);
        auto* drives = child<QComboBox>(&form, "DriveComboBox1");
        // The folder's own volume is added to what was listed: no entries become one, one entry
        // becomes two.
        EXPECT_EQ(drives->count(), listed.size() + 1);
        const QString root = drives->currentText();
        // The root is compared by itself because "/" with another slash would be "//", which the
        // folder does not start with. For other volumes the added slash keeps "/data" from
        // matching a folder in "/database".
        EXPECT_TRUE(root == QStringLiteral("/") || here().startsWith(root + QLatin1Char('/')))
            << root.toStdString();
        EXPECT_EQ(form.chosenFolder(), QDir::toNativeSeparators(here()));
        EXPECT_EQ(child<QLabel>(&form, "folder")->text(), QDir::toNativeSeparators(here()));
        auto* tree = child<QTreeView>(&form, "DirectoryListBox1");
        auto* model = qobject_cast<QFileSystemModel*>(tree->model());
        ASSERT_TRUE(model);
        // The tree has to stand on the folder too, not just the label and the returned choice.
        EXPECT_EQ(model->filePath(tree->currentIndex()), here());
    }
    // The volume's root is found by asking for the folder's own volume; when
    // nothing is known of it the root of everything stands in.
    EXPECT_EQ(TFolderSelectForm::withVolumeOf({}, here()).size(), 1);
    // "/" already holds the folder, so the list comes back without an addition.
    EXPECT_EQ(TFolderSelectForm::withVolumeOf({ QStringLiteral("/") }, here()),
              QStringList { QStringLiteral("/") });
}

TEST_F(FolderHelpTest, ChoosingADriveMovesTheTreeAndTheChoiceThere)
{
    // An ordinary folder plays the second drive, so no real volume has to be mounted. It gets a
    // subfolder for the tree to select later.
    const QString other = here() + QStringLiteral("/otherDrive");
    QDir().mkpath(other + QStringLiteral("/sub"));
    const QString start = here() + QStringLiteral("/start");
    QDir().mkpath(start);
    // The chooser starts at the current folder. `start` lies beside `otherDrive`, not inside it,
    // so of the two drives listed "/" alone holds it and index 0 must be chosen.
    QDir::setCurrent(start);
    TFolderSelectForm form(nullptr, { QStringLiteral("/"), other });
    EXPECT_EQ(form.chosenFolder(), QDir::toNativeSeparators(start));
    auto* drives = child<QComboBox>(&form, "DriveComboBox1");
    EXPECT_EQ(drives->currentIndex(), 0);

    // Changing the index from code emits the same change signal as a pick by the user, so the
    // form's own reaction is what gets tested.
    drives->setCurrentIndex(1);
    EXPECT_EQ(form.chosenFolder(), QDir::toNativeSeparators(other));
    EXPECT_EQ(child<QLabel>(&form, "folder")->text(), QDir::toNativeSeparators(other));
    auto* tree = child<QTreeView>(&form, "DirectoryListBox1");
    auto* model = qobject_cast<QFileSystemModel*>(tree->model());
    ASSERT_TRUE(model);
    // The tree is rooted at the drive, so folders outside it are no longer on offer.
    EXPECT_EQ(model->filePath(tree->rootIndex()), other);

    // Picking a folder in the tree is what `folder` shows and what is returned.
    tree->setCurrentIndex(model->index(other + QStringLiteral("/sub")));
    EXPECT_EQ(form.chosenFolder(), QDir::toNativeSeparators(other + QStringLiteral("/sub")));
    EXPECT_EQ(child<QLabel>(&form, "folder")->text(), form.chosenFolder());
}

// One way of ending the chooser and the code exec() must return for it. The name becomes the
// test's suffix, so it has to be unique and made of letters and digits.
struct EndCase {
    const char* name;
    std::function<void(TFolderSelectForm&)> act;
    int result;
};

// Joins the fixture's opener and folder handling with the parameter, so each case runs in a fresh
// fixture.
class FolderChooserEnd : public FolderHelpTest, public ::testing::WithParamInterface<EndCase> { };

TEST_P(FolderChooserEnd, EndsWithTheResultOfItsKeyOrButton)
{
    TFolderSelectForm form(nullptr);
    // Queued before exec(), which blocks until the dialog ends; the timer fires inside the
    // dialog's own event loop. If the window cannot be made active, done(-1) ends it with a code
    // that no case expects, so the test fails instead of hanging.
    QTimer::singleShot(0, &form, [&form] {
        // The keys are the dialog's shortcuts: they need it active.
        if (makeActiveWindow(&form))
            GetParam().act(form);
        else
            form.done(-1);
    });
    EXPECT_EQ(form.exec(), GetParam().result);
}

// Closing the window by its frame counts as cancelling, like Esc and the cancel button. The last
// argument turns the case's name into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Keys, FolderChooserEnd,
    ::testing::Values(EndCase { "F4", [](TFolderSelectForm& f) { QTest::keyClick(&f, Qt::Key_F4); },
                                QDialog::Accepted },
                      EndCase { "OkButton",
                                [](TFolderSelectForm& f) {
                                    QTest::mouseClick(child<QPushButton>(&f, "XiButton2"), Qt::LeftButton);
                                },
                                QDialog::Accepted },
                      EndCase { "Esc", [](TFolderSelectForm& f) { QTest::keyClick(&f, Qt::Key_Escape); },
                                QDialog::Rejected },
                      EndCase { "CancelButton",
                                [](TFolderSelectForm& f) {
                                    QTest::mouseClick(child<QPushButton>(&f, "XiButton1"), Qt::LeftButton);
                                },
                                QDialog::Rejected },
                      EndCase { "CloseBox", [](TFolderSelectForm& f) { f.close(); }, QDialog::Rejected }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FolderHelpTest, HelpPagesOpenInOrderAndMissingOnesAreSkipped)
{
    const QStringList pages { here() + QStringLiteral("/help/BackupForm.htm"),
                              here() + QStringLiteral("/help/install.htm"),
                              here() + QStringLiteral("/server_help/backup.htm") };
    // None of the three files exists yet, so nothing may reach the desktop.
    OpenHelpPages(pages);
    EXPECT_TRUE(opened.isEmpty());

    // Made in reverse, so the expected order below can come from the list and not from the files'
    // age. The middle page is still absent and must not hold up the one after it.
    makeFile(pages[2]);
    makeFile(pages[0]);
    OpenHelpPages(pages);
    EXPECT_EQ(opened, (QStringList { pages[0], pages[2] }));

    opened.clear();
    makeFile(pages[1]);
    // A folder with a page's name: it exists, so a bare check for existence would let it through.
    QDir().mkpath(here() + QStringLiteral("/notAPage.htm"));
    OpenHelpPages(pages + QStringList { here() + QStringLiteral("/notAPage.htm") });
    EXPECT_EQ(opened, pages) << "a folder is not a page";
}

TEST_F(FolderHelpTest, EachTopicShowsItsOwnChinesePage)
{
    THelpForm* form = THelpForm::showTopic(0);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->topic(), 0);
    EXPECT_TRUE(form->isVisible());
    const QString main = form->browser()->toPlainText();
    // A sample of words from the page, enough to tell this topic from the other two without fixing
    // its full text.
    for (const char* words : { "加注", "核對", "每注派彩", "智慧組合", "儲存", "列印", "備份" })
        EXPECT_TRUE(main.contains(QString::fromUtf8(words))) << words;

    // Asking again reuses the open window.
    EXPECT_EQ(THelpForm::showTopic(1), form);
    // The window is the same object as before, so the topic and the text must have changed in
    // place.
    EXPECT_EQ(form->topic(), 1);
    const QString history = form->browser()->toPlainText();
    for (const char* words : { "加期", "減期", "輸入核對", "選擇核對" })
        EXPECT_TRUE(history.contains(QString::fromUtf8(words))) << words;
    EXPECT_EQ(helpWindows().size(), 1);

    EXPECT_EQ(THelpForm::showTopic(2), form);
    EXPECT_EQ(form->topic(), 2);
    const QString backups = form->browser()->toPlainText();
    for (const char* words : { "執行備份", "執行修復", "Pelorin0.mbf", "上次自動備份", "資料庫已損壞" })
        EXPECT_TRUE(backups.contains(QString::fromUtf8(words))) << words;
    // The window's own buttons switch the topic as well, without another showTopic().
    QTest::mouseClick(child<QPushButton>(form, "topic0Button"), Qt::LeftButton);
    EXPECT_EQ(form->topic(), 0);
    QTest::mouseClick(child<QPushButton>(form, "topic2Button"), Qt::LeftButton);
    EXPECT_EQ(form->topic(), 2);
}

TEST_F(FolderHelpTest, AHelpFileBesideTheDatabaseGoesToTheDesktopInstead)
{
    const QString file = here() + QStringLiteral("/Pelorin.hlp");
    // The path is set while no file is there. The file made further down is found without setting
    // the path again, so its presence is looked up when help is asked for.
    setHelpFile(file);
    ShowHelpTopic(1);
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(helpWindows().size(), 1) << "no help file yet: the built-in help";
    EXPECT_EQ(helpWindows().front()->topic(), 1);
    // Closed so that the empty list at the end proves the second request opened no window, rather
    // than finding this one.
    helpWindows().front()->close();

    makeFile(file);
    ShowHelpTopic(0);
    EXPECT_EQ(opened, QStringList { file });
    EXPECT_TRUE(helpWindows().isEmpty());
}

TEST_F(FolderHelpTest, FirstStartWithAnEmptyListOpensTheHelpWindowAtTopicZero)
{
    // The test does not open the database itself; openFailed() is asked once the window has been
    // shown.
    orvelDatabase db;
    TMarkSixForm form(db);
    form.show();
    ASSERT_FALSE(form.openFailed());
    const auto windows = helpWindows();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows.front()->topic(), 0);
    EXPECT_EQ(windows.front()->parentWidget(), &form);
    // With the first window gone, the one counted after the click must come from the help button.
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
    // Both start at values that fail the checks below, so a help window that did not appear is
    // noticed after exec().
    int topic = -1;
    bool usable = false;
    QTimer::singleShot(0, &form, [&] {
        QTest::mouseClick(child<QPushButton>(&form, "helpButton"), Qt::LeftButton);
        const auto windows = helpWindows();
        if (windows.size() == 1) {
            topic = windows.front()->topic();
            // Help belongs to the modal register, so it takes input meanwhile.
            usable = !QApplication::activeModalWidget() || windows.front()->parentWidget() == &form;
        }
        // Ends exec() whatever was found; without it the test would wait for ever.
        form.reject();
    });
    form.exec();
    EXPECT_EQ(topic, 1);
    EXPECT_TRUE(usable);
}

// The text of every built-in topic as the help window renders it.
QString renderedTopic(int topic)
{
    // topicPage() gives a "qrc:" address, which QFile cannot open; the same resource is reached
    // with ":" in front, so "qrc:/x" becomes ":/x". An unreadable page gives an empty text.
    QFile page(THelpForm::topicPage(topic).replace(QStringLiteral("qrc:"), QStringLiteral(":")));
    if (!page.open(QIODevice::ReadOnly))
        return {};
    QTextDocument document;
    document.setHtml(QString::fromUtf8(page.readAll()));
    return document.toPlainText();
}

// CJK punctuation, the common ideographs, and the full-width and half-width forms. It looks at a
// single UTF-16 unit, so characters stored as surrogate pairs are not recognised.
bool isCjk(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x3000 && u <= 0x303F) || (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0xFF00 && u <= 0xFFEF);
}

TEST(HelpText, NoSpaceSitsBetweenTwoChineseCharacters)
{
    for (int topic : { 0, 1, 2 }) {
        const QString text = renderedTopic(topic);
        // An unreadable page comes back empty and would pass the loop unseen; the length check
        // stops that.
        ASSERT_GT(text.size(), 500) << "topic " << topic;
        // Starts at 1 and stops before the last character, so a neighbour exists on both sides.
        for (qsizetype i = 1; i + 1 < text.size(); ++i) {
            if (!text[i].isSpace())
                continue;
            // A line break between blocks (a heading, a paragraph) is no stray space.
            bool newLine = false;
            qsizetype end = i;
            // Walks to the end of the whole run of white space; one line break anywhere in the run
            // excuses all of it.
            for (; end < text.size() && text[end].isSpace(); ++end)
                newLine = newLine || text[end] == QLatin1Char('\n') || text[end] == QChar::ParagraphSeparator;
            // In "備 份" the space at 1 ends at 2 with Chinese on both sides and fails; "備份 F4"
            // passes because F is not Chinese.
            if (!newLine && end < text.size() && isCjk(text[i - 1]) && isCjk(text[end]))
                ADD_FAILURE() << "topic " << topic << ": space in \""
                              << text.mid(std::max<qsizetype>(0, i - 8), 16).toStdString() << "\"";
            // `end` is no space, or lies past the text, so the loop's own step may skip it. In "備
            // 份 了" the search resumes at 3, the second space.
            i = end;
        }
    }
}

// Every button of every window is named in the help, so a new button
// cannot go undocumented.
class HelpNamesEveryButton : public FolderHelpTest {
protected:
    // findChildren() searches all levels below the window and includes hidden buttons, so captions
    // count even where the window is not showing them.
    void collect(QWidget* window)
    {
        for (QPushButton* b : window->findChildren<QPushButton*>()) {
            // "是 F4 (&Y)": the mnemonic marker and the letter it shows are
            // not words the help needs to repeat.
            QString text = b->text();
            // The bracketed letter must go first: with the "&" removed beforehand, "(Y)" would no
            // longer match. "是 F4 (&Y)" becomes "是 F4".
            text.remove(QRegularExpression(QStringLiteral("\\s*\\(&.\\)"))).remove(QLatin1Char('&'));
            text = text.trimmed();
            // A button without text has no caption to look up.
            if (!text.isEmpty())
                captions.insert(text, QString::fromLatin1(window->metaObject()->className()));
        }
    }
    // Caption to window class. One caption may occur in several windows, and a failure then names
    // each of them.
    QMultiMap<QString, QString> captions;
};

TEST_F(HelpNamesEveryButton, InTheBuiltInTopics)
{
    orvelDatabase db;
    ASSERT_TRUE(db.open("Pelorin"));
    {
        TMarkSixForm main(db);
        collect(&main);
    }
    TAnalysisForm analysis(db, nullptr);
    collect(&analysis);
    TResultForm result(db, nullptr);
    collect(&result);
    TAnalysisResultForm historyResult(db, nullptr);
    collect(&historyResult);
    TBackTestForm backTest(db, nullptr, {}, {});
    collect(&backTest);
    TStatisticsForm statistics(nullptr, {});
    collect(&statistics);
    TDividendForm dividends(Award {}, nullptr);
    collect(&dividends);
    TCombineForm combine(nullptr);
    collect(&combine);
    TBackupForm backup(db, nullptr);
    collect(&backup);
    TYesNoForm question(nullptr);
    collect(&question);
    TFolderSelectForm folders(nullptr);
    collect(&folders);
    THelpForm helpWindow(nullptr);
    collect(&helpWindow);
    // The picker's second button names what it switches to, in each mode.
    for (int mode = 0; mode < 4; ++mode) {
        // A fresh picker for each round, so picks and mode do not carry over; mode 0 leaves it as
        // constructed.
        TSelectNumberForm picker(nullptr);
        if (mode == 1)
            picker.SetPickMode(1);
        else if (mode == 2)
            picker.setMultipleMode();
        else if (mode == 3)
            picker.setBankerMode();
        // Picks first (six winning numbers, one banker), so the button can switch.
        for (int n = 1; n <= (mode == 1 ? 6 : mode == 3 ? 1 : 0); ++n)
            picker.Panel1Click(picker.NumberPanel(n));
        collect(&picker);
        // A disabled button switches nothing, so that mode has just the one caption. Otherwise the
        // captions are collected again after the switch.
        if (picker.specialButton()->isEnabled()) {
            picker.specialButtonClick();
            collect(&picker);
        }
    }
    // Proves that the walk reached the captions that appear after a switch or in one window alone;
    // an empty collection would otherwise pass the loop below.
    for (const char* expected :
         { "特別號碼", "中獎號碼", "選擇拖腳", "選擇膽碼", "複式", "膽拖", "回測", "存入記錄" })
        EXPECT_TRUE(captions.contains(QString::fromUtf8(expected))) << "the walk missed " << expected;

    // A caption may be named in any of the three topics, so they are searched as one text.
    const QString help = renderedTopic(0) + renderedTopic(1) + renderedTopic(2);
    for (auto it = captions.cbegin(); it != captions.cend(); ++it)
        EXPECT_TRUE(help.contains(it.key())) << it.value().toStdString() << ": " << it.key().toStdString();
}

} // namespace
