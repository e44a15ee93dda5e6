// SPDX-License-Identifier: GPL-3.0-or-later
#include "StepProgress.h"

#include "BusyCursor.h"
#include "GuardedConnect.h"
#include "TYesNoForm.h"

#include <QAbstractButton>
#include <QEventLoop>
#include <QProgressBar>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <limits>
#include <new>
#include <optional>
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

// How often a step beside its window shows its progress once the bar is up.
constexpr int kBackgroundPollMs = 100;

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

bool runWriteStep(QWidget* owner, const WriteStepText& words, std::size_t total,
                  const std::function<bool(const WriteProgress&)>& step)
{
    enum class Outcome { Written, Cancelled, Failed } outcome = Outcome::Failed;
    QString failure;
    std::exception_ptr unexpected;
    {
        BusyCursor busy;
        // Window-modal: while it shows, the owner takes no input and no close
        // from the window system, so nothing can touch what is being written
        // or commit it half-written; setValue lets the window repaint.
        const auto progress =
            makeStepProgress(owner, words.objectName, words.title, words.text, QStringLiteral("取消"), total);
        try {
            outcome = step([&progress](std::size_t written) { return stepGoesOn(*progress, written); })
                ? Outcome::Written
                : Outcome::Cancelled;
        } catch (const std::bad_alloc&) {
            // What the step kept in memory did not fit; it rolled back.
            failure = QStringLiteral("記憶體不足.");
        } catch (...) {
            // The step rolled back. A database error is told in the
            // program's words; anything else goes to the handler's own error
            // display once the dialog is gone.
            const std::exception_ptr error = std::current_exception();
            if (const std::optional<QString> text = recoverFromDatabaseError({}, error))
                failure = *text;
            else
                unexpected = error;
        }
    }
    if (unexpected)
        std::rethrow_exception(unexpected);
    switch (outcome) {
    case Outcome::Written:
        return true;
    case Outcome::Cancelled:
        InfoBox(words.cancelled, owner);
        return false;
    case Outcome::Failed:
        InfoBox(words.failed + QLatin1Char('\n') + failure, owner);
        return false;
    }
    return false;
}

// What the worker thread and the window share: the report the step fills in
// and what it threw, read only once the thread has finished.
struct BackgroundStep::Run {
    StepReport report;
    std::exception_ptr failure;
};

BackgroundStep::BackgroundStep(QWidget* owner, QProgressBar* bar, QAbstractButton* cancel,
                               const QString& action)
    : QObject(owner)
    , m_bar(bar)
    , m_cancel(cancel)
    , m_delay(new QTimer(this))
    , m_poll(new QTimer(this))
{
    m_delay->setSingleShot(true);
    m_poll->setInterval(kBackgroundPollMs);
    connectGuarded(
        m_delay, &QTimer::timeout, owner, [this] { showProgress(); }, action);
    connectGuarded(
        m_poll, &QTimer::timeout, owner, [this] { showProgress(); }, action);
    connectGuarded(
        this, &BackgroundStep::stepEnded, owner, [this](quint64 generation) { finish(generation); }, action);
}

BackgroundStep::~BackgroundStep()
{
    // The bar and the button may be gone already, deleted as the owner's
    // children before this one: only the thread is ended here.
    endThread();
}

void BackgroundStep::start(std::function<void(StepReport&)> step, std::function<void(bool cancelled)> ended)
{
    stop();
    auto run = std::make_shared<Run>();
    m_run = run;
    m_ended = std::move(ended);
    const quint64 generation = ++m_generation;
    m_thread = QThread::create([this, run, step = std::move(step), generation] {
        try {
            step(run->report);
        } catch (...) {
            run->failure = std::current_exception();
        }
        emit stepEnded(generation);
    });
    m_thread->setObjectName(objectName());
    m_bar->setValue(0);
    m_delay->start(kProgressDelayMs);
    m_thread->start();
}

void BackgroundStep::cancel()
{
    if (m_run)
        m_run->report.m_cancelled = true;
}

void BackgroundStep::hideProgress()
{
    m_delay->stop();
    m_poll->stop();
    m_bar->hide();
    m_cancel->hide();
}

void BackgroundStep::endThread()
{
    if (!m_thread)
        return;
    m_run->report.m_cancelled = true;
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}

void BackgroundStep::stop()
{
    hideProgress();
    endThread();
}

void BackgroundStep::showProgress()
{
    if (!m_thread || !m_run)
        return;
    if (!m_bar->isVisible()) {
        m_bar->show();
        m_cancel->show();
        m_poll->start();
    }
    const std::uint64_t total = m_run->report.m_total.load();
    const std::uint64_t done = m_run->report.m_done.load();
    const auto steps = static_cast<std::uint64_t>(m_bar->maximum());
    m_bar->setValue(total == 0 ? 0 : static_cast<int>(done * steps / total));
}

void BackgroundStep::finish(quint64 generation)
{
    // A step stopped or replaced meanwhile may still have sent its end.
    if (generation != m_generation || !m_thread)
        return;
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    hideProgress();
    const std::shared_ptr<Run> run = m_run;
    if (run->failure)
        std::rethrow_exception(run->failure);
    if (m_ended)
        m_ended(run->report.m_cancelled);
}
