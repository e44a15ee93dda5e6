// SPDX-License-Identifier: GPL-3.0-or-later
// The program's file dialogs list files in Taiwan's Chinese forms, with
// their size and date columns wide enough to show them whole.
#include "DrawImport.h"
#include "SaveFileDialog.h"
#include "TBackupForm.h"
#include "TestSupport.h"
#include "orvelDatabase.h"

#include <QAbstractItemModel>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QTest>
#include <QTreeView>

#include <functional>
#include <string>

namespace {

constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;

struct ListedFile {
    QString size;
    QString date;
    QString folderType; // the kind listed for the folder beside the file
    bool sizeWhole = false;
    bool dateWhole = false;
    bool dateInView = false; // without scrolling
    bool found = false;
};

// Shows the dialog's files in the details view of `folder`, waits (bounded)
// for a "draws" file its filter offers to be listed, and reads its row as
// the list shows it.
ListedFile listedIn(QFileDialog* dialog, const QString& folder)
{
    ListedFile seen;
    dialog->setViewMode(QFileDialog::Detail);
    dialog->setDirectory(folder);
    auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!list) {
        ADD_FAILURE() << "no file list";
        return seen;
    }
    QModelIndex row;
    seen.found = QTest::qWaitFor(
        [&] {
            const QAbstractItemModel* model = list->model();
            for (int r = 0; r < model->rowCount(list->rootIndex()); ++r) {
                const QModelIndex name = model->index(r, 0, list->rootIndex());
                if (name.data().toString() == QStringLiteral("old"))
                    seen.folderType = name.siblingAtColumn(kTypeColumn).data().toString();
                else if (name.data().toString().startsWith(QStringLiteral("draws.")))
                    row = name;
            }
            return row.isValid() && !seen.folderType.isEmpty();
        },
        kTestWaitMs);
    if (!seen.found)
        return seen;
    QApplication::processEvents();
    seen.size = row.siblingAtColumn(kSizeColumn).data().toString();
    seen.date = row.siblingAtColumn(kDateColumn).data().toString();
    // The width the column's texts need with their cell's margins (public
    // on the item view, protected on the tree).
    const QAbstractItemView* view = list;
    seen.sizeWhole = list->columnWidth(kSizeColumn) >= view->sizeHintForColumn(kSizeColumn);
    seen.dateWhole = list->columnWidth(kDateColumn) >= view->sizeHintForColumn(kDateColumn);
    seen.dateInView = list->header()->sectionViewportPosition(kDateColumn) + list->columnWidth(kDateColumn)
        <= list->viewport()->width();
    return seen;
}

class FileDialogTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        ASSERT_TRUE(db.open("Pelorin"));
        // 5,000 bytes, last changed at a known time, of the kinds the
        // dialogs offer.
        QDir().mkpath(QString::fromStdString((folder() / "files" / "old").string()));
        for (const char* name : { "draws.csv", "draws.mbf" }) {
            QFile file(QString::fromStdString((folder() / "files" / name).string()));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(5000, 'x'));
            file.flush();
            ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2024, 3, 5), QTime(14, 30)),
                                         QFileDevice::FileModificationTime));
        }
    }

    orvelDatabase db;
};

TEST_F(FileDialogTest, EveryFileDialogListsSizesAndDatesInChineseFormsAndWhole)
{
    const QString files = QString::fromStdString((folder() / "files").string());
    struct Case {
        const char* name;
        std::function<void()> open;
    };
    const Case cases[] = {
        { "a save dialog",
          [] {
              askFileToWrite(nullptr, { "SaveDialog", {}, "csv", "CSV (*.csv)" });
          } },
        { "the import of past draws", [this] { importDrawsFromChosenFile(nullptr, db); } },
        { "the backup window's restore",
          [this] {
              TBackupForm form(db, nullptr);
              form.restoreClick();
          } },
    };
    for (const Case& c : cases) {
        ListedFile seen;
        const auto came = answerNextModal([&](QWidget* window) {
            auto* dialog = qobject_cast<QFileDialog*>(window);
            if (!dialog) {
                ADD_FAILURE() << c.name << " opened " << window->metaObject()->className();
                window->close();
                return;
            }
            seen = listedIn(dialog, files);
            dialog->reject();
        });
        c.open();
        ASSERT_TRUE(*came) << c.name;
        ASSERT_TRUE(seen.found) << c.name << ": no file listed";
        EXPECT_EQ(seen.size.toStdString(), "5 KB") << c.name;
        EXPECT_EQ(seen.date.toStdString(), "2024/3/5 14:30") << c.name;
        EXPECT_EQ(seen.folderType.toStdString(), "資料夾") << c.name;
        EXPECT_TRUE(seen.sizeWhole) << c.name << ": the size column cuts its text";
        EXPECT_TRUE(seen.dateWhole) << c.name << ": the date column cuts its text";
        EXPECT_TRUE(seen.dateInView) << c.name << ": the dates show only by scrolling";
    }
}

} // namespace
