// SPDX-License-Identifier: GPL-3.0-or-later
// The interface speaks Traditional Chinese throughout: Qt's own texts are
// loaded in Chinese whatever the locale, and the walk of every window the
// tests open (LatinText.h) tells Latin words from the few allowed ones.
#include "LatinText.h"
#include "PelorinApplication.h"
#include "SystemErrorText.h"
#include "TestSupport.h"

#include <QContextMenuEvent>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

// Feeds known texts to the Latin-word check and reads back what it reports. latinWordsIn judges
// one string, latinTextsOf and latinTextsUnder judge a menu or a widget tree on request, and
// takeLatinTextSeen hands over what was recorded as windows were painted. That record is shared,
// so a test that counts its entries drains it first, and one that opens menus drains it
// afterwards. The other tests apply the same judgement to Qt's menus, message box and file dialog,
// and check systemErrorText.
class LanguageTest : public TempFolderTest { };

TEST(LatinWords, AllowsOnlyNamesFormatsFilesAndKeys)
{
    struct Case {
        const char* text;
        QStringList words;
    };
    // An empty list means the whole text passes. The pairs mark the borders of the rule: "儲存
    // (Ctrl+S)" passes as a key but "確定 (Y)" reports Y, and a bare "a" is reported while the one
    // in 「12a」 is not. "Cancel." is reported without its full stop.
    const Case cases[] = {
        { "號碼必須在 1 至 50 之間.", {} },
        { "Pelorin 0.4.2", {} },
        { "匯出 PDF 或 CSV, 圖表存成 PNG", {} },
        { "無法開啟檔案 /home/user/下載/結果 2024.csv: 權限不足", {} },
        { "Pelorin.mem", {} },
        { "Pelorin.mem.rescue 是符號連結", {} },
        { "C:\\樂透備份\\許功蓋", {} },
        { "CSV 檔案 (*.csv)", {} },
        { "說明 F1", {} },
        { "儲存 (Ctrl+S)", {} },
        { "Save As", { "Save", "As" } },
        { "檔案 OK", { "OK" } },
        { "確定 (Y)", { "Y" } },
        { "database is locked", { "database", "is", "locked" } },
        { "a", { "a" } },
        { "6個字的每注派彩「12a」不是整數.", {} },
        { "Cancel.", { "Cancel" } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(latinWordsIn(QString::fromUtf8(c.text)), c.words) << c.text;
}

TEST(SystemErrorText, SaysTheSystemsReasonInChineseHoweverItArrives)
{
    EXPECT_EQ(systemErrorText(ENOSPC), QStringLiteral("磁碟已滿"));
    // The C library's words, and Qt's catalogue's words for them.
    EXPECT_EQ(systemErrorText(QString::fromLocal8Bit(std::strerror(ENOENT))),
              QStringLiteral("找不到檔案或資料夾"));
    // translate() returns its source text when no catalogue entry is found, so this holds with or
    // without Qt's Chinese loaded: the argument is either the catalogue's Chinese or the C
    // library's own words.
    EXPECT_EQ(systemErrorText(QCoreApplication::translate("QIODevice", std::strerror(ENOSPC))),
              QStringLiteral("磁碟已滿"));
    EXPECT_EQ(systemErrorText(QString::fromLocal8Bit(std::strerror(EPERM))),
              QStringLiteral("不允許這項操作"));
    // A code without a known reason still gives a Chinese sentence, with the number kept for
    // whoever has to look it up.
    EXPECT_EQ(systemErrorText(4095), QStringLiteral("系統錯誤碼 4095"));
    // A text that matches nothing comes back unchanged, so no reason is lost.
    EXPECT_EQ(systemErrorText(QStringLiteral("未知")), QStringLiteral("未知"));
}

TEST_F(LanguageTest, TheWatchReportsAPlantedEnglishTextAndNamesTheWidget)
{
    (void)takeLatinTextSeen();
    QDialog dialog;
    // The object names go into the report, as "QLabel english in QDialog planted". A widget
    // without one, like the button below, is given by its class alone.
    dialog.setObjectName(QStringLiteral("planted"));
    dialog.setWindowTitle(QStringLiteral("測試"));
    auto* column = new QVBoxLayout(&dialog);
    auto* english = new QLabel(QStringLiteral("Hello 號碼"), &dialog);
    english->setObjectName(QStringLiteral("english"));
    column->addWidget(english);
    // Passes although it holds Latin letters: PDF is an allowed format and (&P) marks a mnemonic.
    auto* allowed = new QPushButton(QStringLiteral("匯出 PDF (&P)"), &dialog);
    column->addWidget(allowed);
    auto* edit = new QLineEdit(&dialog);
    edit->setPlaceholderText(QStringLiteral("Type here"));
    column->addWidget(edit);

    // The walk needs no visible window. It finds the label and the placeholder, and passes over
    // the button and the title.
    EXPECT_EQ(latinTextsUnder(&dialog).size(), 2);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QStringList seen = takeLatinTextSeen();
    // Stops here on a wrong count, because the next checks index both entries.
    ASSERT_EQ(seen.size(), 2) << seen.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(seen[0].contains(QStringLiteral("QLabel english in QDialog planted: \"Hello 號碼\"")))
        << seen[0].toStdString();
    EXPECT_TRUE(seen[1].contains(QStringLiteral("placeholder: \"Type here\""))) << seen[1].toStdString();

    // A text changed while the window is up is seen when it is painted.
    allowed->setText(QStringLiteral("Print"));
    // repaint() draws at once, where update() would wait for the event loop, so the record can be
    // read on the next line.
    dialog.repaint();
    seen = takeLatinTextSeen();
    EXPECT_EQ(seen.filter(QStringLiteral("QPushButton in QDialog planted: \"Print\"")).size(), 1)
        << seen.join(QLatin1Char('\n')).toStdString();
}

TEST_F(LanguageTest, QtsOwnTextsAreChineseWhateverTheLocale)
{
    EXPECT_TRUE(loadChineseQtTexts()) << "qt6-translations-l10n must be installed";
    EXPECT_TRUE(loadChineseQtTexts()) << "a second call keeps the one loaded";

    // The edit boxes' menu.
    QLineEdit edit(QStringLiteral("123"));
    // The caller owns the menu createStandardContextMenu() returns.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList captions;
    for (const QAction* a : menu->actions()) {
        if (!a->isSeparator())
            captions << a->text();
    }
    // An empty menu would pass the Latin check without proving anything.
    ASSERT_FALSE(captions.isEmpty());
    EXPECT_EQ(latinTextsOf(menu.get()), QStringList()) << captions.join(QLatin1Char('|')).toStdString();

    // The menu a right click opens, on an edit box and on a date box (which
    // adds its own step items).
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* typed = new QLineEdit(QStringLiteral("123"), &window);
    auto* date = new QDateTimeEdit(&window);
    column->addWidget(typed);
    column->addWidget(date);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (QWidget* target : std::initializer_list<QWidget*> { typed, date }) {
        QStringList shown;
        QStringList latin;
        // Set before the event is sent: a date box does not return from sendEvent until its menu
        // closes, and this timer is what closes it. If no menu is up when it fires, `shown` stays
        // empty and the size check below fails.
        QTimer::singleShot(50, [&] {
            if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (const QAction* a : popup->actions())
                    shown << a->text();
                latin = latinTextsOf(popup);
                popup->close();
            }
        });
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(5, 5),
                                     target->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(target, &rightClick);
        // An edit box pops its menu up and returns; a date box runs it.
        for (int waited = 0; shown.isEmpty() && waited < 2000; waited += 10)
            QTest::qWait(10);
        // Separators count here too, as empty texts.
        EXPECT_GE(shown.size(), 5) << target->metaObject()->className();
        EXPECT_EQ(latin, QStringList()) << shown.join(QLatin1Char('|')).toStdString();
        // The caption holds the mnemonic and, after a tab, the shortcut; Ctrl+C is let through as
        // a key.
        EXPECT_TRUE(shown.contains(QStringLiteral("複製(&C)\tCtrl+C")))
            << shown.join(QLatin1Char('|')).toStdString();
    }
    (void)takeLatinTextSeen(); // the menus were judged above, one by one

    // A message box's buttons.
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Pelorin"), QStringLiteral("錯誤"),
                    QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(latinTextsUnder(&box), QStringList());
    // The mnemonic is cut away by length: a caption such as 確定(&O) becomes 確定(O), whose first two
    // characters are 確定.
    EXPECT_EQ(box.button(QMessageBox::Ok)->text().remove(QLatin1Char('&')).left(2), QStringLiteral("確定"));

    // Qt's own file dialog, as the save dialogs use it.
    QFileDialog files(nullptr, QStringLiteral("儲存"), QDir::currentPath(),
                      QStringLiteral("CSV 檔案 (*.csv)"));
    // A native dialog would have no Qt widgets to walk, and no button box to find below.
    files.setOption(QFileDialog::DontUseNativeDialog);
    // Makes the accepting button say Save rather than Open, which the caption check below relies
    // on.
    files.setAcceptMode(QFileDialog::AcceptSave);
    files.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&files));
    EXPECT_EQ(latinTextsUnder(&files), QStringList());
    auto* buttons = files.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    QStringList captions2;
    for (QAbstractButton* b : buttons->buttons())
        captions2 << b->text();
    EXPECT_TRUE(captions2.contains(QStringLiteral("儲存(&S)")))
        << captions2.join(QLatin1Char('|')).toStdString();
    files.reject();
}

} // namespace
