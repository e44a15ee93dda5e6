// SPDX-License-Identifier: GPL-3.0-or-later
// The answer helpers themselves, in the situations a slow machine makes of
// them: a dialog that opens before its activation arrived, a key sent to a
// window that is shown but not yet active, a question that opens after its
// answer gave up, a test stuck for good.
#include "TYesNoForm.h"
#include "TestSupport.h"

#include <gtest/gtest-spi.h>

#include <QAction>
#include <QDialog>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QThread>

namespace {

// An active window to own the dialogs, as a program's window is when its
// button or key opens a question.
struct ActiveOwner {
    QWidget window;
    ActiveOwner()
    {
        window.resize(200, 100);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == &window; }, 10000));
    }
};

TEST(AnswerHelpers, AnswerAQuestionWhoseActivationHasNotArrivedYet)
{
    ActiveOwner owner;
    // The question opens after the answer's first look is due, as when a
    // busy machine runs the click late: the answer then finds the dialog
    // in the first turn of its loop, before the platform made it active,
    // and Y is one of the dialog's window shortcuts.
    for (int key : { Qt::Key_Y, Qt::Key_N }) {
        auto came = answerYesNo(key);
        QThread::msleep(50);
        EXPECT_EQ(YesNoBox(QStringLiteral("刪除第 1 注?"), &owner.window), key == Qt::Key_Y);
        EXPECT_TRUE(*came);
    }
}

TEST(AnswerHelpers, KeyReachesTheShortcutOfADialogJustShown)
{
    ActiveOwner owner;
    QDialog dialog(&owner.window);
    auto* action = new QAction(&dialog);
    action->setShortcut(QKeySequence(Qt::Key_Y));
    action->setShortcutContext(Qt::WindowShortcut);
    dialog.addAction(action);
    int triggered = 0;
    QObject::connect(action, &QAction::triggered, [&triggered] { ++triggered; });
    dialog.show();
    keyInActiveWindow(&dialog, &dialog, Qt::Key_Y)();
    EXPECT_EQ(triggered, 1) << "active: "
                            << (QApplication::activeWindow()
                                    ? QApplication::activeWindow()->metaObject()->className()
                                    : "none");
}

TEST(AnswerHelpers, AQuestionNoAnswerTookFailsTheTestAndIsCancelled)
{
    ActiveOwner owner;
    const ModalLimit limit(500);
    ::testing::TestPartResultArray failures;
    bool yes = true;
    std::shared_ptr<bool> came;
    {
        const ::testing::ScopedFakeTestPartResultReporter intercept(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        // The answer gives up before the question comes.
        came = answerNextModal([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Y); }, 100);
        QTest::qWait(300);
        yes = YesNoBox(QStringLiteral("刪除第 1 注?"), &owner.window);
    }
    EXPECT_FALSE(yes) << "closed unanswered is a cancel";
    EXPECT_FALSE(*came);
    std::vector<std::string> said;
    for (int i = 0; i < failures.size(); ++i)
        said.push_back(failures.GetTestPartResult(i).message());
    ASSERT_EQ(said.size(), 2u) << ::testing::PrintToString(said);
    EXPECT_NE(said[0].find("no modal dialog appeared within 100 ms"), std::string::npos) << said[0];
    EXPECT_NE(said[1].find("a modal window stayed open 500 ms"), std::string::npos) << said[1];
    EXPECT_NE(said[1].find("TYesNoForm"), std::string::npos) << said[1];
    EXPECT_NE(said[1].find("刪除第 1 注?"), std::string::npos) << said[1];
}

// Run only by the next test, in a program of their own with a short time
// limit: one stuck in a question's loop, one stuck outside any event loop.
TEST(StuckTest, DISABLED_InAQuestion)
{
    ActiveOwner owner;
    EXPECT_FALSE(YesNoBox(QStringLiteral("刪除第 1 注?"), &owner.window));
}

TEST(StuckTest, DISABLED_WithoutEvents)
{
    QElapsedTimer slept;
    slept.start();
    while (slept.elapsed() < 120000)
        QThread::msleep(50);
}

TEST(AnswerHelpers, ATestOverItsTimeFailsWithItsWindowsOrEndsTheProgramNamingIt)
{
    struct Case {
        const char* test;
        const char* said;
    };
    for (const Case c : { Case { "InAQuestion", "the test is still running after 2 s; closing its windows" },
                          Case { "WithoutEvents", "StuckTest.DISABLED_WithoutEvents is still running" } }) {
        SCOPED_TRACE(c.test);
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PELORIN_TEST_LIMIT_S"), QStringLiteral("2"));
        // The modal guard out of the way: the time limit is what is shown.
        env.insert(QStringLiteral("PELORIN_TEST_MODAL_LIMIT_MS"), QStringLiteral("600000"));
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QCoreApplication::applicationFilePath(),
                  { QStringLiteral("--gtest_also_run_disabled_tests"),
                    QStringLiteral("--gtest_filter=StuckTest.DISABLED_%1").arg(QLatin1String(c.test)) });
        const bool finished = run.waitForFinished(3 * kTestWaitMs);
        if (!finished) {
            run.kill();
            run.waitForFinished(kTestWaitMs);
        }
        const std::string out = run.readAll().toStdString();
        ASSERT_TRUE(finished) << out;
        EXPECT_NE(run.exitCode(), 0) << out;
        EXPECT_NE(out.find(c.said), std::string::npos) << out;
        if (std::string(c.test) == "InAQuestion") {
            EXPECT_NE(out.find("TYesNoForm, modal, saying \"刪除第 1 注?\""), std::string::npos) << out;
        }
    }
}

} // namespace
