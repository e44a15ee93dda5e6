// SPDX-License-Identifier: GPL-3.0-or-later
// The backup window driven headless: settings, manual backup, restore and
// the main window's automatic backups.
#include "ArchiveReader.h"
#include "ArchiveWriter.h"
#include "AutoBackup.h"
#include "BackupTime.h"
#include "BetListModel.h"
#include "BetTable.h"
#include "DatabaseBackup.h"
#include "DesktopOpen.h"
#include "DrawFixtures.h"
#include "HelpService.h"
#include "TBackupForm.h"
#include "TFolderSelectForm.h"
#include "TMarkSixForm.h"
#include "TestSupport.h"
#include "orvelCursor.h"
#include "orvelDatabase.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <QTemporaryDir>

#include <chrono>
#include <fstream>
#include <iterator>
#include <random>
#include <set>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A file that is missing or can't be opened gives an empty string, not an error: the iterators of
// a failed stream are at their end from the start. Comparisons against expected bytes therefore
// also fail when the file has gone, but a missing file and an empty one look the same here.
std::string readBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// Replaces whatever the file held. The stream is a temporary, destroyed at the end of the
// statement, so the bytes are flushed and the file closed before the function returns and a test
// may read it at once. The parent folder must exist, because a failed open is not reported.
void writeBytes(const fs::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), std::streamsize(bytes.size()));
}

// Answers a file dialog with a path.
std::function<void(QWidget*)> choosePath(const fs::path& path)
{
    // The path is captured by value, so the answer can wait in a queue after the caller's argument
    // has gone. A failed ASSERT leaves just this lambda, not the test that queued it.
    return [path](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(files, nullptr);
        // Typed into the name box, as a user would.
        auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromStdString(path.string()));
        // QFileDialog declares accept() protected, so it is invoked by name through the
        // meta-object system. On the same thread the call is direct, and the dialog has taken the
        // typed name by the time the answer returns.
        QMetaObject::invokeMethod(files, "accept");
    };
}

// Answers a TYesNoForm by key, recording its message.
std::function<void(QWidget*)> pressKey(Qt::Key key, QStringList* messages)
{
    // The list is held by pointer, so it must outlive the dialog being answered; the tests pass
    // the fixture's own list.
    return [key, messages](QWidget* dialog) {
        // The text is read before the key is sent, since the key may close the dialog and take its
        // label along. A dialog without a "msg" label still gets the key but adds no entry, which
        // shifts the indexes a test counts on.
        if (auto* msg = dialog->findChild<QLabel*>(QStringLiteral("msg")))
            messages->append(msg->text());
        QTest::keyClick(dialog, key);
    };
}

// Whether another copy could take the folder's lock now, tried the two
// ways another copy would: flock() on an open file description of its own,
// and a child process opening the database as the program does (the
// child's exit status is the open's failure kind).
bool lockTakenByAnotherDescription(const fs::path& folder)
{
    // An flock() lock belongs to the open file description, so this second open() competes with
    // the program's lock even though both are in one process. A lock file that can't be opened
    // counts as "could be taken", the answer that makes the callers' EXPECT_FALSE fail instead of
    // passing unnoticed.
    const int fd = ::open((folder / "Pelorin.lock").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return true;
    // LOCK_NB makes a held lock return an error at once; without it the test would wait for itself
    // forever. If the lock is won, closing the descriptor gives it back, so the probe leaves
    // nothing locked.
    const bool taken = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return taken;
}

// Forks and lets the child open the database by name in the current folder, which it inherits. The
// failure kind travels back as the exit status, so its value has to fit into eight bits. The child
// leaves through _exit(), which runs no destructors and no exit handlers; otherwise it would tear
// down the fixture and the Qt application copied from the parent.
OpenFailureKind openInAChildProcess()
{
    const pid_t child = ::fork();
    if (child == 0) {
        orvelDatabase db;
        db.open("Pelorin");
        ::_exit(static_cast<int>(db.openFailure().kind));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal has no exit status and is reported as Unreadable. The callers
    // expect InUse, so a crash in the child fails the test and can't be taken for a refused lock.
    return WIFEXITED(status) ? static_cast<OpenFailureKind>(WEXITSTATUS(status))
                             : OpenFailureKind::Unreadable;
}

// A file outside the test's folder, for symlinks planted at the program's
// temporary names to point to.
class OutsideFile {
public:
    // Members are constructed before the constructor body runs, so the temporary folder exists
    // when the file is written into it. The folder and the file disappear with the object, so it
    // has to live until the last check of untouched().
    OutsideFile() { writeBytes(path(), kBytes); }
    fs::path path() const { return fs::path(m_dir.path().toStdString()) / "precious.txt"; }
    // Also false when the file was deleted, because readBytes() then returns an empty string.
    bool untouched() const { return readBytes(path()) == kBytes; }
    static constexpr const char* kBytes = "the user's own file, outside the database folder\n";

private:
    QTemporaryDir m_dir;
};

// Shared ground for the tests below: an open database "Pelorin" with 300 committed bets in the
// test's folder, and a program exit that is recorded instead of carried out. Tests of the main
// window first close `db`, so that a second orvelDatabase can open the same folder, then plant
// archives or damage and check which files are left.
class BackupFormTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        // The base class goes first, because open() takes a bare name that is resolved against the
        // current folder, and the paths built from folder() must point to that same place.
        TempFolderTest::SetUp();
        ASSERT_TRUE(db.open("Pelorin"));
        // Many expectations below rest on this number: an archive made from the untouched fixture
        // reports 300 bets, and 5 more appended after it make 305, which tells a restored database
        // from an unrestored one.
        BetTable(db).append(someBets(300, 1));
        db.commit();
        // The restore ends the program when it succeeds, which would end the test run too. The
        // replacement notes the exit code and returns, so the test goes on after the restore. It
        // captures `this`, so it must be taken out again before the fixture goes.
        m_previousExit = TBackupForm::setProgramExit([this](int code) { exitCodes.push_back(code); });
    }
    void TearDown() override
    {
        // Puts the earlier exit function back while the fixture still exists; the recording one
        // would otherwise be left pointing to a destroyed object.
        TBackupForm::setProgramExit(m_previousExit);
        TempFolderTest::TearDown();
    }
    fs::path databaseFile() const { return folder() / "Pelorin.mem"; }
    // Expects exactly one settings record. A new database gets it from AutoBackup::loadOrCreate()
    // or from opening the backup window, so call this after one of them has run.
    BackupRecord stored()
    {
        orvelCursor<BackupRecord> c(db);
        EXPECT_EQ(c.select(), 1u);
        return c.get();
    }
    // Reads the bets through a copy in a subfolder. Opening the file in place would meet the
    // folder's lock, which a restore keeps after the database is closed, and could alter the very
    // file under test. An earlier copy is overwritten, so the method can be called again.
    std::vector<MarkRecord> betsOf(const fs::path& file)
    {
        fs::create_directories(folder() / "check");
        fs::copy_file(file, folder() / "check" / "Pelorin.mem", fs::copy_options::overwrite_existing);
        const fs::path here = fs::current_path();
        // open() takes a name and no folder, so the current folder is moved for the one call and
        // put back straight after, before anything else can resolve a relative path in the wrong
        // place.
        fs::current_path(folder() / "check");
        orvelDatabase other;
        EXPECT_TRUE(other.open("Pelorin"));
        fs::current_path(here);
        std::vector<MarkRecord> bets;
        BetTable(other).scan([&](const MarkRecord& b) { bets.push_back(b); });
        return bets;
    }
    // Backs up the fixture's database as it is at the time of the call. With a volume limit the
    // writer asks for further disks; the callback agrees without a dialog, so a split archive is
    // written in one go.
    void makeArchive(const fs::path& archive, std::uint64_t maxSize = kNoVolumeLimit)
    {
        ArchiveWriter writer;
        writer.setMaxSize(maxSize);
        writer.events.onNeedDisk = [](int) { return true; };
        ASSERT_TRUE(backupDatabase(db, archive, writer).ok());
        db.commit();
    }

    // The daily backup is due at the next start (the last was two days
    // ago) and every exit backs up.
    void makeBackupsDue()
    {
        // Creates the settings record if there is none yet, so that the cursor below finds the one
        // record to change.
        AutoBackup(db, &currentDateTime).loadOrCreate();
        orvelCursor<BackupRecord> c(db, CursorType::forUpdate);
        ASSERT_EQ(c.select(), 1u);
        // Counted from midnight, not from now: 2 * 86400 = 172800 seconds before the start of
        // today. The hour at which the test runs therefore makes no difference to whether the
        // backup is due.
        c->lastBackupDate = TodayMidnight(currentDateTime()) - 86400 * 2;
        c->everytime = true;
        c.update();
        db.commit();
    }

    // Closed before a TMarkSixForm test opens its own database object on the same folder.
    orvelDatabase db;
    std::vector<int> exitCodes;
    // Dialog texts in the order the dialogs came up, added by pressKey(). Answers made by
    // choosePath() add nothing, so index 0 is the first message after a file dialog.
    QStringList messages;

private:
    TBackupForm::ProgramExit m_previousExit;
};

