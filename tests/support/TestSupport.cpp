// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestSupport.h"

#include "RecordTraits.h"
#include "SchemaHistory.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "TYesNoForm.h"

#include <QDialog>
#include <QKeySequence>
#include <QPointer>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <thread>

namespace {

const char* const kAnsweredProperty = "pelorinTestAnswered";
// Set while an answer's act works on the window: the modal guard leaves it.
const char* const kActingProperty = "pelorinTestActing";

bool isOpenModal(const QWidget* w)
{
    return w && w->isWindow() && w->isVisible() && w->isModal();
}

// The modal windows open now: an answer takes only a window opened after it
// was arranged, so a dialog already open (the one a chain's earlier answer
// works on) is not taken again, while the same dialog shown again is new.
std::vector<QPointer<QWidget>> openModals()
{
    std::vector<QPointer<QWidget>> out;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (isOpenModal(w))
            out.emplace_back(w);
    }
    return out;
}

QWidget* newModal(const std::vector<QPointer<QWidget>>& before)
{
    const auto isNew = [&before](QWidget* w) {
        return isOpenModal(w) && std::find(before.begin(), before.end(), w) == before.end();
    };
    if (QWidget* top = QApplication::activeModalWidget(); isNew(top))
        return top;
    // The platform's modal stack aside, a new modal window is a visible
    // top-level window all the same.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (isNew(w))
            return w;
    }
    return nullptr;
}

bool waitUntilActive(QWidget* window, int timeoutMs)
{
    QPointer<QWidget> top = window->window();
    if (QApplication::activeWindow() == top)
        return true;
    top->activateWindow();
    return QTest::qWaitFor([&top] { return !top || QApplication::activeWindow() == top; }, timeoutMs) && top;
}

// A question's or notice's words: its "msg" label, not one of a dialog
// the window owns.
QString messageOf(const QWidget* w)
{
    for (const QLabel* msg : w->findChildren<QLabel*>(QStringLiteral("msg"))) {
        if (msg->window() == w)
            return msg->text();
    }
    return {};
}

std::string describeWindow(const QWidget* w)
{
    std::string out = w->metaObject()->className();
    if (!w->objectName().isEmpty() && w->objectName() != QLatin1String(w->metaObject()->className()))
        out += " \"" + w->objectName().toStdString() + "\"";
    out += w->isModal() ? ", modal" : ", not modal";
    if (const QString words = messageOf(w); !words.isEmpty())
        out += ", saying \"" + words.toStdString() + "\"";
    if (QApplication::activeWindow() == w)
        out += ", active";
    return out;
}

// Counts the starts and ends of tests (the guards' listener): an answer of a
// test that ended, the same test again under --gtest_repeat included, stops.
std::uint64_t g_testSerial = 0;

struct PendingAnswer {
    std::vector<QPointer<QWidget>> before;
    std::function<void(QWidget*)> act;
    std::shared_ptr<bool> seen;
    QDeadlineTimer deadline;
    int timeoutMs;
    // An answer arranged by a test that has ended no longer looks.
    std::uint64_t test;
    // Waits past a step's progress dialog: on a slow machine a step that
    // comes before the question (reading a file, say) outlasts its half
    // second and shows one first, and the question's key would cancel it.
    bool pastProgress = false;
};

void poll(const std::shared_ptr<PendingAnswer>& answer)
{
    if (g_testSerial != answer->test)
        return;
    QWidget* modal = newModal(answer->before);
    for (; modal && answer->pastProgress && qobject_cast<QProgressDialog*>(modal);
         modal = newModal(answer->before))
        answer->before.emplace_back(modal);
    if (modal) {
        *answer->seen = true;
        // Tells a ShownWindows watch the test answers this one itself.
        modal->setProperty(kAnsweredProperty, true);
        modal->setProperty(kActingProperty, true);
        QPointer<QWidget> taken(modal);
        // Keys reach a window's shortcuts only while it is the active one,
        // and the platform activates a new window from its queue: on a busy
        // machine this look can come first. A window that never becomes
        // active may still be answered by clicks; a key answer that did
        // not take says so itself.
        (void)waitUntilActive(modal, kTestWaitMs);
        if (taken)
            answer->act(taken);
        if (taken)
            taken->setProperty(kActingProperty, false);
        return;
    }
    if (answer->deadline.hasExpired()) {
        ADD_FAILURE() << "no modal dialog appeared within " << answer->timeoutMs << " ms\n"
                      << describeOpenWindows();
        return;
    }
    QTimer::singleShot(10, [answer] { poll(answer); });
}

