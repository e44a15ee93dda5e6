// SPDX-License-Identifier: GPL-3.0-or-later
#include "StepProgress.h"
#include "TempFolderTest.h"
#include "TestSupport.h"
#include "orvelError.h"

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// A window with the bar and the button a step beside it shows.
class BackgroundStepTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        window.resize(400, 200);
        bar = new QProgressBar(&window);
        bar->setRange(0, 1000);
        bar->hide();
        cancel = new QPushButton(QStringLiteral("取消"), &window);
        cancel->hide();
        step = new BackgroundStep(&window, bar, cancel, QStringLiteral("試算"));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // A step that reports `done` of `total`, then runs until it is cancelled
    // (or ten seconds pass, so that a step never told to stop fails the
    // test instead of holding it).
    static std::function<void(StepReport&)> untilCancelled(std::size_t done, std::size_t total,
                                                           std::atomic<bool>* sawCancel = nullptr)
    {
        return [done, total, sawCancel](StepReport& report) {
            report.setTotal(total);
            report.goesOn(done);
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!report.cancelFlag() && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (sawCancel)
                *sawCancel = report.cancelFlag().load();
        };
    }

    QWidget window;
    QProgressBar* bar = nullptr;
    QPushButton* cancel = nullptr;
    BackgroundStep* step = nullptr;
};

TEST_F(BackgroundStepTest, AReplacedStepIsStoppedAndOnlyTheLastEndArrivesOnTheWindowsThread)
{
    std::vector<QString> ends;
    bool onWindowThread = false;
    std::atomic<bool> firstStopped = false;
    step->start(untilCancelled(0, 0, &firstStopped),
                [&ends](bool) { ends.push_back(QStringLiteral("first")); });
    step->start([](StepReport&) {},
                [&](bool cancelled) {
                    ends.push_back(cancelled ? QStringLiteral("second, cancelled")
                                             : QStringLiteral("second"));
                    onWindowThread = QThread::currentThread() == qApp->thread();
                });
    EXPECT_TRUE(firstStopped) << "starting again waits for the step it replaces";
    EXPECT_TRUE(ends.empty()) << "the end arrives queued, not within start";
    ASSERT_TRUE(QTest::qWaitFor([this] { return !step->running(); }, kTestWaitMs));
    EXPECT_EQ(ends, std::vector<QString> { QStringLiteral("second") });
    EXPECT_TRUE(onWindowThread);
}

TEST_F(BackgroundStepTest, ProgressShowsAfterHalfASecondAndCancelEndsTheStepAsCancelled)
{
    std::optional<bool> ended;
    step->start(untilCancelled(50, 100), [&ended](bool cancelled) { ended = cancelled; });
    // Well inside the half second (a timer may fire a little early).
    QTest::qWait(kProgressDelayMs * 3 / 5);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(cancel->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([this] { return bar->isVisible(); }, kTestWaitMs));
    EXPECT_TRUE(cancel->isVisible());
    EXPECT_EQ(bar->value(), 500);

    step->cancel();
    ASSERT_TRUE(QTest::qWaitFor([&ended] { return ended.has_value(); }, kTestWaitMs));
    EXPECT_TRUE(*ended);
    EXPECT_FALSE(step->running());
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(cancel->isVisible());
}

// What the step throws reaches the window as a failed handler's would: a
// database error in the program's words, and no end is told.
TEST_F(BackgroundStepTest, AFailureOfTheStepIsShownAsAFailedHandlers)
{
    bool endTold = false;
    QString notice;
    const auto shown = answerYesNo(Qt::Key_Return, &notice);
    step->start([](StepReport&) { throw orvelError("disk full", DbErrorKind::Full); },
                [&endTold](bool) { endTold = true; });
    ASSERT_TRUE(QTest::qWaitFor([&shown] { return *shown; }, kTestWaitMs));
    EXPECT_EQ(notice, QStringLiteral("試算未能完成, 已還原.\n磁碟已滿, 資料未能寫入."));
    EXPECT_FALSE(endTold);
    EXPECT_FALSE(step->running());
}

} // namespace