TEST_F(BackupFormTest, ShowsEveryControlWithTheStoredSettings)
{
    TBackupForm form(db, nullptr);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("備份"));
    EXPECT_EQ(form.size(), QSize(750, 342));
    // Looked up as plain QObjects, so the check covers names alone and one list can mix boxes,
    // labels, edits and buttons. The name is streamed out to show which one is missing.
    for (const char* name :
         { "backup",  "restore",     "NoButton",    "helpButton", "GroupBox4", "everytime",   "everyday",
           "Label24", "remainEdit",  "totalBackup", "backupPath", "path",      "pathButton",  "backupPath2",
           "path2",   "path2Button", "timePanel",   "backupTime", "Label1",    "ProgressBar1" })
        EXPECT_NE(form.findChild<QObject*>(QLatin1String(name)), nullptr) << name;
    EXPECT_TRUE(child<QCheckBox>(&form, "everyday")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(&form, "everytime")->isChecked());
    EXPECT_EQ(child<QSpinBox>(&form, "totalBackup")->value(), 7);
    EXPECT_EQ(child<QLineEdit>(&form, "backupTime")->text(), QStringLiteral("00:00"));
    // Nothing in the test has stored settings, so finding a record here shows that opening the
    // window created it with the default of 7.
    EXPECT_EQ(stored().totalBackup, 7);
}

// An archive of a small stand-in file whose entry says it was made at `made`.
void writeArchiveMadeAt(const fs::path& archive, const QDateTime& made)
{
    // The source file is written beside the archive and removed afterwards, so the archive's
    // folder has to exist and ends up holding the archive alone. The content is plain text: such
    // an archive can be listed with its time but does not hold a usable database, which the
    // restore test uses on purpose.
    const fs::path source = archive.parent_path() / "source.mem";
    writeBytes(source, "stand-in database");
    ArchiveWriter writer;
    ASSERT_TRUE(writer.write(source, "Pelorin.mem", made.toSecsSinceEpoch(), archive).ok());
    fs::remove(source);
}

TEST_F(BackupFormTest, ShowsWhenTheNewestAutomaticArchiveWasMade)
{
    // Builds a new window for each reading, so the label reflects the files and settings present
    // at that moment and not those of an earlier window.
    const auto shown = [this] {
        TBackupForm form(db, nullptr);
        return child<QLabel>(&form, "lastAutoBackup")->text();
    };
    EXPECT_EQ(shown(), QStringLiteral("上次自動備份: 尚未執行"))
        << "a new database has no automatic backup yet";

    // By the time inside: the older backup written to disk later does not win.
    writeArchiveMadeAt(folder() / "Pelorin1.mbf", QDateTime(QDate(2024, 3, 5), QTime(14, 30)));
    // Written after Pelorin1.mbf, but the time stored inside is about two months earlier. Going by
    // the file's own time would pick this one; the expected label shows that the stored time
    // decides.
    writeArchiveMadeAt(folder() / "Pelorin0.mbf", QDateTime(QDate(2023, 12, 31), QTime(23, 59)));
    EXPECT_EQ(shown(), QStringLiteral("上次自動備份: 2024/03/05 14:30"));

    // Outside the rotation of 7, or named by hand: not an automatic backup.
    writeArchiveMadeAt(folder() / "Pelorin7.mbf", QDateTime(QDate(2025, 1, 1), QTime(8, 0)));
    // Both extra archives carry a later time than Pelorin1.mbf and would win if they counted. With
    // 7 archives in rotation the names run from Pelorin0 to Pelorin6, so Pelorin7 is just outside,
    // and "mine" has no rotation name at all.
    writeArchiveMadeAt(folder() / "mine.mbf", QDateTime(QDate(2025, 1, 1), QTime(8, 0)));
    EXPECT_EQ(shown(), QStringLiteral("上次自動備份: 2024/03/05 14:30"));

    // With a location ticked, the runs write there and no longer beside the database.
    fs::create_directories(folder() / "usb");
    // Older than the archives beside the database, so the label can change to this time only if
    // those are no longer looked at.
    writeArchiveMadeAt(folder() / "usb" / "Pelorin2.mbf", QDateTime(QDate(2022, 6, 1), QTime(9, 5)));
    {
        // The cursor lives in its own block and is gone, with the change committed, before the
        // next window reads the record.
        orvelCursor<BackupRecord> c(db, CursorType::forUpdate);
        ASSERT_EQ(c.select(), 1u);
        c->backupPath = true;
        c->path = (folder() / "usb").string();
        c.update();
        db.commit();
    }
    EXPECT_EQ(shown(), QStringLiteral("上次自動備份: 2022/06/01 09:05"));
}

TEST_F(BackupFormTest, SaysWhenTheAutomaticBackupsRunNextAsTheTicksChange)
{
    const DateTime now = QDateTime(QDate(2024, 3, 10), QTime(15, 30)).toSecsSinceEpoch();
    // A fixed clock in the middle of an afternoon, handed to the window in place of the real one.
    // "Today" and "tomorrow" in the labels then don't depend on when the test runs, nor on
    // midnight passing during it.
    const auto clock = [now] { return now; };
    {
        // A new database's record carries today: its first daily backup is tomorrow's.
        TBackupForm form(db, nullptr, clock);
        auto* next = child<QLabel>(&form, "nextAutoBackup");
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->text(), QStringLiteral("每日備份: 明天第一次啟動時"));
        // The label follows the boxes at once, without saving. The two kinds of backup are listed
        // daily first and joined by a comma; with one unticked its part disappears, and with
        // neither a separate text says that there will be no automatic backup.
        child<QCheckBox>(&form, "everytime")->setChecked(true);
        EXPECT_EQ(next->text(), QStringLiteral("每日備份: 明天第一次啟動時, 每次離開: 每次關閉程式時"));
        child<QCheckBox>(&form, "everyday")->setChecked(false);
        EXPECT_EQ(next->text(), QStringLiteral("每次離開: 每次關閉程式時"));
        child<QCheckBox>(&form, "everytime")->setChecked(false);
        EXPECT_EQ(next->text(), QStringLiteral("不會自動備份"));
        // Beside the fixed controls, not over them.
        const QRect label = next->geometry();
        EXPECT_TRUE(form.rect().contains(label));
        EXPECT_FALSE(label.intersects(child<QWidget>(&form, "GroupBox4")->geometry()));
        EXPECT_FALSE(label.intersects(child<QWidget>(&form, "ProgressBar1")->geometry()));
        EXPECT_FALSE(label.intersects(child<QWidget>(&form, "lastAutoBackup")->geometry()));
    }
    {
        orvelCursor<BackupRecord> c(db, CursorType::forUpdate);
        ASSERT_EQ(c.select(), 1u);
        // Midnight of the day before the fixed clock's day, so the daily backup is due again. The
        // window above was destroyed without being closed by the user, so its unticked boxes were
        // not stored: the label expected below still speaks of the daily backup.
        c->lastBackupDate = QDateTime(QDate(2024, 3, 9), QTime(0, 0)).toSecsSinceEpoch();
        c.update();
        db.commit();
    }
    // Yesterday's backup: the next start today makes the daily one.
    TBackupForm form(db, nullptr, clock);
    auto* next = child<QLabel>(&form, "nextAutoBackup");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->text(), QStringLiteral("每日備份: 今天下次啟動時"));
}

TEST_F(BackupFormTest, HelpOpensThePagesBesideTheDatabaseOrElseTheBuiltInTopicOnBackups)
{
    std::vector<int> topics;
    // The viewer and the opener are replaced for the whole program by functions that refer to this
    // test's locals. Both previous ones are put back at the end, after the window's block has
    // closed, so no window is left that could call them.
    const HelpViewer previousViewer = setHelpViewer([&topics](int topic) { topics.push_back(topic); });
    QStringList opened;
    const DesktopOpener previousOpener =
        setDesktopOpener([&opened](const QString& path) { opened.append(path); });
    {
        TBackupForm form(db, nullptr);
        form.show();
        form.activateWindow();
        ASSERT_TRUE(makeActiveWindow(&form)); // F1 is the window's shortcut
        QTest::keyClick(&form, Qt::Key_F1);
        EXPECT_EQ(topics, std::vector<int> { kBackupHelpTopic }) << "no page is installed: the built-in help";
        EXPECT_TRUE(opened.isEmpty());

        // The page is created while the window is already open, and the button finds it. The
        // search is thus made at the time of the request, not when the window is built.
        fs::create_directories(folder() / "help");
        writeBytes(folder() / "help" / "BackupForm.htm", "<html></html>");
        QTest::mouseClick(child<QPushButton>(&form, "helpButton"), Qt::LeftButton);
        EXPECT_EQ(opened,
                  QStringList { QString::fromStdString((folder() / "help" / "BackupForm.htm").string()) });
        // Still the one topic from the F1 press above: with a page there to open, the built-in
        // help is not shown as well.
        EXPECT_EQ(topics.size(), 1u);
        form.hide();
    }
    setDesktopOpener(previousOpener);
    setHelpViewer(previousViewer);
}

// One set of installed pages and the way help is asked for, with the pages expected to open.
struct HelpPagesCase {
    const char* name;
    std::vector<const char*> present; // beside the database
    bool byKey; // F1, or else the button
    std::vector<const char*> opened; // in this order; none: the built-in topic
};

class BackupFormHelpPages : public BackupFormTest, public ::testing::WithParamInterface<HelpPagesCase> { };

