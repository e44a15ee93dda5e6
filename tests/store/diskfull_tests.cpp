// SPDX-License-Identifier: GPL-3.0-or-later
// A disk that fills up under the program: the write that does not fit fails
// with an error, nothing of it stays, every earlier commit survives, and the
// list and the table still agree. The same for an archive and a saved list:
// what was there before stays, and the user is told.
#include "ArchiveWriter.h"
#include "AutoBackupRunner.h"
#include "BetListEditor.h"
#include "BetListModel.h"
#include "BetTable.h"
#include "DatabaseBackup.h"
#include "SmallDisk.h"
#include "TBackupForm.h"
#include "TMarkSixForm.h"
#include "TestSupport.h"
#include "orvelDatabase.h"

#include <SQLiteCpp/Database.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>

namespace {

namespace fs = std::filesystem;

TEST_F(TempFolderTest, AFullDiskFailsTheCommitAndKeepsEveryEarlierOne)
{
    SmallDisk disk(folder() / "small", 192 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a tmpfs needs root";

    int committed = 0;
    bool failed = false;
    {
        orvelDatabase db;
        ASSERT_TRUE(db.open("Pelorin"));
        BetListModel model;
        BetListEditor editor(db, model);
        editor.load();
        const std::vector<MarkRecord> chunk(200, MarkRecord { 1, 2, 3, 4, 5, 6 });
        for (int i = 0; i < 1000 && !failed; ++i) {
            try {
                editor.append(chunk);
            } catch (const std::exception&) {
                failed = true;
            }
        }
        ASSERT_TRUE(failed) << "the disk never filled up";
        committed = model.betCount();
        ASSERT_GT(committed, 0);

        // The failed write left nothing behind: list and table agree.
        EXPECT_FALSE(db.inTransaction());
        EXPECT_EQ(db.forRead().execAndGet("SELECT count(*) FROM MarkRecord").getInt(), committed);
    }
    orvelDatabase reopened;
    ASSERT_TRUE(reopened.open("Pelorin"));
    EXPECT_EQ(reopened.forRead().execAndGet("PRAGMA integrity_check").getString(), "ok");
    EXPECT_EQ(reopened.forRead().execAndGet("SELECT count(*) FROM MarkRecord").getInt(), committed);
}

// ---------------------------------------------------------------------------
// A backup that does not fit: the archive of that name from before stays as
// it was, nothing half-written is left to fill the disk further, the user
// reads "備份失敗." (never "備份完成."), the database is untouched and the
// window still closes.

std::string bytesOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

std::set<std::string> namesIn(const fs::path& folder)
{
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(folder))
        out.insert(e.path().filename().string());
    return out;
}

std::vector<MarkRecord> betsOf(orvelDatabase& db)
{
    std::vector<MarkRecord> out;
    BetTable(db).scan([&](const MarkRecord& b) { out.push_back(b); });
    return out;
}

// Answers every dialog until the closing notice: the file dialog with
// `archive`, the replace question with yes, each request for the next volume
// with `answer`, the notice with Return. Every text shown is recorded.
void answerBackupDialogs(const fs::path& archive, Qt::Key answer, QStringList* messages)
{
    answerNextModal([=](QWidget* dialog) {
        if (auto* files = qobject_cast<QFileDialog*>(dialog)) {
            answerBackupDialogs(archive, answer, messages);
            files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                ->setText(QString::fromStdString(archive.string()));
            QMetaObject::invokeMethod(files, "accept");
            return;
        }
        const QString text = dialog->findChild<QLabel*>(QStringLiteral("msg"))->text();
        messages->append(text);
        const bool replace = text.endsWith(QStringLiteral("取代它嗎?"));
        const bool nextVolume = text.startsWith(QStringLiteral("請輸入磁碟片"));
        if (replace || nextVolume)
            answerBackupDialogs(archive, answer, messages);
        QTest::keyClick(dialog, replace ? Qt::Key_Y : nextVolume ? answer : Qt::Key_Return);
    });
}

struct FullBackupCase {
    const char* name;
    bool automatic;
    Qt::Key answer; // to "請輸入磁碟片#n"
};

class FullDiskBackup : public TempFolderTest, public ::testing::WithParamInterface<FullBackupCase> { };

TEST_P(FullDiskBackup, FailsSayingSoAndKeepsTheOlderArchiveAndTheDatabase)
{
    orvelDatabase db;
    ASSERT_TRUE(db.open("Pelorin"));
    BetTable(db).append(someBets(300, 7));
    db.commit();

    SmallDisk disk(folder() / "small", 96 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    fs::current_path(folder()); // the database stays on the roomy disk
    const fs::path archive = disk.path() / "Pelorin.mbf";
    {
        ArchiveWriter writer;
        ASSERT_TRUE(backupDatabase(db, archive, writer).ok());
        db.commit();
    }
    const std::string older = bytesOf(archive);

    // Now far more than the disk holds.
    BetTable(db).append(someBets(40'000, 7));
    db.commit();
    const auto before = betsOf(db);

    TBackupForm form(db, nullptr);
    QStringList messages;
    if (GetParam().automatic) {
        // As the main window runs it: no window, the failure in the backup
        // window's words.
        ArchiveWriter writer;
        AutoBackupRunner runner(
            db, writer, [&](const ArchiveResult& failure) { messages.append(backupFailedText(failure)); });
        EXPECT_FALSE(runner.writeArchive(archive));
    } else {
        form.show();
        answerBackupDialogs(archive, GetParam().answer, &messages);
        QTest::mouseClick(child<QPushButton>(&form, "backup"), Qt::LeftButton);
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_EQ(messages.front(),
                  QString::fromStdString(archive.string()) + QStringLiteral("已存在, 取代它嗎?"));
        // The free space is measured first: the volume ends before the disk
        // is full and the next one is asked for.
        EXPECT_TRUE(messages.contains(QStringLiteral("請輸入磁碟片#2")))
            << messages.join(" | ").toStdString();
    }
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.back(), QStringLiteral("備份失敗.")) << messages.join(" | ").toStdString();
    EXPECT_FALSE(messages.contains(QStringLiteral("備份完成.")));

    EXPECT_EQ(bytesOf(archive), older);
    EXPECT_EQ(namesIn(disk.path()), std::set<std::string> { "Pelorin.mbf" })
        << "a half-written volume was left";

    // The database: no lock left behind, every bet there, and still writable.
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(betsOf(db), before);
    EXPECT_EQ(db.forRead().execAndGet("PRAGMA integrity_check").getString(), "ok");
    BetTable(db).append(someBets(1, 7));
    EXPECT_NO_THROW(db.commit());

    if (!GetParam().automatic) {
        QTest::mouseClick(child<QPushButton>(&form, "NoButton"), Qt::LeftButton);
        EXPECT_FALSE(form.isVisible()) << "the window no longer closes";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FullDiskBackup,
                         ::testing::Values(FullBackupCase { "ManualNextVolumeRefused", false, Qt::Key_N },
                                           FullBackupCase { "ManualNextVolumeOnTheSameFullDisk", false,
                                                            Qt::Key_Y },
                                           FullBackupCase { "Automatic", true, Qt::Key_Y }),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// "儲存" of a list that does not fit: the file of that name keeps every byte,
// the user reads why, never a success, and the window goes on.

TEST_F(TempFolderTest, ASaveThatDoesNotFitKeepsTheOldFileAndSaysSo)
{
    {
        orvelDatabase db;
        ASSERT_TRUE(db.open("Pelorin"));
        BetTable(db).append(someBets(20'000, 7)); // some 600 KB of text
        db.commit();
    }
    SmallDisk disk(folder() / "small", 64 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    fs::current_path(folder());
    const fs::path file = disk.path() / "list.csv";
    const std::string older(5000, 'z');
    std::ofstream(file, std::ios::binary).write(older.data(), static_cast<std::streamsize>(older.size()));

    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    orvelDatabase db;
    TMarkSixForm form(db);
    form.show();
    QStringList messages;
    answerModalChain({ [&](QWidget* dialog) {
                          auto* files = qobject_cast<QFileDialog*>(dialog);
                          ASSERT_NE(files, nullptr);
                          files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                              ->setText(QString::fromStdString(file.string()));
                          QMetaObject::invokeMethod(files, "accept");
                      },
                       [&](QWidget* box) {
                           messages.append(box->findChild<QLabel*>(QStringLiteral("msg"))->text());
                           QTest::keyClick(box, Qt::Key_Y);
                       },
                       [&](QWidget* box) {
                           messages.append(box->findChild<QLabel*>(QStringLiteral("msg"))->text());
                           QTest::keyClick(box, Qt::Key_Return);
                       } });
    ShownWindows windows;
    QTest::mouseClick(child<QPushButton>(&form, "saveButton"), Qt::LeftButton);

    EXPECT_EQ(windows.classes(), (std::vector<std::string> { "QFileDialog", "TYesNoForm", "TYesNoForm" }))
        << windows.describe();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0], QStringLiteral("檔案存在, 取代它嗎?"));
    const QString shown = QString::fromStdString(file.string());
    EXPECT_TRUE(messages[1].startsWith(QStringLiteral("無法寫入檔案 ") + shown + QStringLiteral(".\n原因: ")))
        << messages[1].toStdString();
    EXPECT_TRUE(messages[1].endsWith(QStringLiteral("\n原有的檔案沒有改變."))) << messages[1].toStdString();
    // The reason is the system's own, in Chinese, not a forgotten "Unknown error".
    EXPECT_TRUE(messages[1].contains(QStringLiteral("原因: 磁碟已滿\n"))) << messages[1].toStdString();
    EXPECT_FALSE(messages[1].contains(QStringLiteral("成功")));
    EXPECT_EQ(bytesOf(file), older);
    EXPECT_EQ(namesIn(disk.path()), std::set<std::string> { "list.csv" }) << "the temporary file was left";

    QString question;
    answerYesNo(Qt::Key_Y, &question);
    EXPECT_TRUE(form.close()) << "the window no longer closes";
    EXPECT_EQ(question, QStringLiteral("關閉系統?"));
}

// ---------------------------------------------------------------------------
// The main window on a disk that is full to the last byte: a delete fails
// with the Chinese reason and the list stays whole; closing cannot store the
// draw either, says why and still lets the user go.

// Fills the current folder's disk: writes until the system refuses.
void fillTheDisk()
{
    std::FILE* filler = std::fopen("filler", "wb");
    ASSERT_NE(filler, nullptr);
    const std::vector<char> block(4096, 'f');
    while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) { }
    std::fclose(filler);
}

TEST_F(TempFolderTest, OnAFullDiskADeleteIsUndoneWithAMessageAndTheWindowStillCloses)
{
    SmallDisk disk(folder() / "small", 256 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    {
        orvelDatabase db;
        ASSERT_TRUE(db.open("Pelorin"));
        BetTable(db).append(someBets(50, 7));
        db.commit();
    }
    const std::vector<MarkRecord> before = storedBets();

    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    orvelDatabase db;
    ASSERT_TRUE(db.open("Pelorin"));
    TMarkSixForm form(db);
    form.show();
    fillTheDisk();

    child<QTableView>(&form, "markGrid")->selectRow(3);
    QStringList messages;
    auto record = [&](Qt::Key key) {
        return [&messages, key](QWidget* box) {
            messages.append(box->findChild<QLabel*>(QStringLiteral("msg"))->text());
            QTest::keyClick(box, key);
        };
    };
    answerModalChain({ record(Qt::Key_Y), record(Qt::Key_Return) });
    QTest::mouseClick(child<QPushButton>(&form, "deleteButton"), Qt::LeftButton);
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0], QStringLiteral("刪除第 4 注?"));
    EXPECT_TRUE(messages[1].contains(QStringLiteral("磁碟已滿, 資料未能寫入."))) << messages[1].toStdString();
    EXPECT_EQ(form.findChild<QTableView*>(QStringLiteral("markGrid"))->model()->rowCount(), 50);
    EXPECT_EQ(storedBets(), before);

    messages.clear();
    answerModalChain({ record(Qt::Key_Y), record(Qt::Key_Return), record(Qt::Key_Y) });
    EXPECT_TRUE(form.close()) << "the window no longer closes";
    ASSERT_EQ(messages.size(), 3) << messages.join(" | ").toStdString();
    EXPECT_EQ(messages[0], QStringLiteral("關閉系統?"));
    EXPECT_TRUE(messages[1].contains(QStringLiteral("磁碟已滿"))) << messages[1].toStdString();
    EXPECT_EQ(messages[2], QStringLiteral("資料未能儲存. 仍要關閉系統?"));
    EXPECT_EQ(storedBets(), before);
}

} // namespace
