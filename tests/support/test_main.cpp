// SPDX-License-Identifier: GPL-3.0-or-later
#include "LatinText.h"
#include "PelorinApplication.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>

namespace {

// Fails the test during which a window showed Latin text (LatinText.h).
// Appended after the result printer, it is told of a test's end before the
// printer is, so the printer already reports the test as failed.
class LatinTextListener : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override { (void)takeLatinTextSeen(); }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        const QStringList found = takeLatinTextSeen();
        if (!found.isEmpty())
            ADD_FAILURE() << "Latin text shown:\n  " << found.join(QStringLiteral("\n  ")).toStdString();
    }
};

} // namespace

int main(int argc, char** argv)
{
    // Windows are driven headless unless a display is asked for explicitly,
    // on a screen of a common desktop's size: the offscreen platform's own
    // is 800x600, smaller than several windows' designed sizes, and every
    // window is kept inside its screen.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" PELORIN_OFFSCREEN_SCREEN);
    ::testing::InitGoogleTest(&argc, argv);
    // The application object loads Qt's Chinese texts as the program does
    // (loadChineseQtTexts), so the tests see the texts the user sees.
    PelorinApplication app(argc, argv);
    watchForLatinText();
    ::testing::UnitTest::GetInstance()->listeners().Append(new LatinTextListener);
    // No test waits for good: a question nobody answers is closed, a test
    // over its time fails (TestSupport.h).
    installTestGuards();
    return RUN_ALL_TESTS();
}