TEST_P(BackupFormHelpPages, OpensItsOwnPagesInOrderOrElseTheTopicOnBackups)
{
    const HelpPagesCase& c = GetParam();
    // Pages of other windows beside the database are not the backup window's.
    for (const char* other : { "help/index.htm", "help/AnalysisForm.htm", "server_help/index.htm" }) {
        // The entries contain a subfolder, such as "server_help/index.htm", so the parent is
        // created first; writing the file would fail without it. Creating a folder that exists
        // already is no error.
        fs::create_directories((folder() / other).parent_path());
        writeBytes(folder() / other, "<html></html>");
    }
    for (const char* page : c.present) {
        fs::create_directories((folder() / page).parent_path());
        writeBytes(folder() / page, "<html></html>");
    }
    std::vector<int> topics;
    const HelpViewer previousViewer = setHelpViewer([&topics](int topic) { topics.push_back(topic); });
    QStringList opened;
    const DesktopOpener previousOpener =
        setDesktopOpener([&opened](const QString& path) { opened.append(path); });
    {
        TBackupForm form(db, nullptr);
        form.show();
        if (c.byKey) {
            form.activateWindow();
            ASSERT_TRUE(makeActiveWindow(&form)); // F1 is the window's shortcut
            // Sent to an edit line and not to the window itself, as when the user is typing a
            // folder: the shortcut has to work wherever the focus is inside the window.
            QTest::keyClick(child<QLineEdit>(&form, "path"), Qt::Key_F1);
        } else {
            QTest::mouseClick(child<QPushButton>(&form, "helpButton"), Qt::LeftButton);
        }
        form.hide();
    }
    setDesktopOpener(previousOpener);
    setHelpViewer(previousViewer);
    QStringList expected;
    for (const char* page : c.opened)
        expected.append(QString::fromStdString((folder() / page).string()));
    // The lists are joined into one text, so a failure prints the whole order and not just the
    // first differing element.
    EXPECT_EQ(opened.join(QStringLiteral(" | ")).toStdString(),
              expected.join(QStringLiteral(" | ")).toStdString());
    // Pages and topic exclude each other: the topic is shown exactly once when no page of the
    // window's own exists, and not at all otherwise.
    EXPECT_EQ(topics, c.opened.empty() ? std::vector<int> { kBackupHelpTopic } : std::vector<int> {});
}

// The case with three pages creates them in the reverse of the order in which they must open, so a
// search that merely followed the order of creation would fail it.
INSTANTIATE_TEST_SUITE_P(
    Pages, BackupFormHelpPages,
    ::testing::Values(
        HelpPagesCase { "NoneByKey", {}, true, {} },
        HelpPagesCase { "InstallOnlyByKey", { "help/install.htm" }, true, { "help/install.htm" } },
        HelpPagesCase {
            "ServerOnlyByButton", { "server_help/backup.htm" }, false, { "server_help/backup.htm" } },
        HelpPagesCase { "AllThreeInTheirOrder",
                        { "server_help/backup.htm", "help/install.htm", "help/BackupForm.htm" },
                        true,
                        { "help/BackupForm.htm", "help/install.htm", "server_help/backup.htm" } }),
    [](const ::testing::TestParamInfo<HelpPagesCase>& info) { return std::string(info.param.name); });

// Two backup locations as the user leaves them, and the message that keeps the window open, if
// there is one.
struct CloseCase {
    const char* name;
    bool tick1;
    const char* path1; // relative to the test folder; "" stays empty
    bool tick2;
    const char* path2;
    const char* message; // nullptr: closes and stores
};

class BackupFormClose : public BackupFormTest, public ::testing::WithParamInterface<CloseCase> { };

TEST_P(BackupFormClose, ChecksTheTickedFoldersBeforeStoring)
{
    const CloseCase& c = GetParam();
    // "one" and "One" are two folders where file names are case-sensitive, which the case with the
    // other spelling relies on.
    for (const char* dir : { "one", "two", "One" })
        fs::create_directory(folder() / dir);
    // An empty entry must stay empty: appending "" to the test folder would give the folder
    // itself, which exists, and the check for an empty line would no longer be tested.
    auto full = [this](const char* p) {
        return *p ? QString::fromStdString((folder() / p).string()) : QString();
    };
    TBackupForm form(db, nullptr);
    form.show();
    child<QCheckBox>(&form, "backupPath")->setChecked(c.tick1);
    child<QLineEdit>(&form, "path")->setText(full(c.path1));
    child<QCheckBox>(&form, "backupPath2")->setChecked(c.tick2);
    // Blanks around an unticked folder are trimmed when stored.
    child<QLineEdit>(&form, "path2")->setText(full(c.path2) + (c.tick2 ? QString() : QStringLiteral("  ")));
    // This value and the tick below differ from the defaults of 7 and unticked, so afterwards the
    // record tells whether the window stored its settings or left them alone.
    child<QSpinBox>(&form, "totalBackup")->setValue(12);
    child<QCheckBox>(&form, "everytime")->setChecked(true);
    // Queued before the key is sent, because a modal dialog keeps QTest::keyClick() from returning
    // until it has been answered. Where no message is expected nothing is queued.
    if (c.message)
        answerModalChain({ pressKey(Qt::Key_Escape, &messages) });
    QTest::keyClick(&form, Qt::Key_Escape);
    if (c.message) {
        // A refused close leaves the window up for the user to correct the folder, and stores none
        // of the settings, not even the valid ones such as the count of 12.
        EXPECT_TRUE(form.isVisible());
        ASSERT_EQ(messages.size(), 1);
        // Compared at its end, because a message that names the folder starts with the test's
        // temporary path, which differs from run to run.
        EXPECT_TRUE(messages[0].endsWith(QString::fromUtf8(c.message))) << messages[0].toStdString();
        EXPECT_EQ(stored().totalBackup, 7) << "nothing stored";
        return;
    }
    EXPECT_FALSE(form.isVisible());
    const BackupRecord r = stored();
    EXPECT_EQ(r.totalBackup, 12);
    EXPECT_TRUE(r.everytime);
    EXPECT_EQ(r.backupPath, c.tick1);
    EXPECT_EQ(r.backupPath2, c.tick2);
    // For an unticked second folder the line held the path and two blanks, while the stored path
    // has none. In the ticked cases no blanks were typed, so there this checks just that the path
    // arrives unchanged.
    EXPECT_EQ(QString::fromStdString(r.path2), full(c.path2)) << "blanks trimmed";
}

// Folders are checked when ticked: "gone" is refused with a tick and stored as typed without one.
// Two ticked locations may not be the same folder, but the comparison respects case, so "one" and
// "One" pass as different.
INSTANTIATE_TEST_SUITE_P(
    Settings, BackupFormClose,
    ::testing::Values(CloseCase { "TickedEmptyFolder", true, "", false, "", "資料夾不存在." },
                      CloseCase { "TickedMissingSecond", false, "", true, "gone", "gone資料夾不存在." },
                      CloseCase { "SameFolderTwice", true, "one", true, "one", "兩個備份位置不能相同." },
                      CloseCase { "SameFolderOtherCase", true, "one", true, "One", nullptr },
                      CloseCase { "UntickedMissingIsStored", false, "gone", false, "gone", nullptr },
                      CloseCase { "TwoFolders", true, "one", true, "two", nullptr }),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

TEST_F(BackupFormTest, ManualBackupAsksBeforeReplacingAndRestoresIntoAFreshFolder)
{
    TBackupForm form(db, nullptr);
    form.show();
    const fs::path archive = folder() / "mine.mbf";
    writeBytes(archive, "older archive");

    // The answers are used in the order in which the dialogs come: first the file dialog, then the
    // question whether to replace the existing archive. A "no" has to leave the old file's bytes
    // as they were.
    answerModalChain({ choosePath(archive), pressKey(Qt::Key_N, &messages) });
    QTest::mouseClick(child<QPushButton>(&form, "backup"), Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], QString::fromStdString(archive.string()) + QStringLiteral("已存在, 取代它嗎?"));
    EXPECT_EQ(readBytes(archive), "older archive");

    answerModalChain(
        { choosePath(archive), pressKey(Qt::Key_Y, &messages), pressKey(Qt::Key_Return, &messages) });
    QTest::mouseClick(child<QPushButton>(&form, "backup"), Qt::LeftButton);
    // The list was not cleared between the two attempts: index 0 is the refused question, 1 the
    // same question answered with yes, and 2 the report that the backup is done.
    ASSERT_EQ(messages.size(), 3);
    EXPECT_EQ(messages[2], QStringLiteral("備份完成."));
    EXPECT_FALSE(child<QProgressBar>(&form, "ProgressBar1")->isVisible());

    ArchiveReader reader;
    fs::create_directory(folder() / "fresh");
    // Restored into a folder without a database, to show that the archive alone is enough to get
    // all 300 bets back.
    ASSERT_TRUE(restoreDatabase(reader, archive, folder() / "fresh" / "Pelorin.mem").ok());
    EXPECT_EQ(betsOf(folder() / "fresh" / "Pelorin.mem"), someBets(300, 1));
}

// While it lives, closes every dialog that shows, unanswered, and records
// its object name, marked when the busy pointer was up over it; counts the
// shows of the window's progress bar. A dialog that should not come then
// fails the test at once instead of hanging it on a modal nobody answers.
class DialogWatch : public QObject {
public:
    explicit DialogWatch(QWidget* progressBar)
        : m_bar(progressBar)
    {
        // A filter on the application object sees the events of the objects in the main thread, so
        // dialogs are caught without knowing in advance which ones will be created.
        qApp->installEventFilter(this);
    }
    ~DialogWatch() override { qApp->removeEventFilter(this); }

    std::vector<std::string> dialogs;
    int barShown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        // Counting the Show events also catches a bar that is shown and hidden again during one
        // click; asking isVisible() afterwards would miss it.
        if (watched == m_bar) {
            ++barShown;
        } else if (auto* dialog = qobject_cast<QDialog*>(watched)) {
            // Null when no override pointer is set, which is the ordinary state; the shape may be
            // read only after that check.
            const QCursor* pointer = QGuiApplication::overrideCursor();
            const bool busy = pointer && pointer->shape() == Qt::WaitCursor;
            dialogs.push_back(dialog->objectName().toStdString() + (busy ? " under the busy pointer" : ""));
            // The dialog is still in the middle of being shown, so the rejection waits for the
            // event loop. Naming the dialog as the timer's context drops the call if it is
            // destroyed before then.
            QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
        }
        // The filter merely watches. Returning true would swallow the event and change the
        // behaviour being observed.
        return false;
    }

