// SPDX-License-Identifier: GPL-3.0-or-later
// Multiple entries appended through the bet list editor in one commit,
// against a bare sqlite3_* bulk insert of the same rows into the same file
// with the same durability, in the same run:
//  - Multiple32: 32 numbers (906,192 bets) onto a list of 100,000 bets.
//    Each iteration removes what it appended outside the timed part, so
//    every one starts from the same list.
//  - Multiple50: all 50 numbers, every possible bet (15,890,700), onto an
//    empty list. Each case starts from its own fresh copy of an empty
//    database (made untimed) and runs once: it takes seconds.
//
// "Program" also has the list shown in a table view set up as the main
// window's, selects the last new bet and lets the view repaint; "ListOnly"
// leaves the view out.
#include "BenchSupport.h"
#include "BetListEditor.h"
#include "BetListModel.h"
#include "Combinations.h"
#include "RecordGrid.h"
#include "orvelDatabase.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QItemSelectionModel>
#include <QTableView>

#include <filesystem>
#include <memory>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t kListedBets = 100'000;
constexpr int kIterations = 3;

std::vector<int> thirtyTwoNumbers()
{
    std::vector<int> numbers(32);
    std::iota(numbers.begin(), numbers.end(), 10);
    return numbers;
}

// The list shown as the main window shows it.
std::unique_ptr<QTableView> showList(BetListModel& model)
{
    auto view = std::make_unique<QTableView>();
    view->setModel(&model);
    setUpRecordGrid(view.get(), 60); // as the main window sets up its list
    view->resize(640, 480);
    view->show();
    QApplication::processEvents();
    return view;
}

// What the main window does after an entry: selects the last new bet,
// shows it, and one round of events repaints.
void showLastBet(QTableView& view, const BetListModel& model)
{
    const QModelIndex last = model.index(model.rowCount() - 1, BetListModel::FirstNumberColumn);
    view.setCurrentIndex(last);
    view.selectionModel()->select(last, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view.scrollTo(last);
    QApplication::processEvents();
}

void appendEntry(benchmark::State& state, bool withView)
{
    BenchOpenDatabase open(kListedBets);
    BetListModel model;
    BetListEditor editor(open.db, model);
    editor.load();
    std::unique_ptr<QTableView> view;
    if (withView)
        view = showList(model);
    const std::vector<int> numbers = thirtyTwoNumbers();
    std::size_t appended = 0;
    for (auto _ : state) {
        const std::vector<MarkRecord> bets = expandMultiple(numbers);
        const int first = editor.append(bets);
        if (view)
            showLastBet(*view, model);
        state.PauseTiming();
        appended = bets.size();
        editor.removeRows(first, static_cast<int>(bets.size()));
        state.ResumeTiming();
    }
    if (appended != multipleBetCount(32))
        state.SkipWithError("the entry did not give its count of bets");
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations())
                            * static_cast<std::int64_t>(appended));
}

void Multiple32_Program(benchmark::State& state)
{
    appendEntry(state, true);
}

void Multiple32_ListOnly(benchmark::State& state)
{
    appendEntry(state, false);
}

void check(sqlite3* db, int rc, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE)
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

// Opens the file as the program does (no per-call mutex, the same
// journal and syncs) and prepares the insert.
struct ReferenceDatabase {
    explicit ReferenceDatabase(const std::filesystem::path& file)
    {
        check(db, sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr),
              "open");
        check(db,
              sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL", nullptr, nullptr,
                           nullptr),
              "pragma");
        check(db,
              sqlite3_prepare_v2(db,
                                 "INSERT INTO MarkRecord (m1, m2, m3, m4, m5, m6) VALUES (?, ?, ?, ?, ?, ?)",
                                 -1, &insert, nullptr),
              "prepare");
    }
    ~ReferenceDatabase()
    {
        sqlite3_finalize(insert);
        sqlite3_close(db);
    }
    ReferenceDatabase(const ReferenceDatabase&) = delete;
    ReferenceDatabase& operator=(const ReferenceDatabase&) = delete;

    // One transaction of every row; returns the first new id.
    sqlite3_int64 insertAll(const std::vector<MarkRecord>& bets)
    {
        check(db, sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), "begin");
        sqlite3_int64 first = 0;
        for (const MarkRecord& b : bets) {
            int column = 1;
            for (int n : { b.m1, b.m2, b.m3, b.m4, b.m5, b.m6 })
                sqlite3_bind_int(insert, column++, n);
            check(db, sqlite3_step(insert), "insert");
            sqlite3_reset(insert);
            if (first == 0)
                first = sqlite3_last_insert_rowid(db);
        }
        check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), "commit");
        return first;
    }

    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
};