// Rejecting ends a dialog's exec() as its Esc key would.
void closeWindow(QWidget* w)
{
    if (auto* dialog = qobject_cast<QDialog*>(w))
        dialog->reject();
    else
        w->close();
}

int positiveEnv(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

int g_modalLimitMs = 30000;

class ModalGuard : public QObject {
public:
    ModalGuard()
        : QObject(qApp)
    {
        auto* timer = new QTimer(this);
        timer->setInterval(50);
        connect(timer, &QTimer::timeout, this, &ModalGuard::check);
        timer->start();
    }

private:
    struct Seen {
        QPointer<QWidget> window;
        QDeadlineTimer deadline;
    };

    void check()
    {
        std::erase_if(m_seen, [](const Seen& s) { return !isOpenModal(s.window); });
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!isOpenModal(w) || qobject_cast<QProgressDialog*>(w))
                continue;
            auto it =
                std::find_if(m_seen.begin(), m_seen.end(), [w](const Seen& s) { return s.window == w; });
            if (it == m_seen.end()) {
                m_seen.push_back({ w, QDeadlineTimer(g_modalLimitMs) });
                continue;
            }
            if (w->property(kActingProperty).toBool()) {
                it->deadline = QDeadlineTimer(g_modalLimitMs);
                continue;
            }
            if (!it->deadline.hasExpired())
                continue;
            it->deadline = QDeadlineTimer(g_modalLimitMs);
            ADD_FAILURE() << "a modal window stayed open " << g_modalLimitMs
                          << " ms with nothing answering it, and is closed now: " << describeWindow(w) << "\n"
                          << describeOpenWindows();
            closeWindow(w);
        }
    }

    std::vector<Seen> m_seen;
};

// Watches each test's time from a thread of its own, since a test stuck
// outside any event loop runs no timer.
class TestTimeLimit : public ::testing::EmptyTestEventListener {
public:
    explicit TestTimeLimit(int seconds)
        : m_limit(seconds)
        , m_thread([this] { watch(); })
    {
    }
    ~TestTimeLimit() override { stop(); }
    TestTimeLimit(const TestTimeLimit&) = delete;
    TestTimeLimit& operator=(const TestTimeLimit&) = delete;

    void OnTestStart(const ::testing::TestInfo& info) override
    {
        const std::lock_guard lock(m_mutex);
        ++g_testSerial;
        m_test = std::string(info.test_suite_name()) + "." + info.name();
        m_due = std::chrono::steady_clock::now() + m_limit;
        ++m_serial;
        m_running = true;
        m_changed.notify_all();
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        ++g_testSerial;
        const std::lock_guard lock(m_mutex);
        m_running = false;
        m_changed.notify_all();
    }
    void OnTestProgramEnd(const ::testing::UnitTest&) override { stop(); }

private:
    void stop()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_quit = true;
            m_changed.notify_all();
        }
        if (m_thread.joinable())
            m_thread.join();
    }

    bool stillRunning(std::uint64_t serial) const { return !m_quit && m_running && m_serial == serial; }

    void watch()
    {
        std::unique_lock lock(m_mutex);
        while (!m_quit) {
            if (!m_running) {
                m_changed.wait(lock);
                continue;
            }
            const std::uint64_t serial = m_serial;
            if (m_changed.wait_until(lock, m_due, [&] { return !stillRunning(serial); }))
                continue;
            // Over its time: the test's own thread fails it and closes every
            // modal window, which ends the exec() it may be stuck in.
            const int limit = static_cast<int>(m_limit.count());
            QMetaObject::invokeMethod(
                qApp,
                [limit] {
                    ADD_FAILURE() << "the test is still running after " << limit
                                  << " s; closing its windows\n"
                                  << describeOpenWindows();
                    for (QWidget* w : QApplication::topLevelWidgets()) {
                        if (isOpenModal(w))
                            closeWindow(w);
                    }
                    // A menu's own loop ends when it closes.
                    for (int i = 0; i < 16 && QApplication::activePopupWidget(); ++i)
                        QApplication::activePopupWidget()->close();
                },
                Qt::QueuedConnection);
            const std::chrono::seconds grace = std::min(kGrace, m_limit);
            if (m_changed.wait_for(lock, grace, [&] { return !stillRunning(serial); }))
                continue;
            std::fprintf(stderr,
                         "\n%s is still running %d s after its limit of %d s, its thread taking no events; "
                         "ending the test program\n",
                         m_test.c_str(), static_cast<int>(grace.count()), limit);
            std::fflush(stderr);
            std::_Exit(1);
        }
    }

    static constexpr std::chrono::seconds kGrace { 20 };
    const std::chrono::seconds m_limit;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_test;
    std::chrono::steady_clock::time_point m_due;
    std::uint64_t m_serial = 0;
    bool m_running = false;
    bool m_quit = false;
    std::thread m_thread; // last: it starts watching once the rest is made
};

} // namespace

