// SPDX-License-Identifier: GPL-3.0-or-later
// The bet list at 10,000, 100,000 and 1,000,000 bets: loading it at start-up,
// adding one bet, appending a 100-bet wheel and deleting 1,000 bets. Each
// "Program" benchmark runs the program's own code; its "Reference" twin does
// the same database work with bare sqlite3_* calls on the same file with the
// same durability settings, the floor the program cannot beat.
//
// The changing benchmarks keep the list at its size: whatever an iteration
// adds or removes is undone outside the timed part.
#include "BenchData.h"
#include "BenchSupport.h"
#include "BetListEditor.h"
#include "BetListModel.h"
#include "DatabaseCheck.h"
#include "TMarkSixForm.h"
#include "Wheels.h"
#include "orvelDatabase.h"

#include <SQLiteCpp/Database.h>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QScrollBar>
#include <QTableView>

#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kWheelSize = 20;
constexpr int kDeletedRange = 1000;

std::vector<int> chosenForWheel()
{
    std::vector<int> chosen;
    for (int n = 3; chosen.size() < static_cast<std::size_t>(kWheelSize); n += 2)
        chosen.push_back(n);
    return chosen;
}

// ---- bare SQLite, for the references ------------------------------------

class RawDatabase {
public:
    explicit RawDatabase(const std::filesystem::path& file, int flags = SQLITE_OPEN_READWRITE)
    {
        if (sqlite3_open_v2(file.c_str(), &m_db, flags, nullptr) != SQLITE_OK)
            fail("open");
    }
    ~RawDatabase() { sqlite3_close(m_db); }
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    // The durability the program's own connection uses.
    void likeTheProgram()
    {
        exec("PRAGMA journal_mode=DELETE");
        exec("PRAGMA synchronous=FULL");
    }
    void exec(const char* sql)
    {
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            fail(sql);
    }
    sqlite3_stmt* prepare(const char* sql)
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr) != SQLITE_OK)
            fail(sql);
        return st;
    }
    void stepDone(sqlite3_stmt* st)
    {
        if (sqlite3_step(st) != SQLITE_DONE)
            fail("step");
        sqlite3_reset(st);
    }
    void insert(sqlite3_stmt* st, const MarkRecord& b)
    {
        int column = 1;
        for (const int n : b.numbers())
            sqlite3_bind_int(st, column++, n);
        stepDone(st);
    }
    std::int64_t lastId() const { return sqlite3_last_insert_rowid(m_db); }
    [[noreturn]] void fail(const std::string& what) const
    {
        throw std::runtime_error(what + ": " + sqlite3_errmsg(m_db));
    }

private:
    sqlite3* m_db = nullptr;
};

struct Statement {
    sqlite3_stmt* st;
    ~Statement() { sqlite3_finalize(st); }
};

constexpr const char* kInsertSql =
    "INSERT INTO MarkRecord (m1, m2, m3, m4, m5, m6) VALUES (?, ?, ?, ?, ?, ?)";

// ---- (a) start-up --------------------------------------------------------

void Startup_Program(benchmark::State& state)
{
    benchApplication();
    const std::size_t bets = betsOf(state);
    ScopedCurrentFolder here(benchDatabase(bets, kBenchPastDraws));
    for (auto _ : state) {
        auto db = std::make_unique<orvelDatabase>();
        auto form = std::make_unique<TMarkSixForm>(*db);
        form->show(); // the first show opens the database and loads every bet
        QApplication::processEvents(); // and the first paint of the list
        state.PauseTiming();
        const bool complete = form->betModel()->betCount() == static_cast<int>(bets);
        form.reset();
        db.reset();
        state.ResumeTiming();
        if (!complete) {
            state.SkipWithError("the main window did not load every bet");
            break;
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * bets));
}

// Scrolling the shown list: each iteration moves the scroll bar to the next
// of 64 places spread over the whole list (a jump, as dragging the thumb
// does) and lets the view repaint. What a smooth list needs is a time per
// jump far below a screen frame (16 ms), whatever the list's length.
void ScrollJump_Program(benchmark::State& state)
{
    benchApplication();
    const std::size_t bets = betsOf(state);
    ScopedCurrentFolder here(benchDatabase(bets, kBenchPastDraws));
    orvelDatabase db;
    TMarkSixForm form(db);
    form.show();
    QApplication::processEvents();
    auto* grid = form.findChild<QTableView*>(QStringLiteral("markGrid"));
    if (!grid || form.betModel()->betCount() != static_cast<int>(bets)) {
        state.SkipWithError("the main window did not show every bet");
        return;
    }
    QScrollBar* bar = grid->verticalScrollBar();
    constexpr int kPlaces = 64;
    int place = 0;
    for (auto _ : state) {
        place = (place + 37) % kPlaces; // all over the list, never twice running
        bar->setValue(static_cast<int>(static_cast<long long>(bar->maximum()) * place / (kPlaces - 1)));
        QApplication::processEvents();
    }
}

