// SPDX-License-Identifier: GPL-3.0-or-later
// Details the user sees and types: panels that stay put, Enter on a focused
// button, the bet list's label column, windows that open inside the
// screen, the database's folder in the status bar.
#include "BetListModel.h"
#include "BetTable.h"
#include "FormWidgets.h"
#include "HelpService.h"
#include "NumberPanel.h"
#include "TMarkSixForm.h"
#include "TSelectNumberForm.h"
#include "TestSupport.h"
#include "orvelDatabase.h"

#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTest>

namespace {

// Drives real windows with synthetic clicks and keys and checks what shows: panel positions, the
// button a key presses, pixel colours, label texts and window frames. The keyboard and painting
// tests share a fixture that writes two bets to a database, opens the main window on it and
// collects help requests in a list. Placement is checked twice: first as plain rectangle
// arithmetic against tables of worked cases, then by showing dialogs on the primary screen and
// reading back their frames. The picker and the main window are waited for until exposed, because
// positions, focus and colours are read from them.
QPoint panelPlace(TSelectNumberForm& form, int n)
{
    auto* panel = child<NumberPanel>(&form, qPrintable(QStringLiteral("Panel%1").arg(n)));
    return panel->mapTo(&form, QPoint(0, 0));
}

TEST(PickerPanels, StayInPlaceWhateverTheInstructionSays)
{
    // Each mode gets a fresh form, so no picks carry over from one mode to the next.
    for (int mode : { 0, 1, 20 }) {
        TSelectNumberForm form(nullptr);
        form.SetPickMode(mode);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        // The reference positions are taken before the first pick, and only once the form is
        // exposed and its layout has run. They are relative to the form, so a move of the whole
        // window does not count as a shift.
        const QPoint first = panelPlace(form, 1);
        const QPoint last = panelPlace(form, 50);
        // Every state of the instruction, short and long: counting down,
        // "請按[確定]完成選擇." and the special number's.
        for (int n = 1; n <= 8; ++n) {
            QTest::mouseClick(child<NumberPanel>(&form, qPrintable(QStringLiteral("Panel%1").arg(n))),
                              Qt::LeftButton);
            // Lets a relayout posted by the click take place; otherwise the old positions could be
            // read and the check would prove nothing.
            QApplication::processEvents();
            EXPECT_EQ(panelPlace(form, 1), first) << "mode " << mode << " after " << n << " picks";
            EXPECT_EQ(panelPlace(form, 50), last) << "mode " << mode << " after " << n << " picks";
        }
    }
}

// Two stored bets, a visible and active main window, and help requests recorded in helpTopics
// instead of reaching the usual viewer.
class MainWindowKeys : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        // The viewer is shared by the whole program, so the previous one is kept here for TearDown
        // to put back.
        m_previousViewer = setHelpViewer([this](int topic) { helpTopics.push_back(topic); });
        {
            // The seed connection lives only in this block: it commits the two bets and is closed
            // before the form is built on db.
            orvelDatabase seed;
            ASSERT_TRUE(seed.open("Pelorin"));
            BetTable(seed).append(std::vector<MarkRecord> { { 1, 2, 3, 4, 5, 6 }, { 7, 8, 9, 10, 11, 12 } });
            seed.commit();
        }
        form = std::make_unique<TMarkSixForm>(db);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        // Key presses and the Active palette group depend on the window being the active one, so
        // the set-up fails here if it cannot be made so.
        form->activateWindow();
        ASSERT_TRUE(makeActiveWindow(form.get()));
    }
    void TearDown() override
    {
        // The form goes first, while the recording viewer, the database object and the temporary
        // folder are all still there for its destructor.
        form.reset();
        setHelpViewer(m_previousViewer);
        TempFolderTest::TearDown();
    }

    // Declared before the form, which is built on it, so that it also outlives the form.
    orvelDatabase db;
    std::unique_ptr<TMarkSixForm> form;
    std::vector<int> helpTopics;

private:
    HelpViewer m_previousViewer;
};