private:
    QWidget* m_bar;
};

// Names in one folder, without its subfolders' contents. A set makes two listings comparable
// although the directory is read in no fixed order.
std::set<std::string> namesIn(const fs::path& where)
{
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(where))
        out.insert(e.path().filename().string());
    return out;
}

TEST_F(BackupFormTest, CancellingTheSaveDialogWritesNothingAndShowsNoBusyPointer)
{
    TBackupForm form(db, nullptr);
    form.show();
    // Listed after the window has opened, so anything that opening it creates belongs to the
    // starting state and just the cancelled backup is measured.
    const std::set<std::string> before = namesIn(folder());
    {
        DialogWatch watch(child<QProgressBar>(&form, "ProgressBar1"));
        QTest::mouseClick(child<QPushButton>(&form, "backup"), Qt::LeftButton);
        EXPECT_EQ(watch.dialogs, std::vector<std::string> { "SaveDialog1" })
            << "the save dialog alone, under the ordinary pointer";
        EXPECT_EQ(watch.barShown, 0) << "a backup ran";
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the busy pointer stayed up";
    EXPECT_EQ(namesIn(folder()), before) << "a file was written";
    EXPECT_FALSE(db.inTransaction()) << "the database was locked for a backup";
    EXPECT_TRUE(form.isEnabled());
}

TEST_F(BackupFormTest, TheFileDialogsOfferArchivesUnderTheDatabasesName)
{
    TBackupForm form(db, nullptr);
    form.show();
    struct Seen {
        std::string name, title, fileName, suffix, filters;
        QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    };
    // Makes an answer that copies the dialog's settings into `seen` and then cancels, so neither a
    // backup nor a restore starts. `seen` is held by reference and must live until the click has
    // returned.
    const auto look = [](Seen& seen) {
        return [&seen](QWidget* dialog) {
            auto* files = qobject_cast<QFileDialog*>(dialog);
            ASSERT_NE(files, nullptr);
            seen = { files->objectName().toStdString(),
                     files->windowTitle().toStdString(),
                     child<QLineEdit>(files, "fileNameEdit")->text().toStdString(),
                     files->defaultSuffix().toStdString(),
                     files->nameFilters().join(QStringLiteral(" | ")).toStdString(),
                     files->acceptMode() };
            files->reject();
        };
    };
    Seen save, open;
    answerModalChain({ look(save) });
    QTest::mouseClick(child<QPushButton>(&form, "backup"), Qt::LeftButton);
    answerModalChain({ look(open) });
    QTest::mouseClick(child<QPushButton>(&form, "restore"), Qt::LeftButton);

    EXPECT_EQ(save.name, "SaveDialog1");
    EXPECT_EQ(save.title, "請輸入備份檔案");
    EXPECT_EQ(save.mode, QFileDialog::AcceptSave);
    EXPECT_EQ(open.name, "OpenDialog1");
    EXPECT_EQ(open.mode, QFileDialog::AcceptOpen);
    for (const Seen& seen : { save, open }) {
        EXPECT_EQ(seen.filters, "備份檔案 (*.mbf)") << seen.name;
        EXPECT_EQ(seen.suffix, "mbf") << seen.name;
        // The suggested name comes without an ending; the default suffix checked above supplies it
        // when the user accepts.
        EXPECT_EQ(seen.fileName, "Pelorin") << seen.name;
    }
    // Cancelling the restore's file dialog has to leave the program running, so no exit may have
    // been recorded.
    EXPECT_TRUE(exitCodes.empty());
}

// The locations typed into the window, and the folder in which each file dialog should then open.
struct StartFolderCase {
    const char* name;
    bool tick1;
    const char* path1; // typed into 備份位置一, relative to the test folder; "" stays empty
    const char* path2;
    const char* save; // where the save dialog opens; nullptr: where the user left it
    const char* open; // where the open dialog opens; "" the database folder
};

class BackupFormStartFolder : public BackupFormTest,
                              public ::testing::WithParamInterface<StartFolderCase> { };

TEST_P(BackupFormStartFolder, TheDialogsOpenInTheLocationShown)
{
    const StartFolderCase& c = GetParam();
    for (const char* dir : { "one", "two", "elsewhere" })
        fs::create_directory(folder() / dir);
    // The folder's full path, with the blanks typed around it kept.
    auto typed = [this](const std::string& p) {
        // Puts the test folder in front of the name but keeps the blanks outside it. For "  one "
        // the first letter is at 2 and the last at 4, so the result is two blanks, the full path
        // of "one", and one blank. A text that is empty or all blanks has no first letter and is
        // returned as it is.
        const auto first = p.find_first_not_of(' ');
        if (first == std::string::npos)
            return QString::fromStdString(p);
        const auto last = p.find_last_not_of(' ');
        return QString::fromStdString(p.substr(0, first)
                                      + (folder() / p.substr(first, last - first + 1)).string()
                                      + p.substr(last + 1));
    };
    TBackupForm form(db, nullptr);
    form.show();
    child<QCheckBox>(&form, "backupPath")->setChecked(c.tick1);
    child<QLineEdit>(&form, "path")->setText(typed(c.path1));
    child<QLineEdit>(&form, "path2")->setText(typed(c.path2));

    // Temporary folders are often reached through symbolic links, so the same folder can have two
    // spellings. Both sides are resolved before they are compared.
    auto canonical = [](const QString& path) { return QDir(path).canonicalPath(); };
    QString saveFolder, openFolder;
    // The user first looks elsewhere and cancels; the second time shows
    // whether the window moves the dialog.
    answerModalChain({ [this](QWidget* dialog) {
        auto* files = static_cast<QFileDialog*>(dialog);
        // Stands for a user who browsed somewhere else. If the window sets the folder each time,
        // the second dialog is back at the location typed in; if it has none to set, the dialog is
        // still here.
        files->setDirectory(QString::fromStdString((folder() / "elsewhere").string()));
        files->reject();
    } });
    QTest::mouseClick(child<QPushButton>(&form, "backup"), Qt::LeftButton);
    answerModalChain({ [&](QWidget* dialog) {
        saveFolder = canonical(static_cast<QFileDialog*>(dialog)->directory().absolutePath());
        static_cast<QFileDialog*>(dialog)->reject();
    } });
    QTest::mouseClick(child<QPushButton>(&form, "backup"), Qt::LeftButton);
    answerModalChain({ [&](QWidget* dialog) {
        openFolder = canonical(static_cast<QFileDialog*>(dialog)->directory().absolutePath());
        static_cast<QFileDialog*>(dialog)->reject();
    } });
    QTest::mouseClick(child<QPushButton>(&form, "restore"), Qt::LeftButton);

    const auto expected = [this, &canonical](const char* p) {
        return canonical(QString::fromStdString((folder() / p).string()));
    };
    // A null `save` stands for "elsewhere", the folder the first dialog was left in. For the open
    // dialog an empty entry gives the test folder itself, where the database is.
    EXPECT_EQ(saveFolder.toStdString(), expected(c.save ? c.save : "elsewhere").toStdString());
    EXPECT_EQ(openFolder.toStdString(), expected(c.open).toStdString());
}

// An unticked first folder gives way to the second, whose own tick this test does not set. With
// the second line empty the unticked first one is still not used, so the save dialog stays where
// the user left it and the open dialog starts beside the database.
INSTANTIATE_TEST_SUITE_P(
    Locations, BackupFormStartFolder,
    ::testing::Values(StartFolderCase { "FirstTicked", true, "one", "two", "one", "one" },
                      StartFolderCase { "FirstUntickedGivesWayToTheSecond", false, "one", "two", "two",
                                        "two" },
                      StartFolderCase { "BlanksAroundTheFolder", true, "  one ", "", "one", "one" },
                      StartFolderCase { "NoneTyped", false, "one", "", nullptr, "" },
                      StartFolderCase { "NoneAtAll", false, "", "", nullptr, "" }),
    [](const ::testing::TestParamInfo<StartFolderCase>& info) { return std::string(info.param.name); });

// One folder button with the line it fills and the line it must leave alone.
struct FolderButtonCase {
    const char* name;
    const char* button;
    const char* edit;
    const char* other;
    Qt::Key answer; // to the folder chooser
};

class BackupFormFolderButton : public BackupFormTest,
                               public ::testing::WithParamInterface<FolderButtonCase> { };

TEST_P(BackupFormFolderButton, PutsTheChosenFolderIntoItsOwnLineOnly)
{
    const FolderButtonCase& c = GetParam();
    const fs::path chosen = folder() / "chosen";
    fs::create_directory(chosen);
    TBackupForm form(db, nullptr);
    form.show();
    // Both lines start with texts that are not the chosen folder, so a value written to the wrong
    // line, or written despite a cancel, shows up in the checks below.
    child<QLineEdit>(&form, c.edit)->setText(QStringLiteral("typed"));
    child<QLineEdit>(&form, c.other)->setText(QStringLiteral("other"));
    QString chooser;
    // The folder is selected in the chooser in the cancelled cases too. Escape must therefore
    // discard a real selection, not just close a chooser in which nothing was picked. F4 is the
    // key that accepts.
    answerModalChain({ [&](QWidget* dialog) {
        chooser = dialog->metaObject()->className();
        if (auto* folders = qobject_cast<TFolderSelectForm*>(dialog))
            folders->showFolder(QString::fromStdString(chosen.string()));
        QTest::keyClick(dialog, c.answer);
    } });
    QTest::mouseClick(child<QToolButton>(&form, c.button), Qt::LeftButton);
    EXPECT_EQ(chooser.toStdString(), "TFolderSelectForm");
    EXPECT_EQ(child<QLineEdit>(&form, c.edit)->text().toStdString(),
              c.answer == Qt::Key_F4 ? chosen.string() : "typed");
    EXPECT_EQ(child<QLineEdit>(&form, c.other)->text().toStdString(), "other");
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, BackupFormFolderButton,
    ::testing::Values(FolderButtonCase { "FirstChosen", "pathButton", "path", "path2", Qt::Key_F4 },
                      FolderButtonCase { "FirstCancelled", "pathButton", "path", "path2", Qt::Key_Escape },
                      FolderButtonCase { "SecondChosen", "path2Button", "path2", "path", Qt::Key_F4 },
                      FolderButtonCase { "SecondCancelled", "path2Button", "path2", "path", Qt::Key_Escape }),
    [](const ::testing::TestParamInfo<FolderButtonCase>& info) { return std::string(info.param.name); });

TEST_F(BackupFormTest, RestoreReplacesTheDatabaseAndEndsTheProgram)
{
    const fs::path archive = folder() / "saved.mbf";
    makeArchive(archive);
    BetTable(db).append(someBets(5, 2)); // after the backup: undone by the restore
    db.commit();
    TBackupForm form(db, nullptr);
    form.show();
    answerModalChain(
        { choosePath(archive), pressKey(Qt::Key_Y, &messages), pressKey(Qt::Key_Return, &messages) });
    QTest::mouseClick(child<QPushButton>(&form, "restore"), Qt::LeftButton);
    ASSERT_EQ(messages.size(), 2);
    // The middle of the question is the time of the backup, which is the time of this run, so the
    // beginning and the end are compared without it. The test after this one uses a fixed time and
    // compares the whole text.
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("備份檔 saved.mbf 是 "))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].endsWith(
        QStringLiteral("的備份, 有 300 注及 0 期過往開獎號碼. 修復會取代現有的資料庫, 確定嗎?")))
        << messages[0].toStdString();
    EXPECT_EQ(messages[1], QStringLiteral("修復完成. 請重新執行程式."));
    // Exactly one exit, with code 0. The recording function returns, so the database can be
    // examined afterwards: closed, its file replaced, and with 300 bets, since the 5 added after
    // the backup are gone.
    EXPECT_EQ(exitCodes, std::vector<int> { 0 });
    EXPECT_FALSE(db.isOpen());
    EXPECT_EQ(betsOf(databaseFile()), someBets(300, 1));
    EXPECT_FALSE(fs::exists(restoringCopyPath(databaseFile())));
}

