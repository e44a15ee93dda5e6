// Details the user sees and types: panels that stay put, Enter on a focused
// button, the bet list's label column.
#include "BetListModel.h"
#include "BetTable.h"
#include "HelpService.h"
#include "NumberPanel.h"
#include "TMarkSixForm.h"
#include "TSelectNumberForm.h"
#include "TestSupport.h"
#include "orvelDatabase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

// Mapped to the form rather than to the panel's parent, so a container that shifts with its panels
// shows up as a move too.
QPoint panelPlace(TSelectNumberForm& form, int n)
{
    auto* panel = child<NumberPanel>(&form, qPrintable(QStringLiteral("Panel%1").arg(n)));
    return panel->mapTo(&form, QPoint(0, 0));
}

TEST(PickerPanels, StayInPlaceWhateverTheInstructionSays)
{
    // Each mode gets a fresh form, so no picks carry over from the mode before.
    for (int mode : {0, 1, 20}) {
        TSelectNumberForm form(nullptr);
        form.SetPickMode(mode);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        const QPoint first = panelPlace(form, 1);
        const QPoint last = panelPlace(form, 50);
        // Every state of the instruction, short and long: counting down,
        // "請按[確定]完成選擇." and the special number's.
        for (int n = 1; n <= 8; ++n) {
            QTest::mouseClick(child<NumberPanel>(&form, qPrintable(QStringLiteral("Panel%1").arg(n))),
                              Qt::LeftButton);
            // Lets layout work posted by the click run first; otherwise the comparison could read
            // the old positions and miss a shift.
            QApplication::processEvents();
            EXPECT_EQ(panelPlace(form, 1), first) << "mode " << mode << " after " << n << " picks";
            EXPECT_EQ(panelPlace(form, 50), last) << "mode " << mode << " after " << n << " picks";
        }
    }
}

class MainWindowKeys : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        // Records each help topic in place of the current viewer, which is kept so that TearDown
        // can put it back.
        m_previousViewer = setHelpViewer([this](int topic) { helpTopics.push_back(topic); });
        {
            // The inner scope destroys this handle before the form is built. The two committed
            // bets become rows 0 and 1, which the tests below count on.
            orvelDatabase seed;
            ASSERT_TRUE(seed.open("Pelorin"));
            BetTable(seed).append(std::vector<MarkRecord>{{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}});
            seed.commit();
        }
        form = std::make_unique<TMarkSixForm>(db);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->activateWindow();
        // Keyboard focus takes effect only in an active window, so the key tests need this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void TearDown() override
    {
        // The form goes first, while the recording viewer and the database still exist.
        form.reset();
        setHelpViewer(m_previousViewer);
        TempFolderTest::TearDown();
    }

    // Declared before the form, so it is destroyed after it.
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
    // Drops anything recorded earlier, so the exact lists below count only these key presses.
    helpTopics.clear();
    QTest::keyClick(help, Qt::Key_Return);
    EXPECT_EQ(helpTopics, std::vector<int>{0});
    // Qt reports the keypad's Enter as a key of its own, so it is tried separately; the list grows
    // from {0} to {0, 0}.
    QTest::keyClick(help, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(helpTopics, (std::vector<int>{0, 0}));

    auto* add = child<QPushButton>(form.get(), "addButton");
    add->setFocus();
    bool pickerOpened = false;
    // Must be in place before the key press: a modal dialog that runs its own event loop holds up
    // keyClick until it is closed.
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
    QTest::keyClick(no, Qt::Key_Return);
    // Gives a click or dialog queued by the key the chance to happen before its absence is
    // checked.
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no button opened a dialog";
    EXPECT_TRUE(helpTopics.empty());
    EXPECT_TRUE(form->isVisible());
    // Still the two seeded bets: Enter neither added nor removed one.
    EXPECT_EQ(form->betModel()->betCount(), 2);
}

TEST_F(MainWindowKeys, TheLabelCellKeepsTheFixedColumnColourWhenItsRowIsSelected)
{
    auto* grid = child<QTableView>(form.get(), "markGrid");
    grid->selectRow(1);
    QApplication::processEvents();
    // visualRect answers in viewport coordinates, so the viewport is grabbed; a shot of the whole
    // grid would be offset by its headers.
    const QImage shot = grid->viewport()->grab().toImage();
    const QColor fixed = grid->palette().color(QPalette::Button);
    const QColor selected = grid->palette().color(QPalette::Active, QPalette::Highlight);
    // With equal colours the checks below could not tell a selected cell from a fixed one.
    ASSERT_NE(fixed, selected);
    const QRect label = grid->visualRect(grid->model()->index(1, BetListModel::LabelColumn));
    const QRect number = grid->visualRect(grid->model()->index(1, BetListModel::FirstNumberColumn));
    // A point in each cell's right end, clear of its text.
    const QPoint inLabel(label.right() - 3, label.center().y());
    const QPoint inNumber(number.right() - 3, number.center().y());
    EXPECT_EQ(shot.pixelColor(inLabel), fixed) << "the label cell of the selected row";
    EXPECT_EQ(shot.pixelColor(inNumber), selected) << "its numbers show the selection";
    // Row 0 is not selected, so its label gives the same colour without a selection.
    const QRect other = grid->visualRect(grid->model()->index(0, BetListModel::LabelColumn));
    EXPECT_EQ(shot.pixelColor(QPoint(other.right() - 3, other.center().y())), fixed);
}

} // namespace