TEST_F(MainWindowKeys, EnterPressesTheFocusedButton)
{
    auto* help = child<QPushButton>(form.get(), "helpButton");
    help->setFocus();
    // Dropped after the focus change, so only requests caused by the keys below are counted.
    helpTopics.clear();
    QTest::keyClick(help, Qt::Key_Return);
    EXPECT_EQ(helpTopics, std::vector<int> { 0 });
    // The keypad's Enter is a different key code from Return and has to press the button as well.
    // The list is not cleared in between, so the second press makes it { 0, 0 }.
    QTest::keyClick(help, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(helpTopics, (std::vector<int> { 0, 0 }));

    auto* add = child<QPushButton>(form.get(), "addButton");
    add->setFocus();
    bool pickerOpened = false;
    // A modal window keeps keyClick from returning until it closes, so the answer must be arranged
    // before the key is sent. If another kind of window opens, the cast gives null and the flag
    // stays false.
    answerNextModal([&pickerOpened](QWidget* picker) {
        pickerOpened = qobject_cast<TSelectNumberForm*>(picker) != nullptr;
        QTest::mouseClick(child<QPushButton>(picker, "BitBtn2"), Qt::LeftButton);
    });
    QTest::keyClick(add, Qt::Key_Return);
    EXPECT_TRUE(pickerOpened);
}

TEST_F(MainWindowKeys, EnterInABoxPressesNoButton)
{
    auto* no = child<QLineEdit>(form.get(), "no");
    no->setFocus();
    helpTopics.clear();
    // Starts recording just before the key press, so the main window shown in SetUp is not
    // counted.
    ShownWindows shown;
    QTest::keyClick(no, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(shown.classes(), std::vector<std::string>()) << "no button opened a window\n"
                                                           << shown.describe();
    EXPECT_TRUE(helpTopics.empty());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->betModel()->betCount(), 2);
}

TEST_F(MainWindowKeys, TheLabelCellKeepsTheFixedColumnColourWhenItsRowIsSelected)
{
    auto* grid = child<QTableView>(form.get(), "markGrid");
    grid->selectRow(1);
    QApplication::processEvents();
    // The viewport is grabbed, not the whole table, because visualRect gives viewport coordinates.
    const QImage shot = grid->viewport()->grab().toImage();
    const QColor fixed = grid->palette().color(QPalette::Button);
    const QColor selected = grid->palette().color(QPalette::Active, QPalette::Highlight);
    // With equal colours the pixel checks below could not tell a selected cell from a fixed one.
    ASSERT_NE(fixed, selected);
    const QRect label = grid->visualRect(grid->model()->index(1, BetListModel::LabelColumn));
    const QRect number = grid->visualRect(grid->model()->index(1, BetListModel::FirstNumberColumn));
    // A point in each cell's right end, clear of its text.
    const QPoint inLabel(label.right() - 3, label.center().y());
    const QPoint inNumber(number.right() - 3, number.center().y());
    EXPECT_EQ(shot.pixelColor(inLabel), fixed) << "the label cell of the selected row";
    EXPECT_EQ(shot.pixelColor(inNumber), selected) << "its numbers show the selection";
    // The unselected row is the control: its label cell has the same fixed colour.
    const QRect other = grid->visualRect(grid->model()->index(0, BetListModel::LabelColumn));
    EXPECT_EQ(shot.pixelColor(QPoint(other.right() - 3, other.center().y())), fixed);
}

TEST_F(MainWindowKeys, TheStatusBarNamesTheDatabaseFolderAndItsFileInTheTooltip)
{
    auto* label = child<QLabel>(form.get(), "databaseFolderLabel");
    // The expected text is built from the current folder, where SetUp had the database created by
    // name alone.
    const QString here = QDir::toNativeSeparators(QDir::currentPath());
    EXPECT_EQ(label->text(), QStringLiteral("資料庫: ") + here);
    EXPECT_EQ(label->toolTip(), here + QDir::separator() + QStringLiteral("Pelorin.mem"));
    EXPECT_TRUE(label->isVisible());
}

// One row of the placement table: the wanted client rectangle, the frame widths around it, the
// smallest size allowed (an empty QSize for none), and the client rectangle that must come out.
struct PlaceCase {
    const char* name;
    QRect client;
    QMargins frame;
    QSize minimum;
    QRect expected;
};

TEST(WindowPlacement, KeepsTheWholeFrameInsideTheAvailableArea)
{
    // A 1600x1000 screen at double scale, less a 27-pixel top panel.
    const QRect area(0, 27, 800, 473);
    // Only a 30-pixel title bar on top, so the highest client position is 27 + 30 = 57 and the
    // tallest client part is 473 - 30 = 443.
    const QMargins title(0, 30, 0, 0);
    const PlaceCase cases[] = {
        { "fits: stays", QRect(100, 100, 300, 200), title, QSize(), QRect(100, 100, 300, 200) },
        { "over the right and bottom edges: moved in", QRect(700, 450, 200, 100), title, QSize(),
          QRect(600, 400, 200, 100) },
        { "under the panel: moved down", QRect(10, 0, 200, 100), title, QSize(), QRect(10, 57, 200, 100) },
        { "larger than the area: shrunk to it", QRect(50, 60, 1600, 1200), title, QSize(),
          QRect(0, 57, 800, 443) },
        { "cannot shrink below its minimum: top-left kept on the area", QRect(0, 0, 1000, 700), title,
          QSize(900, 600), QRect(0, 57, 900, 600) },
        { "frame on every side", QRect(795, 100, 100, 100), QMargins(4, 30, 4, 4), QSize(),
          QRect(696, 100, 100, 100) },
    };
    for (const PlaceCase& c : cases) {
        const QRect placed = placedInsideArea(c.client, c.frame, c.minimum, area);
        EXPECT_EQ(placed, c.expected) << c.name;
        // A window whose minimum is 900x600 cannot fit into an area 800 wide, so containment is
        // only required of rows without a minimum.
        if (c.minimum.isEmpty()) {
            EXPECT_TRUE(area.contains(placed.marginsAdded(c.frame))) << c.name;
        }
    }
}

TEST(WindowPlacement, AWindowOverItsOwnerStandsAStepAside)
{
    // The area of the cases above; the owner filling it has this client part.
    const QRect area(0, 27, 800, 473);
    const QMargins frame(4, 30, 4, 4);
    // The area less the frame: 800 - 4 - 4 = 792 wide and 473 - 30 - 4 = 439 high, starting at (0
    // + 4, 27 + 30).
    const QRect filling(4, 57, 792, 439);
    struct Case {
        const char* name;
        QRect owner;
        QSize size;
        QSize minimum;
        QRect expected;
    };
    // The step is 30 pixels each way. At the corner, 496 + 30 + 300 + 4 = 830 passes the right
    // edge at 800, so the step goes back to 466. With both filling the area, the width left from x
    // 34 is 800 - 4 - 34 = 762. A minimum of 780 is wider than that, so x falls back to 800 - 4 -
    // 780 = 16.
    const Case cases[] = {
        { "room: right and down", QRect(100, 100, 300, 200), QSize(300, 200), QSize(),
          QRect(130, 130, 300, 200) },
        { "at the bottom-right edge: left and up", QRect(496, 296, 300, 200), QSize(300, 200), QSize(),
          QRect(466, 266, 300, 200) },
        { "over an owner filling the area: right and down", filling, QSize(300, 200), QSize(),
          QRect(34, 87, 300, 200) },
        { "both filling the area: smaller by the step", filling, filling.size(), QSize(),
          QRect(34, 87, 762, 409) },
        { "cannot shrink below its minimum: moved in whole", filling, filling.size(), QSize(780, 430),
          QRect(16, 66, 780, 430) },
    };
    for (const Case& c : cases) {
        const QRect placed = placedOverOwner(QRect(QPoint(0, 0), c.size), c.owner, frame, c.minimum, area);
        EXPECT_EQ(placed, c.expected) << c.name;
        EXPECT_TRUE(area.contains(placed.marginsAdded(frame))) << c.name;
    }
}

TEST(WindowPlacement, EveryWindowOpensInsideTheScreen)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QDialog large;
    // Twice the screen's size and starting at its centre, so it needs both shrinking and moving.
    large.resize(available.size() * 2);
    large.move(available.center());
    large.show();
    EXPECT_TRUE(available.contains(large.frameGeometry())) << "shrunk and moved in";

    // A window of fixed size placed beside its owner near the corner.
    QDialog owner;
    owner.setFixedSize(200, 150);
    owner.show();
    QDialog beside(&owner);
    beside.setFixedSize(300, 200);
    // Would stick out about 200 pixels to the right and 100 below. Its size is fixed, so moving is
    // the only way in.
    beside.move(available.bottomRight() - QPoint(100, 100));
    beside.show();
    EXPECT_TRUE(available.contains(beside.frameGeometry()));
    EXPECT_EQ(beside.size(), QSize(300, 200));
}

// A dialog nobody placed opens centred on its owner, as its own show
// handler puts it; the placement must not pin it to the screen's corner
// first. Near the screen's edge it still opens whole.
TEST(WindowPlacement, AnUnplacedDialogOpensCentredOnItsOwner)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* name;
        QPoint ownerAt;
    };
    // In the second case the centred dialog would span 50 to 350 from the owner's left edge while
    // the screen ends near 250, so it has to give up the centre.
    for (const Case& c :
         { Case { "mid-screen", available.topLeft() + QPoint(300, 200) },
           Case { "near the bottom-right corner", available.bottomRight() - QPoint(250, 180) } }) {
        QWidget owner;
        owner.setFixedSize(400, 300);
        owner.move(c.ownerAt);
        owner.show();
        QDialog dialog(&owner);
        dialog.setFixedSize(300, 200);
        dialog.show();
        EXPECT_TRUE(available.contains(dialog.frameGeometry())) << c.name;
        // Exact centring is only demanded when the owner itself lies wholly on the screen.
        if (available.contains(owner.frameGeometry())) {
            EXPECT_EQ(dialog.geometry().center(), owner.geometry().center()) << c.name;
        }
    }
}

} // namespace