// The question names what the archive holds, read back and checked before
// it is asked; an archive that does not read back is refused before any
// question. Either way, until a yes the database stays open and unchanged
// and nothing is left beside it.
TEST_F(BackupFormTest, TheRestoreQuestionNamesWhenTheArchiveWasMadeAndWhatItHolds)
{
    storeManyDraws(db, 2543);
    const fs::path source = folder() / "source.mem";
    // Copied from the open database and archived by hand, because this way the archive's time can
    // be chosen; makeArchive() offers no such choice.
    fs::copy_file(databaseFile(), source);
    ASSERT_TRUE(ArchiveWriter()
                    .write(source, "Pelorin.mem",
                           QDateTime(QDate(2024, 3, 5), QTime(14, 30)).toSecsSinceEpoch(),
                           folder() / "march.mbf")
                    .ok());
    fs::remove(source);
    // A well-formed archive whose entry is no database. It has to be refused just like the file
    // that is no archive, so the check must go further than unpacking.
    writeArchiveMadeAt(folder() / "standin.mbf", QDateTime(QDate(2024, 3, 5), QTime(14, 30)));
    writeBytes(folder() / "junk.mbf", "not an archive");
    const std::pair<const char*, QString> cases[] = {
        { "march.mbf",
          QStringLiteral("備份檔 march.mbf 是 2024/03/05 14:30 的備份, 有 300 注及 2,543 期過往開獎號碼. "
                         "修復會取代現有的資料庫, 確定嗎?") },
        { "standin.mbf",
          QStringLiteral("修復失敗. 備份檔 standin.mbf 已損壞或不完整, 無法使用. 現有的資料庫沒有改變.") },
        { "junk.mbf",
          QStringLiteral("修復失敗. 備份檔 junk.mbf 已損壞或不完整, 無法使用. 現有的資料庫沒有改變.") },
    };
    AutoBackup(db, &currentDateTime).loadOrCreate(); // the settings record each window would make
    // Brings the open database to 305 bets, so it can't be confused with the 300 that the archive
    // would restore.
    BetTable(db).append(someBets(5, 2));
    db.commit();
    // Taken once for the three cases, which also shows that none of them leaves a change behind
    // for the next.
    const std::string before = readBytes(databaseFile());
    for (const auto& [file, question] : cases) {
        messages.clear();
        TBackupForm form(db, nullptr);
        form.show();
        // One key serves both outcomes: it says no to the question about the sound archive and
        // dismisses the report about the other two.
        answerModalChain({ choosePath(folder() / file), pressKey(Qt::Key_N, &messages) });
        QTest::mouseClick(child<QPushButton>(&form, "restore"), Qt::LeftButton);
        EXPECT_EQ(messages.join(QStringLiteral(" | ")).toStdString(), question.toStdString()) << file;
        EXPECT_TRUE(exitCodes.empty()) << file;
        EXPECT_TRUE(db.isOpen()) << file;
        // Compared inside EXPECT_TRUE so that a failure prints the message and not two whole
        // database files.
        EXPECT_TRUE(readBytes(databaseFile()) == before) << file;
        EXPECT_FALSE(fs::exists(restoringCopyPath(databaseFile()))) << file;
        EXPECT_EQ(BetTable(db).count(), 305u) << file << ": the open database still works";
    }
}

TEST_F(BackupFormTest, SplitArchiveRestoreAsksForEachVolume)
{
    const fs::path archive = folder() / "split.mbf";
    makeArchive(archive, kSmallestVolume);
    ASSERT_TRUE(fs::exists(folder() / "split.002"));
    int volumes = 1;
    // Counts the volumes on disk, since their number depends on how well the data compresses. The
    // archive's own file is volume 1, so the search starts at 2 and stops at the first gap.
    while (fs::exists(volumePath(archive, volumes + 1)))
        ++volumes;
    TBackupForm form(db, nullptr);
    form.show();
    // The volumes are read before the question, which names what they hold.
    std::vector<std::function<void(QWidget*)>> answers { choosePath(archive) };
    for (int v = 2; v <= volumes; ++v)
        answers.push_back(pressKey(Qt::Key_F4, &messages));
    answers.push_back(pressKey(Qt::Key_Y, &messages));
    answers.push_back(pressKey(Qt::Key_Return, &messages));
    answerModalChain(answers);
    QTest::mouseClick(child<QPushButton>(&form, "restore"), Qt::LeftButton);
    // One prompt for each volume from the second on, then the question and the final report. With
    // 3 volumes that is 2 + 1 + 1 = 4 messages: indexes 0 and 1 are prompts, index 2, or volumes -
    // 1, is the question, and 3 is the report.
    ASSERT_EQ(messages.size(), volumes + 1);
    EXPECT_EQ(messages[0], QStringLiteral("請輸入磁碟片#2"));
    EXPECT_TRUE(messages[volumes - 1].contains(QStringLiteral("有 300 注及 0 期過往開獎號碼")))
        << messages[volumes - 1].toStdString();
    EXPECT_EQ(messages.back(), QStringLiteral("修復完成. 請重新執行程式."));
    EXPECT_TRUE(fs::exists(folder() / "split.002")) << "no volume deleted";
    EXPECT_EQ(betsOf(databaseFile()), someBets(300, 1));
}

TEST_F(BackupFormTest, TheFolderStaysLockedWhileTheRestoreReplacesTheFileAndAfterwards)
{
    const fs::path archive = folder() / "split.mbf";
    makeArchive(archive, kSmallestVolume);
    int volumes = 1;
    while (fs::exists(volumePath(archive, volumes + 1)))
        ++volumes;
    ASSERT_GE(volumes, 2);
    TBackupForm form(db, nullptr);
    form.show();
    // Told that the restore is done, the window has closed the database
    // and replaced its file, and the process has not ended yet: the moment
    // a second copy would open the restored file under it.
    bool lockTaken = true;
    // Both results start with the value that fails the test. Should the last dialog not come, the
    // checks at the end can't pass by default.
    OpenFailureKind secondCopy = OpenFailureKind::None;
    std::vector<std::function<void(QWidget*)>> answers { choosePath(archive) };
    for (int v = 2; v <= volumes; ++v)
        answers.push_back(pressKey(Qt::Key_F4, &messages));
    answers.push_back(pressKey(Qt::Key_Y, &messages));
    // The probes run from inside the dialog's answer, while the restore is still on the stack.
    // Only then does the helper record the text and press Return, so that the window can finish.
    answers.push_back([&](QWidget* dialog) {
        EXPECT_FALSE(db.isOpen());
        lockTaken = lockTakenByAnotherDescription(folder());
        secondCopy = openInAChildProcess();
        pressKey(Qt::Key_Return, &messages)(dialog);
    });
    answerModalChain(answers);
    QTest::mouseClick(child<QPushButton>(&form, "restore"), Qt::LeftButton);
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.back(), QStringLiteral("修復完成. 請重新執行程式."));
    EXPECT_FALSE(lockTaken) << "another open file description took the lock during the restore";
    EXPECT_EQ(secondCopy, OpenFailureKind::InUse) << "a second copy was not refused during the restore";
    // Until the process ends (here: the database object goes).
    EXPECT_FALSE(lockTakenByAnotherDescription(folder()));
    // The database is closed by now, yet its object still holds the folder's lock; releasing it on
    // close would let a second copy in before this process has ended.
    EXPECT_EQ(openInAChildProcess(), OpenFailureKind::InUse);
}

