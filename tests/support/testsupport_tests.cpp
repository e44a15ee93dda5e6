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
#include <QTimer>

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

// Run only by the tests below, each in a program of its own: one stuck in a
// question's loop, one stuck outside any event loop (both with a short time
// limit), and one that leaves an answer arranged for a question that never
// came (run twice over).
TEST(RunAlone, DISABLED_StuckInAQuestion)
{
    ActiveOwner owner;
    EXPECT_FALSE(YesNoBox(QStringLiteral("刪除第 1 注?"), &owner.window));
}

TEST(RunAlone, DISABLED_StuckWithoutEvents)
{
    QElapsedTimer slept;
    slept.start();
    while (slept.elapsed() < 120000)
        QThread::msleep(50);
}

TEST(RunAlone, DISABLED_LeavesAnAnswerArranged)
{
    ActiveOwner owner;
    // Nothing of this test answers the question: it is cancelled here.
    QTimer::singleShot(300, [] {
        if (auto* question = qobject_cast<TYesNoForm*>(QApplication::activeModalWidget()))
            question->reject();
    });
    EXPECT_FALSE(YesNoBox(QStringLiteral("刪除第 1 注?"), &owner.window)) << "answered by an earlier test";
    (void)answerYesNo(Qt::Key_Y);
}

struct Alone {
    std::string out;
    bool finished = false;
    int exitCode = -1;
};

Alone runAlone(const char* test, const QStringList& more = {})
{
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PELORIN_TEST_LIMIT_S"), QStringLiteral("2"));
    // The modal guard out of the way: the time limit is what is shown.
    env.insert(QStringLiteral("PELORIN_TEST_MODAL_LIMIT_MS"), QStringLiteral("600000"));
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(),
              QStringList { QStringLiteral("--gtest_also_run_disabled_tests"),
                            QStringLiteral("--gtest_filter=RunAlone.DISABLED_%1").arg(QLatin1String(test)) }
                  + more);
    Alone result;
    result.finished = run.waitForFinished(3 * kTestWaitMs);
    if (!result.finished) {
        run.kill();
        run.waitForFinished(kTestWaitMs);
    }
    result.out = run.readAll().toStdString();
    result.exitCode = run.exitCode();
    return result;
}

TEST(AnswerHelpers, ATestOverItsTimeFailsWithItsWindowsOrEndsTheProgramNamingIt)
{
    struct Case {
        const char* test;
        const char* said;
    };
    for (const Case c :
         { Case { "StuckInAQuestion", "the test is still running after 2 s; closing its windows" },
           Case { "StuckWithoutEvents", "RunAlone.DISABLED_StuckWithoutEvents is still running" } }) {
        SCOPED_TRACE(c.test);
        const Alone run = runAlone(c.test);
        ASSERT_TRUE(run.finished) << run.out;
        EXPECT_NE(run.exitCode, 0) << run.out;
        EXPECT_NE(run.out.find(c.said), std::string::npos) << run.out;
        if (std::string(c.test) == "StuckInAQuestion") {
            EXPECT_NE(run.out.find("TYesNoForm, modal, saying \"刪除第 1 注?\""), std::string::npos)
                << run.out;
        }
    }
}

TEST(AnswerHelpers, AnAnswerLeftOverDoesNotAnswerTheNextTestsQuestion)
{
    const Alone run = runAlone("LeavesAnAnswerArranged", { QStringLiteral("--gtest_repeat=2") });
    ASSERT_TRUE(run.finished) << run.out;
    EXPECT_EQ(run.exitCode, 0) << run.out;
}

} // namespace