void Multiple32_Reference(benchmark::State& state)
{
    const auto file = benchDatabase(kListedBets, kBenchPastDraws) / "Pelorin.mem";
    // The rows are made once: the reference only inserts them.
    const std::vector<MarkRecord> bets = expandMultiple(thirtyTwoNumbers());
    ReferenceDatabase ref(file);
    sqlite3_stmt* remove = nullptr;
    check(ref.db, sqlite3_prepare_v2(ref.db, "DELETE FROM MarkRecord WHERE id >= ?", -1, &remove, nullptr),
          "prepare");
    for (auto _ : state) {
        const sqlite3_int64 first = ref.insertAll(bets);
        state.PauseTiming();
        sqlite3_bind_int64(remove, 1, first);
        check(ref.db, sqlite3_step(remove), "delete");
        sqlite3_reset(remove);
        state.ResumeTiming();
    }
    sqlite3_finalize(remove);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations())
                            * static_cast<std::int64_t>(bets.size()));
}

// ---- every possible bet ----------------------------------------------------

std::vector<int> allNumbers()
{
    std::vector<int> numbers(kGameNumberCount);
    std::iota(numbers.begin(), numbers.end(), kFirstGameNumber);
    return numbers;
}

// A fresh copy of the generated empty database (its past draws, no bets)
// in a folder of its own, removed again when the case ends: each case
// writes into the same starting file.
class FreshEmptyDatabase {
public:
    explicit FreshEmptyDatabase(const char* name)
        : m_folder(benchDatabase(0, kBenchPastDraws).parent_path() / name)
    {
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        std::filesystem::copy_file(benchDatabase(0, kBenchPastDraws) / "Pelorin.mem", file());
    }
    ~FreshEmptyDatabase() { std::filesystem::remove_all(m_folder); }
    FreshEmptyDatabase(const FreshEmptyDatabase&) = delete;
    FreshEmptyDatabase& operator=(const FreshEmptyDatabase&) = delete;

    const std::filesystem::path& folder() const { return m_folder; }
    std::filesystem::path file() const { return m_folder / "Pelorin.mem"; }

private:
    std::filesystem::path m_folder;
};

void Multiple50_Program(benchmark::State& state)
{
    benchApplication();
    // Declared first, so the folder goes only after the database closed.
    FreshEmptyDatabase fresh("program");
    ScopedCurrentFolder here(fresh.folder());
    orvelDatabase db;
    if (!db.open("Pelorin")) {
        state.SkipWithError("cannot open the copy of the empty database");
        return;
    }
    BetListModel model;
    BetListEditor editor(db, model);
    editor.load();
    const std::unique_ptr<QTableView> view = showList(model);
    const double before = resetPeakRss();
    for (auto _ : state) {
        EntryBets entry = EntryBets::multiple(allNumbers());
        // What the progress dialog's setValue does once it shows.
        if (editor.appendEntry(entry, [](std::uint64_t) {
                QApplication::processEvents();
                return true;
            }))
            showLastBet(*view, model);
    }
    if (static_cast<std::uint64_t>(model.betCount())
        != kMaxListBets * static_cast<std::uint64_t>(state.iterations()))
        state.SkipWithError("the entry did not give every possible bet");
    state.counters["extra_peak_mb"] = processStatusMb("VmHWM:") - before;
    state.SetItemsProcessed(static_cast<std::int64_t>(model.betCount()));
}

void Multiple50_Reference(benchmark::State& state)
{
    FreshEmptyDatabase fresh("reference");
    // The rows are made once: the reference only inserts them.
    const std::vector<MarkRecord> bets = expandMultiple(allNumbers());
    ReferenceDatabase ref(fresh.file());
    const double before = resetPeakRss();
    for (auto _ : state)
        ref.insertAll(bets);
    state.counters["extra_peak_mb"] = processStatusMb("VmHWM:") - before;
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations())
                            * static_cast<std::int64_t>(bets.size()));
}

} // namespace

int main(int argc, char** argv)
{
    using Fn = void (*)(benchmark::State&);
    const struct {
        const char* name;
        Fn fn;
        int iterations;
    } cases[] = {
        { "Multiple32/Program", Multiple32_Program, kIterations },
        { "Multiple32/ListOnly", Multiple32_ListOnly, kIterations },
        { "Multiple32/Reference", Multiple32_Reference, kIterations },
        { "Multiple50/Program", Multiple50_Program, 1 },
        { "Multiple50/Reference", Multiple50_Reference, 1 },
    };
    for (const auto& c : cases) {
        benchmark::RegisterBenchmark(c.name, c.fn)
            ->Iterations(c.iterations)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    return runRegisteredBenchmarks(argc, argv);
}
