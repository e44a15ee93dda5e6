// SPDX-License-Identifier: GPL-3.0-or-later
// A multiple entry of 32 numbers (906,192 bets) appended to a list of
// 100,000 bets: making the bets and appending them through the bet list
// editor in one commit, against a bare sqlite3_* bulk insert of the same
// rows into the same file with the same durability, in the same run.
//
// "Program" also has the list shown in a table view set up as the main
// window's, selects the last new bet and lets the view repaint; "ListOnly"
// leaves the view out. Each iteration removes what it appended outside the
// timed part, so every one starts from the same list.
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

#include <memory>
#include <numeric>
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

void appendEntry(benchmark::State& state, bool withView)
{
    BenchOpenDatabase open(kListedBets);
    BetListModel model;
    BetListEditor editor(open.db, model);
    editor.load();
    std::unique_ptr<QTableView> view;
    if (withView) {
        view = std::make_unique<QTableView>();
        view->setModel(&model);
        setUpRecordGrid(view.get(), 60); // as the main window sets up its list
        view->resize(640, 480);
        view->show();
        QApplication::processEvents();
    }
    const std::vector<int> numbers = thirtyTwoNumbers();
    std::size_t appended = 0;
    for (auto _ : state) {
        const std::vector<MarkRecord> bets = expandMultiple(numbers);
        const int first = editor.append(bets);
        if (view) {
            // The main window selects the last new bet and shows it.
            const QModelIndex last = model.index(model.rowCount() - 1, BetListModel::FirstNumberColumn);
            view->setCurrentIndex(last);
            view->selectionModel()->select(last,
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            view->scrollTo(last);
            QApplication::processEvents();
        }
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

void Multiple32_Reference(benchmark::State& state)
{
    const auto file = benchDatabase(kListedBets, kBenchPastDraws) / "Pelorin.mem";
    // The rows are made once: the reference only inserts them.
    const std::vector<MarkRecord> bets = expandMultiple(thirtyTwoNumbers());
    sqlite3* db = nullptr;
    check(db, sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), "open");
    check(db,
          sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr),
          "pragma");
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* remove = nullptr;
    check(db,
          sqlite3_prepare_v2(db, "INSERT INTO MarkRecord (m1, m2, m3, m4, m5, m6) VALUES (?, ?, ?, ?, ?, ?)",
                             -1, &insert, nullptr),
          "prepare");
    check(db, sqlite3_prepare_v2(db, "DELETE FROM MarkRecord WHERE id >= ?", -1, &remove, nullptr),
          "prepare");
    for (auto _ : state) {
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
        state.PauseTiming();
        sqlite3_bind_int64(remove, 1, first);
        check(db, sqlite3_step(remove), "delete");
        sqlite3_reset(remove);
        state.ResumeTiming();
    }
    sqlite3_finalize(insert);
    sqlite3_finalize(remove);
    sqlite3_close(db);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations())
                            * static_cast<std::int64_t>(bets.size()));
}

} // namespace

int main(int argc, char** argv)
{
    using Fn = void (*)(benchmark::State&);
    const std::pair<const char*, Fn> cases[] = {
        { "Multiple32/Program", Multiple32_Program },
        { "Multiple32/ListOnly", Multiple32_ListOnly },
        { "Multiple32/Reference", Multiple32_Reference },
    };
    for (const auto& [name, fn] : cases) {
        benchmark::RegisterBenchmark(name, fn)
            ->Iterations(kIterations)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    return runRegisteredBenchmarks(argc, argv);
}
