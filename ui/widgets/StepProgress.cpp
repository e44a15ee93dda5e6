// SPDX-License-Identifier: GPL-3.0-or-later
#include "StepProgress.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <limits>
#include <thread>

namespace {

// Marks the dialogs makeStepProgress made, among any other progress dialog.
constexpr char kStepProperty[] = "pelorinStep";

int barValue(std::size_t n)
{
    return static_cast<int>(std::min<std::size_t>(n, std::numeric_limits<int>::max()));
}

// How often the waiting thread looks at a step run in a thread: often enough
// that the bar moves smoothly and a short step ends with no wait to speak of.
constexpr int kStepPollMs = 20;

} // namespace

std::unique_ptr<QProgressDialog> makeStepProgress(QWidget* owner, const QString& objectName,
                                                  const QString& title, const QString& text,
                                                  const QString& cancel, std::size_t maximum)
{
    auto progress = std::make_unique<QProgressDialog>(text, cancel, 0, barValue(maximum), owner);
    progress->setObjectName(objectName);
    progress->setProperty(kStepProperty, true);
    progress->setWindowTitle(title);
    if (cancel.isEmpty())
        progress->setCancelButton(nullptr);
    progress->setWindowModality(Qt::WindowModal);
    progress->setMinimumDuration(kProgressDelayMs);
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    // The first value starts the clock of the delay.
    progress->setValue(0);
    return progress;
}

bool stepGoesOn(QProgressDialog& progress, std::size_t done)
{
    if (progress.wasCanceled())
        return false;
    progress.setValue(barValue(done));
    return !progress.wasCanceled();
}

bool stepRunningIn(const QWidget* window)
{
    const auto dialogs = window->findChildren<QProgressDialog*>();
    return std::any_of(dialogs.begin(), dialogs.end(),
                       [](const QProgressDialog* d) { return d->property(kStepProperty).toBool(); });
}

bool runStepInThread(QProgressDialog& progress, const std::function<void(StepReport&)>& step)
{
    StepReport report;
    std::atomic<bool> ended { false };
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            step(report);
        } catch (...) {
            failure = std::current_exception();
        }
        ended = true;
    });
    // Whatever happens here, the step is told to stop and waited for: it
    // works on this frame's data.
    struct Join {
        std::thread& worker;
        StepReport& report;
        ~Join()
        {
            if (worker.joinable()) {
                report.m_cancelled = true;
                worker.join();
            }
        }
    } join { worker, report };

    QEventLoop loop;
    QTimer poll;
    poll.setInterval(kStepPollMs);
    bool takingInput = false;
    std::size_t shownTotal = 0;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (const std::size_t total = report.m_total; total != shownTotal) {
            shownTotal = total;
            progress.setMaximum(barValue(total));
        }
        if (!stepGoesOn(progress, report.m_done))
            report.m_cancelled = true;
        // Input is let in only while the dialog is up to keep it where it
        // belongs; a cancel hides the dialog while the step may still run.
        if (ended || progress.isVisible() != takingInput)
            loop.quit();
    });
    poll.start();
    while (!ended) {
        takingInput = progress.isVisible();
        loop.exec(takingInput ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    }
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
    return !report.m_cancelled && !progress.wasCanceled();
}
