// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestSupport.h"

#include "RecordTraits.h"
#include "SchemaHistory.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <random>

namespace {

const char* const kAnsweredProperty = "pelorinTestAnswered";

void poll(QPointer<QWidget> before, std::function<void(QWidget*)> act, std::shared_ptr<bool> seen, int left)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != before && modal->isVisible()) {
        *seen = true;
        // Tells a ShownWindows watch the test answers this one itself.
        modal->setProperty(kAnsweredProperty, true);
        // Keys reach a window's shortcuts only while it is the active one.
        modal->activateWindow();
        (void)QTest::qWaitForWindowActive(modal, 1000);
        act(modal);
        return;
    }
    if (left <= 0) {
        ADD_FAILURE() << "no modal dialog appeared";
        return;
    }
    QTimer::singleShot(10, [=] { poll(before, act, seen, left - 10); });
}

} // namespace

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
    if (auto* msg = w->findChild<QLabel*>(QStringLiteral("msg")))
        seen.message = msg->text();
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
        // Rejecting ends the dialog's exec() as its Escape key would.
        if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->reject();
        else
            w->close();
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

std::shared_ptr<bool> answerNextModal(std::function<void(QWidget*)> act, int timeoutMs)
{
    auto seen = std::make_shared<bool>(false);
    QPointer<QWidget> before = QApplication::activeModalWidget();
    QTimer::singleShot(0, [=] { poll(before, act, seen, timeoutMs); });
    return seen;
}

std::shared_ptr<bool> answerYesNo(int key, QString* message)
{
    return answerNextModal([key, message](QWidget* dialog) {
        if (message) {
            if (auto* msg = dialog->findChild<QLabel*>(QStringLiteral("msg")))
                *message = msg->text();
        }
        QTest::keyClick(dialog, static_cast<Qt::Key>(key));
    });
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
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    act();
    EXPECT_TRUE(*came);
    return seen;
}

std::function<void()> keyInActiveWindow(QWidget* window, QWidget* target, int key, Qt::KeyboardModifiers mods)
{
    return [window, target, key, mods] {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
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