// A symlink planted at the name of a file the program writes: the backup,
// the restore or the rescue refuses with a reason, nothing is written
// through the link, and no final name becomes a link.
struct PlantedLink {
    const char* name;
    const char* linkName;
    // Runs the operation with the link in place, answering its dialogs into
    // `messages`.
    std::function<void(BackupFormTest& test, QStringList& messages)> run;
    // The name that the finished file would get. The checks make sure that the link was not
    // renamed into its place.
    const char* finalName;
};

// The cases below are plain lambdas, not members of the fixture, so the protected helpers they
// need are made public here, along with access to the database.
class BackupFormPlantedLink : public BackupFormTest, public ::testing::WithParamInterface<PlantedLink> {
public:
    using BackupFormTest::databaseFile;
    using BackupFormTest::makeArchive;
    using BackupFormTest::makeBackupsDue;
    orvelDatabase& database() { return db; }
};

TEST_P(BackupFormPlantedLink, IsRefusedWithAReasonAndNothingIsWrittenThroughIt)
{
    const PlantedLink& c = GetParam();
    OutsideFile outside;
    const fs::path link = folder() / c.linkName;
    // Planted before the operation runs, at the name where it would create its temporary file. An
    // ordinary open for writing would follow the link and overwrite the outside file.
    fs::create_symlink(outside.path(), link);

    c.run(*this, messages);

    EXPECT_TRUE(outside.untouched()) << "written through the link";
    EXPECT_TRUE(fs::is_symlink(link)) << "the link is the user's to remove";
    // Also holds when the final file doesn't exist, as in the automatic backup, which must stop
    // before any archive appears.
    EXPECT_FALSE(fs::is_symlink(folder() / c.finalName));
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.back().contains(QStringLiteral("%1 是符號連結").arg(QString::fromUtf8(c.linkName))))
        << messages.back().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Names, BackupFormPlantedLink,
    ::testing::Values(
        PlantedLink { "AutomaticBackup", "Pelorin0.mbf.partial",
                      [](BackupFormTest& t, QStringList& messages) {
                          // Through the main window, as the daily backup runs.
                          auto& test = static_cast<BackupFormPlantedLink&>(t);
                          // Makes the daily backup due, so that showing the main window is enough
                          // to start it and run into the link.
                          test.makeBackupsDue();
                          test.database().close();
                          orvelDatabase programDb;
                          TMarkSixForm window(programDb);
                          answerModalChain({ pressKey(Qt::Key_Return, &messages) });
                          window.show();
                          EXPECT_EQ(messages.size(), 1);
                          EXPECT_TRUE(messages.value(0).startsWith(QStringLiteral("備份失敗. ")));
                          EXPECT_FALSE(fs::exists(test.databaseFile().parent_path() / "Pelorin0.mbf"));
                      },
                      "Pelorin0.mbf" },
        PlantedLink { "Restore", "Pelorin.mem.restoring",
                      [](BackupFormTest& t, QStringList& messages) {
                          // The cast holds because this suite runs its cases on that fixture. The
                          // case type can name just the base class, being declared before the
                          // derived one.
                          auto& test = static_cast<BackupFormPlantedLink&>(t);
                          const fs::path archive = test.databaseFile().parent_path() / "saved.mbf";
                          test.makeArchive(archive);
                          BetTable(test.database()).append(someBets(5, 2));
                          test.database().commit();
                          TBackupForm form(test.database(), nullptr);
                          form.show();
                          // Read after the window has opened, so the settings record it may add is
                          // already included and a difference can come from the restore alone.
                          const std::string before = readBytes(test.databaseFile());
                          // Refused while the archive is read, before the question.
                          answerModalChain({ choosePath(archive), pressKey(Qt::Key_Return, &messages) });
                          QTest::mouseClick(child<QPushButton>(&form, "restore"), Qt::LeftButton);
                          EXPECT_TRUE(readBytes(test.databaseFile()) == before) << "the database changed";
                          EXPECT_EQ(messages.size(), 1) << "no question is asked";
                          EXPECT_TRUE(messages.back().startsWith(QStringLiteral("修復失敗. ")));
                          EXPECT_TRUE(messages.back().endsWith(QStringLiteral("現有的資料庫沒有改變.")));
                          EXPECT_TRUE(test.database().isOpen());
                      },
                      "Pelorin.mem" },
        PlantedLink { "Rescue", "Pelorin.mem.rescue",
                      [](BackupFormTest& t, QStringList& messages) {
                          auto& test = static_cast<BackupFormPlantedLink&>(t);
                          // A sound archive for the rescue to choose; the refusal must come from
                          // the link and not from a lack of archives.
                          test.makeArchive(test.databaseFile().parent_path() / "Pelorin3.mbf");
                          test.database().close();
                          // Replaces the database with 8192 equal bytes, which the program refuses
                          // to open. The same bytes serve afterwards to show that the failed
                          // rescue left the file alone.
                          const std::string damaged(8192, '\x5a');
                          writeBytes(test.databaseFile(), damaged);
                          orvelDatabase programDb;
                          TMarkSixForm window(programDb);
                          answerModalChain(
                              { pressKey(Qt::Key_Return, &messages), pressKey(Qt::Key_Return, &messages) });
                          window.show();
                          EXPECT_TRUE(window.openFailed());
                          EXPECT_EQ(messages.size(), 2) << "no question is asked";
                          EXPECT_TRUE(readBytes(test.databaseFile()) == damaged) << "the database changed";
                      },
                      "Pelorin.mem" }),
    [](const ::testing::TestParamInfo<PlantedLink>& info) { return std::string(info.param.name); });

struct BadRestore {
    const char* name;
    // Writes the bad archive, either from the bytes of the good one or, for the random file,
    // without using it.
    std::function<void(const fs::path& good, const fs::path& bad)> make;
    // True when the reader runs out of data and takes the archive for the first part of a split
    // one; the test then cancels the prompt with Escape.
    bool asksForVolume2;
    const char* said; // after "修復失敗."
};

class BackupFormBadRestore : public BackupFormTest, public ::testing::WithParamInterface<BadRestore> { };

// An archive that does not read back is refused before the question, with
// the database still open: nothing was closed, so the program goes on.
TEST_P(BackupFormBadRestore, IsRefusedBeforeTheQuestionAndLeavesTheDatabaseOpenAndByteForByte)
{
    const fs::path good = folder() / "good.mbf";
    const fs::path bad = folder() / "bad.mbf";
    makeArchive(good);
    GetParam().make(good, bad);
    TBackupForm form(db, nullptr);
    form.show();
    // Opening the window can add the settings record. It is committed before the bytes are read,
    // so that it is not counted as a change made by the restore.
    db.commit();
    const std::string before = readBytes(databaseFile());
    std::vector<std::function<void(QWidget*)>> answers { choosePath(bad) };
    if (GetParam().asksForVolume2)
        answers.push_back(pressKey(Qt::Key_Escape, &messages));
    answers.push_back(pressKey(Qt::Key_Return, &messages));
    answerModalChain(answers);
    QTest::mouseClick(child<QPushButton>(&form, "restore"), Qt::LeftButton);
    ASSERT_FALSE(messages.isEmpty());
    // Just the last message is compared, in full. A cancelled volume prompt may have added one
    // before it.
    EXPECT_EQ(messages.back().toStdString(),
              (QStringLiteral("修復失敗.") + QString::fromUtf8(GetParam().said)).toStdString());
    EXPECT_TRUE(exitCodes.empty());
    EXPECT_TRUE(db.isOpen());
    EXPECT_TRUE(readBytes(databaseFile()) == before) << "database changed";
    EXPECT_FALSE(fs::exists(restoringCopyPath(databaseFile())));
}

// Both endings begin with a blank because they are appended directly to the opening words of the
// failure message.
constexpr const char* kDamaged = " 備份檔 bad.mbf 已損壞或不完整, 無法使用. 現有的資料庫沒有改變.";
constexpr const char* kUntouched = " 現有的資料庫沒有改變.";

INSTANTIATE_TEST_SUITE_P(
    Archives, BackupFormBadRestore,
    ::testing::Values(BadRestore { "RandomFile",
                                   [](const fs::path&, const fs::path& bad) {
                                       // A fixed seed gives the same bytes in each run, so a
                                       // failure can be repeated.
                                       std::mt19937 rng(3);
                                       std::string bytes(20000, '\0');
                                       for (char& ch : bytes)
                                           ch = static_cast<char>(rng());
                                       writeBytes(bad, bytes);
                                   },
                                   false, kDamaged },
                      BadRestore { "Truncated",
                                   [](const fs::path& good, const fs::path& bad) {
                                       // Keeps the first two thirds. The missing end looks like a
                                       // volume still to come, so the user is asked for the second
                                       // one; after the cancel the message says that the database
                                       // is unchanged and does not call the archive damaged.
                                       const std::string bytes = readBytes(good);
                                       writeBytes(bad, bytes.substr(0, bytes.size() * 2 / 3));
                                   },
                                   true, kUntouched },
                      BadRestore { "ParentFolderEntry",
                                   [](const fs::path& good, const fs::path& bad) {
                                       // The good archive's bytes with the entry renamed in
                                       // both headers: "Pelorin.mem" -> "../orin.mem".
                                       std::string bytes = readBytes(good);
                                       // Three characters are replaced by three, so the length of
                                       // the name and the offsets in the archive stay correct and
                                       // the name alone is wrong. The changed text no longer
                                       // matches, so the next search moves on from the same
                                       // position to the other header. Such an entry would land
                                       // outside the target folder if its name were followed.
                                       for (std::size_t at = 0;
                                            (at = bytes.find("Pelorin.mem", at)) != std::string::npos;)
                                           bytes.replace(at, 3, "../");
                                       writeBytes(bad, bytes);
                                   },
                                   false, kDamaged }),
    [](const ::testing::TestParamInfo<BadRestore>& info) { return std::string(info.param.name); });

