// SPDX-License-Identifier: GPL-3.0-or-later
// Every window opens with all of it inside the screen's available area,
// the title bar the window manager adds included. The suite runs twice: at
// the normal scale on a platform that reports frames, and at double scale
// on a 1600x1000 screen whose platform reports none, as X11 does before the
// window manager has framed a window (tests/CMakeLists.txt).
#include "TMarkSixForm.h"
#include "TestSupport.h"
#include "orvelDatabase.h"

#include <QDialog>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <functional>
#include <string>

namespace {

// What the window covers on the screen: its frame where the platform
// reports one, and otherwise at least a line of text's height above it
// for the title bar the window manager will add.
QRect coveredBy(const QWidget* window)
{
    QRect outer = window->frameGeometry();
    if (outer == window->geometry())
        outer.setTop(outer.top() - window->fontMetrics().height());
    return outer;
}

// Inside the area, or, along a side its minimum does not fit, as large as
// that minimum with its top-left corner (title bar and first controls) on
// the area.
void expectInsideTheArea(const QWidget* window, const std::string& name)
{
    const QRect area = window->screen()->availableGeometry();
    const QRect outer = coveredBy(window);
    const std::string seen = name + ": covers " + std::to_string(outer.left()) + ","
        + std::to_string(outer.top()) + " " + std::to_string(outer.width()) + "x"
        + std::to_string(outer.height()) + " of an area " + std::to_string(area.width()) + "x"
        + std::to_string(area.height()) + " at " + std::to_string(area.left()) + ","
        + std::to_string(area.top());
    if (outer.width() <= area.width() || window->width() > window->minimumWidth()) {
        EXPECT_GE(outer.left(), area.left()) << seen;
        EXPECT_LE(outer.right(), area.right()) << seen;
    } else {
        EXPECT_EQ(outer.left(), area.left()) << seen;
    }
    if (outer.height() <= area.height() || window->height() > window->minimumHeight()) {
        EXPECT_GE(outer.top(), area.top()) << seen;
        EXPECT_LE(outer.bottom(), area.bottom()) << seen;
    } else {
        EXPECT_EQ(outer.top(), area.top()) << seen;
    }
}

class Placement : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        form = std::make_unique<TMarkSixForm>(db);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    void TearDown() override
    {
        form.reset();
        TempFolderTest::TearDown();
    }

    orvelDatabase db;
    std::unique_ptr<TMarkSixForm> form;
};

TEST_F(Placement, TheMainWindowOpensWithItsTitleBarOnTheScreen)
{
    expectInsideTheArea(form.get(), "main window");
}

// The windows the main window's buttons open, each checked as it shows
// and then closed.
TEST_F(Placement, EveryWindowTheMainWindowOpensIsInsideTheArea)
{
    const char* const buttons[] = {
        "addButton", // the number picker
        "combineBitBtn", // the wheel's size question
        "analysis", // the past draws
        "XiButton1", // the backup window
        "saveButton", // the file dialog
        "exitButton", // the question before closing
    };
    for (const char* button : buttons) {
        QString shown;
        const auto came = answerNextModal([&](QWidget* window) {
            shown = window->metaObject()->className();
            expectInsideTheArea(window, std::string(button) + " opens " + shown.toStdString());
            if (auto* dialog = qobject_cast<QDialog*>(window))
                dialog->reject();
            else
                window->close();
        });
        QTest::mouseClick(child<QPushButton>(form.get(), button), Qt::LeftButton);
        EXPECT_TRUE(*came) << button << " opened no window";
    }
}

// A window shown, hidden and shown again is placed again: a dialog nobody
// placed goes back over its owner, inside the area.
TEST_F(Placement, ADialogShownAgainIsCentredOnItsOwnerAgain)
{
    QDialog dialog(form.get());
    dialog.resize(200, 120);
    for (int showing = 1; showing <= 2; ++showing) {
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        expectInsideTheArea(&dialog, "showing " + std::to_string(showing));
        EXPECT_EQ(dialog.geometry().center(), form->geometry().center()) << "showing " << showing;
        dialog.hide();
        // The owner moves between the showings.
        form->move(form->pos() + QPoint(10, 10));
    }
}

} // namespace