// The database part of the start-up alone: open, then fill the bet list
// model through the editor, as the main window's first show does. The gap
// between this and Startup/Program is the window's own cost.
void Startup_ListOnly(benchmark::State& state)
{
    benchApplication();
    const std::size_t bets = betsOf(state);
    ScopedCurrentFolder here(benchDatabase(bets, kBenchPastDraws));
    for (auto _ : state) {
        orvelDatabase db;
        if (!db.open("Pelorin")) {
            state.SkipWithError("cannot open the generated database");
            break;
        }
        BetListModel model;
        BetListEditor(db, model).load();
        state.PauseTiming();
        const bool complete = model.betCount() == static_cast<int>(bets);
        state.ResumeTiming();
        if (!complete) {
            state.SkipWithError("the list did not load every bet");
            break;
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * bets));
}

// The checks open() runs on an existing file before anything is written
// (quick_check, schema, every value's type and range), alone on a
// connection set up as the program's and run as open() runs them: quick_check
// on a second connection beside the value check, which keeps the bets for
// the list. Startup/Program includes them.
void Startup_OpenCheck(benchmark::State& state)
{
    const std::size_t bets = betsOf(state);
    const auto file = benchDatabase(bets, kBenchPastDraws) / "Pelorin.mem";
    SQLite::Database db(file.string(), SQLite::OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
    db.exec("PRAGMA mmap_size=1073741824");
    for (auto _ : state) {
        std::vector<StoredBet> kept;
        OpenCheckOptions options;
        options.file = file;
        options.bets = &kept;
        const FileCheck check = checkOpenedFile(db.getHandle(), orvelDatabase::kSchemaVersion, options);
        if (check.failure || check.fresh || kept.size() != bets) {
            state.SkipWithError("the generated database did not pass the open check");
            break;
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * bets));
}

void Startup_Reference(benchmark::State& state)
{
    const std::size_t bets = betsOf(state);
    const auto file = benchDatabase(bets, kBenchPastDraws) / "Pelorin.mem";
    const std::uint64_t draw = numberMask({ 3, 11, 19, 27, 35, 43 });
    for (auto _ : state) {
        const ReferenceCounts counts = ReferenceScan(file).run(draw, 0);
        benchmark::DoNotOptimize(counts);
        if (counts.rows != static_cast<std::int64_t>(bets)) {
            state.SkipWithError("the scan did not see every bet");
            break;
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * bets));
}

// ---- the program's editor on a loaded list -------------------------------

struct LoadedList {
    explicit LoadedList(std::size_t bets)
        : open(bets)
    {
        editor.load();
    }
    BenchOpenDatabase open;
    orvelDatabase& db = open.db;
    BetListModel model;
    BetListEditor editor { db, model };
};

// ---- (b) one bet ---------------------------------------------------------

void AddOneBet_Program(benchmark::State& state)
{
    LoadedList list(betsOf(state));
    std::mt19937_64 rng(7);
    const std::vector<MarkRecord> bet { randomBet(rng) };
    for (auto _ : state) {
        list.editor.append(bet);
        state.PauseTiming();
        list.editor.removeRows(list.model.betCount() - 1, 1);
        state.ResumeTiming();
    }
}

void AddOneBet_Reference(benchmark::State& state)
{
    RawDatabase db(benchDatabase(betsOf(state), kBenchPastDraws) / "Pelorin.mem");
    db.likeTheProgram();
    Statement insert { db.prepare(kInsertSql) };
    Statement remove { db.prepare("DELETE FROM MarkRecord WHERE id = ?") };
    std::mt19937_64 rng(7);
    const MarkRecord bet = randomBet(rng);
    for (auto _ : state) {
        db.exec("BEGIN IMMEDIATE");
        db.insert(insert.st, bet);
        db.exec("COMMIT");
        state.PauseTiming();
        sqlite3_bind_int64(remove.st, 1, db.lastId());
        db.stepDone(remove.st);
        state.ResumeTiming();
    }
}

// ---- (c) a 100-bet wheel -------------------------------------------------

void AppendWheel_Program(benchmark::State& state)
{
    LoadedList list(betsOf(state));
    const auto wheel = expandWheel(kWheelSize, chosenForWheel());
    for (auto _ : state) {
        const int first = list.editor.append(wheel);
        state.PauseTiming();
        list.editor.removeRows(first, static_cast<int>(wheel.size()));
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * wheel.size()));
}