TEST_F(BackupFormTest, RestoreOfAMissingFileSaysSoAndKeepsTheDatabaseOpen)
{
    TBackupForm form(db, nullptr);
    form.show();
    answerModalChain({ choosePath(folder() / "nothing.mbf"), pressKey(Qt::Key_Return, &messages) });
    QTest::mouseClick(child<QPushButton>(&form, "restore"), Qt::LeftButton);
    EXPECT_EQ(messages, QStringList { QStringLiteral("檔案不存在.") });
    EXPECT_TRUE(exitCodes.empty());
    EXPECT_TRUE(db.isOpen());
}

// ---- the main window's automatic backups ----------------------------------

TEST_F(BackupFormTest, MainWindowBacksUpOnTheFirstStartOfADayAndAtEveryExit)
{
    // Sets both triggers: the overdue daily backup writes Pelorin0.mbf when the window is shown,
    // and the backup on exit takes the next number in the rotation when it closes.
    makeBackupsDue();
    db.close();
    orvelDatabase programDb;
    TMarkSixForm window(programDb);
    window.show();
    EXPECT_TRUE(fs::exists(folder() / "Pelorin0.mbf"));
    EXPECT_FALSE(fs::exists(folder() / "Pelorin1.mbf"));
    // Prepared before close(), which asks a question and waits for its answer. The flag shows that
    // the question really came.
    auto asked = answerYesNo(Qt::Key_Y);
    EXPECT_TRUE(window.close());
    EXPECT_TRUE(*asked);
    EXPECT_TRUE(fs::exists(folder() / "Pelorin1.mbf"));
    ArchiveReader reader;
    ArchivedDatabase found;
    // Unpacks the exit's archive to a separate file and lets the check report what it found,
    // without opening a second database in the locked folder.
    ASSERT_TRUE(
        extractDatabase(reader, folder() / "Pelorin1.mbf", "Pelorin.mem", folder() / "x.mem", &found).ok());
    EXPECT_EQ(found.bets, 300);
}

// ---- the way back from a damaged database ----------------------------------

class DamagedDatabaseTest : public BackupFormTest, public ::testing::WithParamInterface<bool> { };

TEST_P(DamagedDatabaseTest, RefusalOffersTheNewestArchiveAndKeepsTheDamagedFile)
{
    const bool accept = GetParam();
    makeArchive(folder() / "Pelorin3.mbf");
    // Ends in .mbf but is no archive, and its file is dated two days back. The offer has to name
    // Pelorin3.mbf in spite of it.
    writeBytes(folder() / "older.mbf", "not an archive at all");
    fs::last_write_time(folder() / "older.mbf", fs::file_time_type::clock::now() - std::chrono::hours(48));
    db.close();
    std::mt19937 rng(5);
    std::string damaged(8192, '\0');
    for (char& ch : damaged)
        ch = static_cast<char>(rng());
    writeBytes(databaseFile(), damaged);

    bool extractedBeforeAsked = false;
    {
        orvelDatabase programDb;
        TMarkSixForm window(programDb);
        const auto answer = pressKey(accept ? Qt::Key_Y : Qt::Key_N, &messages);
        // The dialogs come in a fixed order: the refusal to open the database, then the offer of
        // an archive, and after a yes the report. The second answer first looks for the unpacked
        // copy, as nothing should be extracted before the user has agreed.
        std::vector<std::function<void(QWidget*)>> answers { pressKey(Qt::Key_Return, &messages),
                                                             [&](QWidget* offer) {
                                                                 extractedBeforeAsked = fs::exists(
                                                                     folder() / "Pelorin.mem.rescue");
                                                                 answer(offer);
                                                             } };
        if (accept)
            answers.push_back(pressKey(Qt::Key_Return, &messages));
        answerModalChain(answers);
        window.show();
        // True after a yes as well: the window doesn't go on with the rescued file, which is
        // opened at the next start. The block ends here so that this database object has let go of
        // the folder before another one opens it.
        EXPECT_TRUE(window.openFailed());
    }
    ASSERT_GE(messages.size(), 2);
    EXPECT_TRUE(messages[1].contains(QStringLiteral("Pelorin3.mbf"))) << messages[1].toStdString();
    EXPECT_FALSE(extractedBeforeAsked) << "the archive was extracted before the user was asked";

    std::vector<fs::path> kept;
    for (const auto& item : fs::directory_iterator(folder()))
        if (item.path().filename().string().starts_with("Pelorin.damaged"))
            kept.push_back(item.path());
    // After a no there is no third message, no renamed damaged file and no unpacked copy, and the
    // damaged database keeps its bytes.
    if (!accept) {
        EXPECT_EQ(messages.size(), 2);
        EXPECT_TRUE(readBytes(databaseFile()) == damaged) << "nothing changes";
        EXPECT_TRUE(kept.empty());
        EXPECT_FALSE(fs::exists(folder() / "Pelorin.mem.rescue"));
        return;
    }
    ASSERT_EQ(messages.size(), 3);
    EXPECT_TRUE(messages[2].startsWith(QStringLiteral("修復完成, 共 300 注."))) << messages[2].toStdString();
    ASSERT_EQ(kept.size(), 1u);
    // The damaged file is moved aside under a new name, not deleted, so whatever might still be
    // recovered from it is kept.
    EXPECT_TRUE(readBytes(kept[0]) == damaged);
    // The next start opens the restored bets.
    orvelDatabase next;
    ASSERT_TRUE(next.open("Pelorin"));
    std::vector<MarkRecord> bets;
    BetTable(next).scan([&](const MarkRecord& b) { bets.push_back(b); });
    EXPECT_EQ(bets, someBets(300, 1));
}

INSTANTIATE_TEST_SUITE_P(Answer, DamagedDatabaseTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Yes" : "No");
                         });

TEST_F(BackupFormTest, TheRescueOffersTheArchiveMadeLastNotTheFileCopiedLast)
{
    // An archive of today's 305 bets, and an older backup of 300 that was
    // copied into the folder since, so its file is the newer one.
    const fs::path older = folder() / "older.mem";
    // Copied before the 5 extra bets are added, so this copy has 300 bets and the archive made
    // afterwards has 305.
    fs::copy_file(databaseFile(), older);
    BetTable(db).append(someBets(5, 2));
    db.commit();
    makeArchive(folder() / "Pelorin3.mbf");
    const std::time_t monthAgo = std::time(nullptr) - 30 * 86400;
    ArchiveWriter writer;
    ASSERT_TRUE(writer.write(older, "Pelorin.mem", monthAgo, folder() / "copied.mbf").ok());
    fs::remove(older);
    const auto now = fs::file_time_type::clock::now();
    // Turns the file times against the stored ones: the archive made today gets a file two days
    // old, the month-old backup a file of this moment. Sorting by file time would offer
    // copied.mbf.
    fs::last_write_time(folder() / "Pelorin3.mbf", now - std::chrono::hours(48));
    fs::last_write_time(folder() / "copied.mbf", now);
    db.close();
    writeBytes(databaseFile(), std::string(8192, '\x5a'));

    orvelDatabase programDb;
    TMarkSixForm window(programDb);
    // The offer is declined, since the test is about which archive it names and not about the
    // rescue itself.
    answerModalChain({ pressKey(Qt::Key_Return, &messages), pressKey(Qt::Key_N, &messages) });
    window.show();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[1].contains(QStringLiteral("Pelorin3.mbf"))) << messages[1].toStdString();
    // The time shown is the one the archive stores: today, not a month ago.
    EXPECT_TRUE(messages[1].contains(QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"))))
        << messages[1].toStdString();
}

// The newest archive, accepted, turns out not to read back (cut short
// here): the user is told which, and offered the next older one, or told
// that none is left.
class RescueUnusableNewest : public BackupFormTest, public ::testing::WithParamInterface<bool> { };

TEST_P(RescueUnusableNewest, IsNamedAndTheNextOlderOffered)
{
    const bool olderThere = GetParam();
    if (olderThere) {
        // Stamped 30 days back, so Pelorin4.mbf, made just now, is offered first and this one
        // comes second.
        ArchiveWriter writer;
        ASSERT_TRUE(writer
                        .write(databaseFile(), "Pelorin.mem", std::time(nullptr) - 30 * 86400,
                               folder() / "Pelorin2.mbf")
                        .ok());
    }
    makeArchive(folder() / "Pelorin4.mbf");
    const std::string whole = readBytes(folder() / "Pelorin4.mbf");
    // The first two thirds are kept, enough for the archive to be offered by name and time; that
    // it can't be unpacked shows only once the user has accepted it.
    writeBytes(folder() / "Pelorin4.mbf", whole.substr(0, whole.size() * 2 / 3));
    db.close();
    const std::string damaged(8192, '\x5a');
    writeBytes(databaseFile(), damaged);

    {
        orvelDatabase programDb;
        TMarkSixForm window(programDb);
        std::vector<std::function<void(QWidget*)>> answers { pressKey(Qt::Key_Return, &messages),
                                                             pressKey(Qt::Key_Y, &messages) };
        if (olderThere)
            answers.push_back(pressKey(Qt::Key_Y, &messages));
        answers.push_back(pressKey(Qt::Key_Return, &messages));
        answerModalChain(answers);
        window.show();
    }
    // With an older archive there are four: the refusal, the offer of Pelorin4, the report that it
    // is unusable together with the offer of Pelorin2, and the success. Without one the third
    // message ends the matter.
    ASSERT_EQ(messages.size(), olderThere ? 4 : 3) << messages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(messages[1].contains(QStringLiteral("Pelorin4.mbf"))) << messages[1].toStdString();
    const QString told = messages[2];
    EXPECT_TRUE(told.startsWith(QStringLiteral("備份檔 Pelorin4.mbf 已損壞或不完整, 無法使用")))
        << told.toStdString();
    // The failed attempt has to remove its unfinished copy, or the next start would find it and
    // take it for a rescue that was cut off.
    EXPECT_FALSE(fs::exists(folder() / "Pelorin.mem.rescue"));
    if (!olderThere) {
        EXPECT_TRUE(told.contains(QStringLiteral("也沒有其他備份檔"))) << told.toStdString();
        EXPECT_TRUE(readBytes(databaseFile()) == damaged) << "nothing changes";
        return;
    }
    EXPECT_TRUE(told.contains(QStringLiteral("要改用較舊的備份檔 Pelorin2.mbf"))) << told.toStdString();
    EXPECT_TRUE(messages[3].startsWith(QStringLiteral("修復完成, 共 300 注."))) << messages[3].toStdString();
    EXPECT_EQ(betsOf(databaseFile()), someBets(300, 1));
}

INSTANTIATE_TEST_SUITE_P(OlderArchive, RescueUnusableNewest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "There" : "None");
                         });