std::string describeOpenWindows()
{
    std::string out = "open windows:";
    int count = 0;
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible())
            continue;
        const Qt::WindowType type = w->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip)
            continue;
        out += "\n  " + describeWindow(w);
        ++count;
    }
    if (count == 0)
        out += " none";
    return out;
}

bool makeActiveWindow(QWidget* window, int timeoutMs)
{
    if (waitUntilActive(window, timeoutMs))
        return true;
    const QWidget* active = QApplication::activeWindow();
    ADD_FAILURE() << describeWindow(window->window()) << " did not become the active window within "
                  << timeoutMs << " ms; active: " << (active ? describeWindow(active) : std::string("none"))
                  << "\n"
                  << describeOpenWindows();
    return false;
}

void installTestGuards()
{
    g_modalLimitMs = positiveEnv("PELORIN_TEST_MODAL_LIMIT_MS", g_modalLimitMs);
    new ModalGuard;
    // Below CTest's time-out of 300 s, so the test's own words come first.
    ::testing::UnitTest::GetInstance()->listeners().Append(
        new TestTimeLimit(positiveEnv("PELORIN_TEST_LIMIT_S", 240)));
}

ModalLimit::ModalLimit(int ms)
    : m_previous(g_modalLimitMs)
{
    g_modalLimitMs = ms;
}

ModalLimit::~ModalLimit()
{
    g_modalLimitMs = m_previous;
}

ShownWindows::ShownWindows(int graceMs)
    : m_graceMs(graceMs)
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(10);
    connect(m_timer, &QTimer::timeout, this, &ShownWindows::check);
    qApp->installEventFilter(this);
}

ShownWindows::~ShownWindows()
{
    qApp->removeEventFilter(this);
}

bool ShownWindows::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Show || event->spontaneous())
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || !w->isWindow())
        return false;
    // Menus, pop-up lists and tooltips are parts of a window, not windows.
    const Qt::WindowType type = w->windowType();
    if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen || type == Qt::Desktop)
        return false;
    Window seen;
    seen.className = QString::fromLatin1(w->metaObject()->className());
    seen.objectName = w->objectName();
    seen.message = messageOf(w);
    seen.modal = w->isModal();
    m_windows.push_back(seen);
    if (seen.modal) {
        m_pending.push_back({ w, m_windows.size() - 1, QDeadlineTimer(m_graceMs) });
        m_timer->start();
    }
    return false;
}

void ShownWindows::check()
{
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        QWidget* w = it->window;
        if (!w || !w->isVisible() || w->property(kAnsweredProperty).toBool()) {
            it = m_pending.erase(it);
            continue;
        }
        if (!it->deadline.hasExpired()) {
            ++it;
            continue;
        }
        m_windows[it->index].unanswered = true;
        it = m_pending.erase(it);
        closeWindow(w);
    }
    if (m_pending.empty())
        m_timer->stop();
}

std::vector<std::string> ShownWindows::classes() const
{
    std::vector<std::string> out;
    for (const Window& w : m_windows)
        out.push_back(w.className.toStdString() + (w.unanswered ? " (unanswered)" : ""));
    return out;
}

std::string ShownWindows::describe() const
{
    std::string out = "windows shown: " + std::to_string(m_windows.size());
    for (const Window& w : m_windows) {
        out += "\n  " + w.className.toStdString();
        if (!w.objectName.isEmpty() && w.objectName != w.className)
            out += " \"" + w.objectName.toStdString() + "\"";
        out += w.modal ? ", modal" : ", not modal";
        if (!w.message.isEmpty())
            out += ", saying \"" + w.message.toStdString() + "\"";
        if (w.unanswered)
            out += ", unanswered: closed by the watch";
    }
    return out;
}

namespace {

std::shared_ptr<bool> answerNext(std::function<void(QWidget*)> act, int timeoutMs, bool pastProgress)
{
    auto answer = std::make_shared<PendingAnswer>(
        PendingAnswer { openModals(), std::move(act), std::make_shared<bool>(false),
                        QDeadlineTimer(timeoutMs), timeoutMs, g_testSerial, pastProgress });
    QTimer::singleShot(0, [answer] { poll(answer); });
    return answer->seen;
}

} // namespace

std::shared_ptr<bool> answerNextModal(std::function<void(QWidget*)> act, int timeoutMs)
{
    return answerNext(std::move(act), timeoutMs, false);
}