void AppendWheel_Reference(benchmark::State& state)
{
    RawDatabase db(benchDatabase(betsOf(state), kBenchPastDraws) / "Pelorin.mem");
    db.likeTheProgram();
    Statement insert { db.prepare(kInsertSql) };
    Statement remove { db.prepare("DELETE FROM MarkRecord WHERE id >= ?") };
    const auto wheel = expandWheel(kWheelSize, chosenForWheel());
    for (auto _ : state) {
        db.exec("BEGIN IMMEDIATE");
        db.insert(insert.st, wheel.front());
        const std::int64_t first = db.lastId();
        for (std::size_t i = 1; i < wheel.size(); ++i)
            db.insert(insert.st, wheel[i]);
        db.exec("COMMIT");
        state.PauseTiming();
        sqlite3_bind_int64(remove.st, 1, first);
        db.stepDone(remove.st);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * wheel.size()));
}

// ---- (d) deleting 1,000 bets from the middle -----------------------------

void DeleteRange_Program(benchmark::State& state)
{
    LoadedList list(betsOf(state));
    const int top = list.model.betCount() / 2 - kDeletedRange / 2;
    std::vector<MarkRecord> removed(kDeletedRange);
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < kDeletedRange; ++i)
            removed[static_cast<std::size_t>(i)] = list.model.betAt(top + i).bet;
        state.ResumeTiming();
        list.editor.removeRows(top, kDeletedRange);
        state.PauseTiming();
        list.editor.append(removed);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kDeletedRange));
}

void DeleteRange_Reference(benchmark::State& state)
{
    const std::size_t bets = betsOf(state);
    RawDatabase db(benchDatabase(bets, kBenchPastDraws) / "Pelorin.mem");
    db.likeTheProgram();
    Statement range { db.prepare(
        "SELECT id, m1, m2, m3, m4, m5, m6 FROM MarkRecord ORDER BY id LIMIT ? OFFSET ?") };
    Statement remove { db.prepare("DELETE FROM MarkRecord WHERE id BETWEEN ? AND ?") };
    Statement insert { db.prepare(kInsertSql) };
    std::vector<MarkRecord> removed(kDeletedRange);
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3_bind_int(range.st, 1, kDeletedRange);
        sqlite3_bind_int64(range.st, 2, static_cast<std::int64_t>(bets / 2 - kDeletedRange / 2));
        std::int64_t firstId = 0;
        std::int64_t lastId = 0;
        for (std::size_t i = 0; sqlite3_step(range.st) == SQLITE_ROW; ++i) {
            lastId = sqlite3_column_int64(range.st, 0);
            if (i == 0)
                firstId = lastId;
            auto n = [&](int c) { return static_cast<std::int8_t>(sqlite3_column_int(range.st, c)); };
            removed[i] = { n(1), n(2), n(3), n(4), n(5), n(6) };
        }
        sqlite3_reset(range.st);
        state.ResumeTiming();

        db.exec("BEGIN IMMEDIATE");
        sqlite3_bind_int64(remove.st, 1, firstId);
        sqlite3_bind_int64(remove.st, 2, lastId);
        db.stepDone(remove.st);
        db.exec("COMMIT");

        state.PauseTiming();
        db.exec("BEGIN IMMEDIATE");
        for (const MarkRecord& b : removed)
            db.insert(insert.st, b);
        db.exec("COMMIT");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kDeletedRange));
}

} // namespace

int main(int argc, char** argv)
{
    // Each program figure is registered right before its reference at the
    // same size, so the pairs sit together in the output.
    using Fn = void (*)(benchmark::State&);
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, Fn>> variants;
    };
    const Case cases[] = {
        { "Startup",
          { { "Program", Startup_Program },
            { "ListOnly", Startup_ListOnly },
            { "OpenCheck", Startup_OpenCheck },
            { "Reference", Startup_Reference } } },
        { "AddOneBet", { { "Program", AddOneBet_Program }, { "Reference", AddOneBet_Reference } } },
        { "AppendWheel", { { "Program", AppendWheel_Program }, { "Reference", AppendWheel_Reference } } },
        { "DeleteRange", { { "Program", DeleteRange_Program }, { "Reference", DeleteRange_Reference } } },
        { "ScrollJump", { { "Program", ScrollJump_Program } } },
    };
    for (const Case& c : cases) {
        for (const auto& [variant, fn] : c.variants)
            registerAtBetCounts(std::string(c.name) + '/' + variant, fn);
    }
    return runRegisteredBenchmarks(argc, argv);
}