// A rescue of millions of bets takes seconds: its progress dialog comes up
// and the window goes on painting until the rescued file has been checked.
TEST_F(BackupFormTest, ALargeRescueShowsItsProgressAndKeepsPainting)
{
    // Added to the fixture's 300, which gives the 3,000,300 bets quoted by the final message. The
    // amount makes the rescue last long enough for the progress dialog and several timer ticks.
    BetTable(db).append(someBets(3'000'000, 3));
    db.commit();
    makeArchive(folder() / "Pelorin3.mbf");
    db.close();
    writeBytes(databaseFile(), std::string(8192, '\x5a'));

    // Becomes null when the dialog is destroyed. The timer keeps running until after the window's
    // block, so a plain pointer would be left dangling there.
    QPointer<QProgressDialog> progress;
    int ticksWhileShown = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (progress && progress->isVisible())
            ++ticksWhileShown;
    });
    {
        orvelDatabase programDb;
        TMarkSixForm window(programDb);
        answerModalChain({ pressKey(Qt::Key_Return, &messages), pressKey(Qt::Key_Y, &messages),
                           [&](QWidget* dialog) {
                               // This answer leaves the dialog open and only starts the timer; the
                               // rescue closes it itself. It adds no text, so there are three
                               // messages although four dialogs are answered.
                               progress = qobject_cast<QProgressDialog*>(dialog);
                               ASSERT_NE(progress, nullptr) << dialog->metaObject()->className();
                               EXPECT_EQ(progress->objectName(), QStringLiteral("rescueProgress"));
                               ticker.start(10);
                           },
                           pressKey(Qt::Key_Return, &messages) });
        window.show();
    }
    ticker.stop();
    ASSERT_EQ(messages.size(), 3) << messages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(messages[2].startsWith(QStringLiteral("修復完成, 共 3,000,300 注.")))
        << messages[2].toStdString();
    // A 10 ms tick arrives only when the event loop gets a turn. A rescue that blocked the thread
    // would leave the count at 0 even with the dialog on screen, so three ticks show that events
    // were handled along the way.
    EXPECT_GE(ticksWhileShown, 3) << "the window did not paint while the rescue ran";
}

// A rescue cut off between its renames: the damaged file has its kept
// name, the verified copy is beside it, the database's own name is free.
struct CutRescue {
    const char* name;
    // Whether the copy left beside the database is usable: if so the start finishes the rescue,
    // and if not it puts the damaged file back.
    bool copySound;
};

class BackupFormCutRescue : public BackupFormTest, public ::testing::WithParamInterface<CutRescue> { };

TEST_P(BackupFormCutRescue, TheNextStartFinishesOrUndoesItAndSaysSo)
{
    const std::string damaged(8192, '\x5a');
    db.close();
    // The healthy database itself becomes the verified copy, which also frees its name as the
    // interrupted rescue would have done.
    if (GetParam().copySound)
        fs::rename(databaseFile(), folder() / "Pelorin.mem.rescue");
    else
        writeBytes(folder() / "Pelorin.mem.rescue", "half a copy");
    // After the rename above there is nothing left to remove, which fs::remove() does not treat as
    // an error. In the other case this frees the name.
    fs::remove(databaseFile());
    // Belongs to an earlier rescue, as its earlier stamp shows. The start has to use the file with
    // the later stamp and leave this one where it is, whichever way the case ends.
    writeBytes(folder() / "Pelorin.damaged-20261215-093000.mem", "an earlier rescue's file");
    writeBytes(folder() / "Pelorin.damaged-20261216-101500.mem", damaged);

    orvelDatabase programDb;
    TMarkSixForm window(programDb);
    std::vector<std::function<void(QWidget*)>> answers { pressKey(Qt::Key_Return, &messages) };
    if (!GetParam().copySound)
        answers.push_back(pressKey(Qt::Key_Return, &messages)); // the damaged file is refused again
    answerModalChain(answers);
    window.show();
    // The messages may come after show() has returned, so the test keeps the event loop running
    // until as many have arrived as were prepared, or the time is up.
    EXPECT_TRUE(QTest::qWaitFor([&] { return messages.size() == static_cast<qsizetype>(answers.size()); },
                                kTestWaitMs));
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("上次的修復在完成前中斷")))
        << messages[0].toStdString();
    EXPECT_FALSE(fs::exists(folder() / "Pelorin.mem.rescue"));
    EXPECT_EQ(readBytes(folder() / "Pelorin.damaged-20261215-093000.mem"), "an earlier rescue's file");
    if (GetParam().copySound) {
        EXPECT_TRUE(messages[0].contains(QStringLiteral("300 注"))) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains(QStringLiteral("Pelorin.damaged-20261216-101500.mem")));
        EXPECT_FALSE(window.openFailed());
        EXPECT_EQ(window.betModel()->betCount(), 300);
        EXPECT_TRUE(readBytes(folder() / "Pelorin.damaged-20261216-101500.mem") == damaged);
    } else {
        EXPECT_TRUE(window.openFailed());
        // Undone completely: the bytes are back under the database's name and the later kept name
        // is free again. The window then refuses the damaged file, which is the second message.
        EXPECT_TRUE(readBytes(databaseFile()) == damaged) << "the damaged file is back under its name";
        EXPECT_FALSE(fs::exists(folder() / "Pelorin.damaged-20261216-101500.mem"));
    }
}

INSTANTIATE_TEST_SUITE_P(Copies, BackupFormCutRescue,
                         ::testing::Values(CutRescue { "SoundCopy", true },
                                           CutRescue { "UnusableCopy", false }),
                         [](const ::testing::TestParamInfo<CutRescue>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(BackupFormTest, AStartRemovesWhatKilledRestoresAndBackupsLeftButNoLinkOrForeignFile)
{
    const fs::path temporary = folder() / "tmp";
    fs::create_directory(temporary);
    // Temporary snapshots are looked for where TMPDIR points, so it is turned to a folder of the
    // test's own. The old value is remembered in order to be put back at the end.
    const QByteArray previousTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QByteArray::fromStdString(temporary.string()));
    // A process that is gone, for the name of its snapshot.
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    // The snapshot's name carries a process id. This one belongs to a child that has ended and
    // been waited for, so its owner is gone; the one below carries the id of the parent process,
    // which is still running, and has to stay.
    const fs::path orphan = temporary / ("pelorin-snapshot-" + std::to_string(gone) + "-abc123");
    const fs::path running = temporary / ("pelorin-snapshot-" + std::to_string(::getppid()) + "-abc123");
    const std::vector<fs::path> stale { folder() / "Pelorin.mem.restoring", folder() / "Pelorin.mem.rescue",
                                        folder() / "Pelorin3.mbf.partial", folder() / "Pelorin12.002.partial",
                                        orphan };
    // Near misses that must survive: a partial file with a name chosen by hand, one without a
    // rotation number, a finished archive, and the snapshot of a living process. The removed ones
    // have a rotation number before ".partial", are the restore's or the rescue's copy, or belong
    // to a process that has ended.
    const std::vector<fs::path> kept { folder() / "mine.mbf.partial", folder() / "Pelorin.mbf.partial",
                                       folder() / "Pelorin3.mbf", running };
    for (const auto& p : stale)
        writeBytes(p, "left over");
    for (const auto& p : kept)
        writeBytes(p, "not a leftover");
    OutsideFile outside;
    // Has exactly the name of a leftover but is a link, so the start must neither remove it nor
    // touch the file it points to.
    fs::create_symlink(outside.path(), folder() / "Pelorin4.mbf.partial");
    db.close();

    {
        orvelDatabase programDb;
        TMarkSixForm window(programDb);
        window.show();
        EXPECT_FALSE(window.openFailed());
        EXPECT_EQ(window.betModel()->betCount(), 300);
    }
    // A null array means that the variable was not set at all, which differs from an empty value,
    // so in that case it is removed again and not set to nothing.
    previousTmp.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", previousTmp);
    for (const auto& p : stale)
        EXPECT_FALSE(fs::exists(p)) << p;
    for (const auto& p : kept)
        EXPECT_EQ(readBytes(p), "not a leftover") << p;
    EXPECT_TRUE(fs::is_symlink(folder() / "Pelorin4.mbf.partial"));
    EXPECT_TRUE(outside.untouched());
}

} // namespace