std::shared_ptr<bool> answerYesNo(int key, QString* message)
{
    return answerNext(
        [key, message](QWidget* dialog) {
            QString words;
            if (auto* msg = dialog->findChild<QLabel*>(QStringLiteral("msg")))
                words = msg->text();
            if (message)
                *message = words;
            QPointer<QWidget> asked(dialog);
            QTest::keyClick(dialog, static_cast<Qt::Key>(key));
            // Every key a question takes closes it at once.
            if (auto* question = qobject_cast<TYesNoForm*>(asked.data()); question && question->isVisible()) {
                ADD_FAILURE() << "the key " << QKeySequence(key).toString().toStdString()
                              << " did not answer the question \"" << words.toStdString()
                              << "\", which is cancelled now\n"
                              << describeOpenWindows();
                question->reject();
            }
        },
        kTestWaitMs, true);
}

void answerModalChain(std::vector<std::function<void(QWidget*)>> acts)
{
    if (acts.empty())
        return;
    auto first = acts.front();
    acts.erase(acts.begin());
    answerNextModal([first, acts](QWidget* dialog) {
        answerModalChain(acts);
        first(dialog);
    });
}

// The text of the first modal `act` leads to (a question's words, or the
// dialog's class), which is then closed unanswered.
QString firstModalOf(const std::function<void()>& act)
{
    QString seen;
    auto came = answerNextModal([&seen](QWidget* dialog) {
        if (auto* msg = dialog->findChild<QLabel*>(QStringLiteral("msg")))
            seen = msg->text();
        else
            seen = QString::fromLatin1(dialog->metaObject()->className());
        QPointer<QWidget> shown(dialog);
        QTest::keyClick(dialog, Qt::Key_Escape);
        if (shown && shown->isVisible())
            closeWindow(shown);
    });
    act();
    EXPECT_TRUE(*came);
    return seen;
}

std::function<void()> keyInActiveWindow(QWidget* window, QWidget* target, int key, Qt::KeyboardModifiers mods)
{
    return [window, target, key, mods] {
        if (makeActiveWindow(window))
            QTest::keyClick(target, static_cast<Qt::Key>(key), mods);
    };
}

std::vector<MarkRecord> storedBets()
{
    SQLite::Database db("Pelorin.mem", SQLite::OPEN_READONLY);
    SQLite::Statement st(db, "SELECT " + columnList<MarkRecord>(false) + " FROM MarkRecord ORDER BY id");
    std::vector<MarkRecord> out;
    while (st.executeStep())
        out.push_back(RecordTraits<MarkRecord>::read(st, 0));
    return out;
}

std::vector<MarkRecord> someBets(int count, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<MarkRecord> bets(static_cast<std::size_t>(count));
    for (MarkRecord& b : bets) {
        std::int8_t* n[] = { &b.m1, &b.m2, &b.m3, &b.m4, &b.m5, &b.m6 };
        for (int k = 0; k < 6; ++k)
            *n[k] = static_cast<std::int8_t>(1 + k * 8 + rng() % 8);
    }
    return bets;
}

Config storedConfig()
{
    SQLite::Database db("Pelorin.mem", SQLite::OPEN_READONLY);
    SQLite::Statement st(db, "SELECT " + columnList<Config>(false) + " FROM Config ORDER BY id");
    EXPECT_TRUE(st.executeStep()) << "no Config record";
    Config c = RecordTraits<Config>::read(st, 0);
    EXPECT_FALSE(st.executeStep()) << "more than one Config record";
    return c;
}

std::filesystem::path versionOneFixture()
{
    return std::filesystem::path(PELORIN_FIXTURES) / "version1" / "Pelorin.mem";
}

std::vector<std::string> versionOneRows(const std::filesystem::path& file)
{
    SQLite::Database raw(file.string(), SQLite::OPEN_READWRITE);
    std::vector<std::string> rows;
    for (const TableLayout& table : schemaLayout(1)) {
        std::string list = "id";
        for (const auto& c : table.columns)
            list += ", quote(" + std::string(c.name) + ")";
        SQLite::Statement st(raw, "SELECT " + list + " FROM " + std::string(table.table) + " ORDER BY id");
        while (st.executeStep()) {
            std::string row(table.table);
            for (int i = 0; i < st.getColumnCount(); ++i)
                row += " " + st.getColumn(i).getString();
            rows.push_back(row);
        }
    }
    return rows;
}

int storedVersion(const std::filesystem::path& file)
{
    SQLite::Database raw(file.string(), SQLite::OPEN_READWRITE);
    return raw.execAndGet("PRAGMA user_version").getInt();
}
