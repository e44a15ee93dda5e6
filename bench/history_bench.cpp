// SPDX-License-Identifier: GPL-3.0-or-later
// The register of past draws and the history check on a register of 10,000
// draws (no bets), each program figure right before its reference:
//  - OpenRegister/Program: constructs TAnalysisForm (which loads every draw),
//    shows it and paints it once, as "過往中獎號碼分析" does;
//  - Refill/Program: one loadDraws(), the refill after every change;
//  - OpenRegister/Reference and Refill/Reference: a bare sqlite3_* scan of
//    the same table in the same order (ORDER BY no, id) reading every
//    column, on an open connection;
//  - AddDraw/Program: RegisterEditor::add, the work of "加期" after the
//    picker (insert, refill, commit); AddDraw/Reference: BEGIN, INSERT, the
//    bare scan, COMMIT;
//  - DeleteRun/Program: RegisterEditor::removeRows of 1,000 draws from the
//    middle, the work of "減期" after the question (check the rows, delete,
//    refill, commit); DeleteRun/Reference: BEGIN, 1,000 DELETEs by id, the
//    bare scan, COMMIT;
//  - HistoryCheck/Program: constructs TAnalysisResultForm and runs
//    checkHistory (every draw listed at the starting threshold 0);
//    Recheck/Program: a threshold change to 3; HistoryCheck/Reference and
//    Recheck/Reference: the bare scan plus a popcount of each draw's seven
//    numbers against the query.
// Each reference is registered under its program's scenario name, so the
// benchmark table pairs them.
#include "AwardListModel.h"
#include "AwardTable.h"
#include "BenchSupport.h"
#include "HistoryResultModel.h"
#include "RegisterEditor.h"
#include "TAnalysisForm.h"
#include "TAnalysisResultForm.h"
#include "orvelCursor.h"
#include "orvelDatabase.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QComboBox>

#include <bit>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kDraws = 10'000;
constexpr int kDeleteRun = 1'000;

const Draw kQuery = [] {
    Draw d;
    d.main = { 3, 11, 19, 27, 35, 43 };
    d.special = 49;
    return d;
}();

std::filesystem::path registerFolder()
{
    return benchDatabase(0, kDraws);
}

struct OpenRegister {
    OpenRegister()
        : here(registerFolder())
    {
        benchApplication();
        if (!db.open("Pelorin"))
            throw std::runtime_error("cannot open the generated database");
    }
    ScopedCurrentFolder here;
    orvelDatabase db;
};

void finish(benchmark::State& state, std::size_t rows)
{
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(rows));
}

// ---- the reference: bare sqlite3_* on the same file ---------------------

class BareRegister {
public:
    BareRegister()
    {
        const auto file = registerFolder() / "Pelorin.mem";
        if (sqlite3_open_v2(file.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open the generated database");
        exec("PRAGMA synchronous=FULL");
    }
    ~BareRegister() { sqlite3_close(m_db); }

    void exec(const char* sql)
    {
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
    }

    struct Stmt {
        Stmt(sqlite3* db, const char* sql)
        {
            if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
                throw std::runtime_error(sqlite3_errmsg(db));
        }
        ~Stmt() { sqlite3_finalize(st); }
        sqlite3_stmt* st = nullptr;
    };

    // Every draw in the register's order, every column read; with a query
    // mask, also the count of draws with three or more numbers in common.
    std::int64_t scan(std::uint64_t queryMask, std::int64_t* winners = nullptr)
    {
        Stmt s(m_db, "SELECT id, no, m1, m2, m3, m4, m5, m6, special FROM Award ORDER BY no, id");
        std::int64_t rows = 0;
        std::int64_t won = 0;
        std::int64_t sink = 0;
        while (sqlite3_step(s.st) == SQLITE_ROW) {
            sink += sqlite3_column_int64(s.st, 0) + sqlite3_column_int(s.st, 1);
            std::uint64_t mask = 0;
            for (int c = 2; c <= 8; ++c)
                mask |= std::uint64_t { 1 } << (sqlite3_column_int(s.st, c) & 63);
            won += std::popcount(mask & queryMask) >= kLeastWinningHits;
            ++rows;
        }
        benchmark::DoNotOptimize(sink);
        if (winners)
            *winners = won;
        return rows;
    }

    sqlite3* handle() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
};

std::uint64_t queryMask()
{
    return numberMask({ kQuery.main[0], kQuery.main[1], kQuery.main[2], kQuery.main[3], kQuery.main[4],
                        kQuery.main[5], kQuery.special });
}

// ---- opening and refilling the register ---------------------------------

void OpenRegister_Program(benchmark::State& state)
{
    OpenRegister open;
    for (auto _ : state) {
        auto form = std::make_unique<TAnalysisForm>(open.db, nullptr);
        form->show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(form->drawModel()->rowCount());
        state.PauseTiming();
        const bool all = form->drawModel()->drawCount() == static_cast<int>(kDraws);
        form.reset();
        state.ResumeTiming();
        if (!all) {
            state.SkipWithError("not every draw was listed");
            break;
        }
    }
    finish(state, kDraws);
}

void Refill_Program(benchmark::State& state)
{
    OpenRegister open;
    TAnalysisForm form(open.db, nullptr);
    for (auto _ : state) {
        form.loadDraws();
        benchmark::DoNotOptimize(form.drawModel()->rowCount());
    }
    finish(state, kDraws);
}

void Scan_Reference(benchmark::State& state)
{
    BareRegister bare;
    for (auto _ : state) {
        if (bare.scan(0) != static_cast<std::int64_t>(kDraws)) {
            state.SkipWithError("the scan did not see every draw");
            break;
        }
    }
    finish(state, kDraws);
}

// ---- adding and deleting --------------------------------------------------

void AddDraw_Program(benchmark::State& state)
{
    OpenRegister open;
    AwardListModel model;
    RegisterEditor editor(open.db, model);
    editor.load();
    Award a;
    a.no = 5000;
    a.setNumbers({ 1, 2, 3, 4, 5, 6 });
    a.special = 7;
    for (auto _ : state) {
        const RecordId id = editor.add(a).value();
        state.PauseTiming();
        const std::vector<RecordId> ids { id };
        AwardTable(open.db).removeIds(ids);
        open.db.commit();
        state.ResumeTiming();
    }
    finish(state, kDraws);
}

void AddDraw_Reference(benchmark::State& state)
{
    BareRegister bare;
    BareRegister::Stmt insert(
        bare.handle(),
        "INSERT INTO Award (no, m1, m2, m3, m4, m5, m6, special) VALUES (5000, 1, 2, 3, 4, 5, 6, 7)");
    for (auto _ : state) {
        bare.exec("BEGIN IMMEDIATE");
        sqlite3_step(insert.st);
        sqlite3_reset(insert.st);
        const sqlite3_int64 id = sqlite3_last_insert_rowid(bare.handle());
        bare.scan(0);
        bare.exec("COMMIT");
        state.PauseTiming();
        bare.exec(("DELETE FROM Award WHERE id = " + std::to_string(id)).c_str());
        state.ResumeTiming();
    }
    finish(state, kDraws);
}

void DeleteRun_Program(benchmark::State& state)
{
    OpenRegister open;
    AwardListModel model;
    RegisterEditor editor(open.db, model);
    editor.load();
    const int top = static_cast<int>(kDraws / 2);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Award> run;
        for (int r = top; r < top + kDeleteRun; ++r)
            run.push_back(model.drawAt(r).award);
        state.ResumeTiming();
        if (editor.removeRows(top, kDeleteRun) != ListEdit::Done) {
            state.SkipWithError("the list did not match the table");
            break;
        }
        state.PauseTiming();
        for (const Award& a : run)
            insert(open.db, a);
        open.db.commit();
        editor.load();
        state.ResumeTiming();
    }
    finish(state, kDraws);
}

void DeleteRun_Reference(benchmark::State& state)
{
    BareRegister bare;
    BareRegister::Stmt remove(bare.handle(), "DELETE FROM Award WHERE id = ?");
    for (auto _ : state) {
        state.PauseTiming();
        // The ids of the middle run, as the program finds them.
        std::vector<sqlite3_int64> ids;
        {
            BareRegister::Stmt pick(bare.handle(), "SELECT id FROM Award ORDER BY no, id LIMIT ? OFFSET ?");
            sqlite3_bind_int(pick.st, 1, kDeleteRun);
            sqlite3_bind_int(pick.st, 2, static_cast<int>(kDraws / 2));
            while (sqlite3_step(pick.st) == SQLITE_ROW)
                ids.push_back(sqlite3_column_int64(pick.st, 0));
        }
        bare.exec("CREATE TEMP TABLE IF NOT EXISTS saved AS SELECT * FROM Award WHERE 0");
        bare.exec("DELETE FROM saved");
        for (sqlite3_int64 id : ids)
            bare.exec(("INSERT INTO saved SELECT * FROM Award WHERE id = " + std::to_string(id)).c_str());
        state.ResumeTiming();

        bare.exec("BEGIN IMMEDIATE");
        for (sqlite3_int64 id : ids) {
            sqlite3_bind_int64(remove.st, 1, id);
            sqlite3_step(remove.st);
            sqlite3_reset(remove.st);
        }
        bare.scan(0);
        bare.exec("COMMIT");

        state.PauseTiming();
        bare.exec("INSERT INTO Award SELECT * FROM saved");
        state.ResumeTiming();
    }
    finish(state, kDraws);
}

// ---- the history check ----------------------------------------------------

void HistoryCheck_Program(benchmark::State& state)
{
    OpenRegister open;
    for (auto _ : state) {
        auto form = std::make_unique<TAnalysisResultForm>(open.db, nullptr);
        form->checkHistory(kQuery);
        benchmark::DoNotOptimize(form->resultModel()->rowCount());
        state.PauseTiming();
        const bool all = form->resultModel()->rowCount() == static_cast<int>(kDraws);
        form.reset();
        state.ResumeTiming();
        if (!all) {
            state.SkipWithError("not every draw was listed");
            break;
        }
    }
    finish(state, kDraws);
}

void Recheck_Program(benchmark::State& state)
{
    OpenRegister open;
    TAnalysisResultForm form(open.db, nullptr);
    form.checkHistory(kQuery);
    auto* threshold = form.findChild<QComboBox*>(QStringLiteral("awardTotal"));
    threshold->setCurrentIndex(3);
    std::int64_t winners = 0;
    BareRegister().scan(queryMask(), &winners);
    for (auto _ : state) {
        form.recheckHistory();
        benchmark::DoNotOptimize(form.resultModel()->rowCount());
    }
    if (form.resultModel()->rowCount() != winners)
        state.SkipWithError("the window's rows differ from the reference scan");
    finish(state, kDraws);
}

void Check_Reference(benchmark::State& state)
{
    BareRegister bare;
    const std::uint64_t mask = queryMask();
    for (auto _ : state) {
        std::int64_t winners = 0;
        benchmark::DoNotOptimize(bare.scan(mask, &winners));
        benchmark::DoNotOptimize(winners);
    }
    finish(state, kDraws);
}

} // namespace

int main(int argc, char** argv)
{
    benchApplication();
    const std::pair<const char*, void (*)(benchmark::State&)> cases[] = {
        { "OpenRegister/Program", OpenRegister_Program },
        { "OpenRegister/Reference", Scan_Reference },
        { "Refill/Program", Refill_Program },
        { "Refill/Reference", Scan_Reference },
        { "AddDraw/Program", AddDraw_Program },
        { "AddDraw/Reference", AddDraw_Reference },
        { "DeleteRun/Program", DeleteRun_Program },
        { "DeleteRun/Reference", DeleteRun_Reference },
        { "HistoryCheck/Program", HistoryCheck_Program },
        { "HistoryCheck/Reference", Check_Reference },
        { "Recheck/Program", Recheck_Program },
        { "Recheck/Reference", Check_Reference },
    };
    for (const auto& [name, fn] : cases)
        benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond)->UseRealTime();
    return runRegisteredBenchmarks(argc, argv);
}
