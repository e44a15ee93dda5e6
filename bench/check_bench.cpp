// Checking every bet against a draw at 10,000, 100,000 and 1,000,000 bets:
//  - DrawToWindow/Program: from the picked draw to the filled result window
//    (construct TResultForm, checkDraw, recalculate), as "核對" does;
//  - Recalculate/Program: one recalculation (Enter in a dividend box, or a
//    threshold change), at the starting threshold 3 and with every bet
//    listed (threshold 0);
//  - Check/Reference: the floor, a bare sqlite3_* scan of the same table
//    plus a popcount check of each bet, on a connection that is already
//    open like the program's;
//  - ScanAndCheck/*: where a rebuild's time goes: the window's own scan
//    (scanStoredBets) without a window, and the same reading the columns with bare
//    sqlite3_* calls (on the program's connection, and on one opened
//    without SQLite's connection mutex).
// Every run also reports the process's peak resident set so far; run with
// --benchmark_filter=bets:1000000 to see the peak of the largest list alone.
#include "BenchSupport.h"
#include "BetScan.h"
#include "BetTable.h"
#include "DrawCheck.h"
#include "ResultModel.h"
#include "TResultForm.h"
#include "orvelDatabase.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <QComboBox>
#include <QLineEdit>

#include <array>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

const Draw kDraw = [] {
    Draw d;
    d.main = {3, 11, 19, 27, 35, 43};
    d.special = 49;
    return d;
}();

double peakRssMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB on Linux
}

void finish(benchmark::State& state)
{
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
    state.counters["peakRSS_MB"] = peakRssMegabytes();
}

// The floor's own count of bets with three hits or more, so the program's
// figures are known to come from the same work.
std::int64_t referenceWinners(const std::filesystem::path& file);

// The program's sum of the seven class counts.
std::int64_t classCountSum(const TResultForm& form)
{
    std::int64_t sum = 0;
    for (PrizeClass c : kPrizeClasses)
        sum += form.findChild<QLineEdit*>(QStringLiteral("c%1").arg(prizeClassKey(c)))->text().toLongLong();
    return sum;
}

// ---- (a) from the draw to the filled window ------------------------------

void DrawToWindow_Program(benchmark::State& state)
{
    BenchOpenDatabase open(betsOf(state));
    const std::int64_t expected = referenceWinners(open.db.filePath());
    for (auto _ : state) {
        auto form = std::make_unique<TResultForm>(open.db, nullptr);
        form->checkDraw(kDraw);
        form->recalculate();
        benchmark::DoNotOptimize(form->resultModel()->rowCount());
        state.PauseTiming();
        const bool same = classCountSum(*form) == expected && form->resultModel()->rowCount() == expected;
        form.reset();
        state.ResumeTiming();
        if (!same) {
            state.SkipWithError("the window's counts differ from the reference scan");
            break;
        }
    }
    finish(state);
}

// ---- (b) one recalculation -----------------------------------------------

void recalculateAt(benchmark::State& state, int threshold)
{
    BenchOpenDatabase open(betsOf(state));
    TResultForm form(open.db, nullptr);
    form.checkDraw(kDraw);
    form.findChild<QComboBox*>(QStringLiteral("awardTotal"))->setCurrentIndex(threshold); // recalculates
    for (auto _ : state) {
        form.recalculate();
        benchmark::DoNotOptimize(form.resultModel()->rowCount());
    }
    if (threshold == 0 && form.resultModel()->rowCount() != static_cast<int>(betsOf(state)))
        state.SkipWithError("not every bet was listed");
    finish(state);
}

void Recalculate_Program(benchmark::State& state)
{
    recalculateAt(state, 3);
}

void RecalculateAllListed_Program(benchmark::State& state)
{
    recalculateAt(state, 0);
}

// ---- where the time of a rebuild goes -----------------------------------

using ClassCounts = std::array<std::int64_t, kPrizeClassCount + 1>;

// The scan the result window runs (scanStoredBets: the store's scan, the
// check, the class counts, the rows at the starting threshold 3) without
// any window: what a rebuild costs before the model and the boxes.
void ScanAndCheck_Store(benchmark::State& state)
{
    BenchOpenDatabase open(betsOf(state));
    for (auto _ : state) {
        const BetScanResult scan = scanStoredBets(open.db, kDraw, 3);
        benchmark::DoNotOptimize(scan.counts);
    }
    finish(state);
}

ClassCounts rawScanAndCheck(sqlite3* handle, const DrawChecker& checker)
{
    ClassCounts counts{};
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(handle, "SELECT m1, m2, m3, m4, m5, m6 FROM MarkRecord ORDER BY id", -1, &st, nullptr)
        != SQLITE_OK)
        throw std::runtime_error(std::string("prepare: ") + sqlite3_errmsg(handle));
    while (sqlite3_step(st) == SQLITE_ROW) {
        auto n = [&](int c) { return static_cast<std::int8_t>(sqlite3_column_int(st, c)); };
        ++counts[static_cast<std::size_t>(checker.check({n(0), n(1), n(2), n(3), n(4), n(5)}).prizeClass())];
    }
    sqlite3_finalize(st);
    return counts;
}

// The same on the program's own connection, reading the columns with bare
// sqlite3_* calls instead of SQLiteCpp's Column objects.
void ScanAndCheck_RawColumns(benchmark::State& state)
{
    BenchOpenDatabase open(betsOf(state));
    const DrawChecker checker(kDraw);
    sqlite3* handle = open.db.forRead().getHandle();
    for (auto _ : state)
        benchmark::DoNotOptimize(rawScanAndCheck(handle, checker));
    finish(state);
}

// The same again on a connection opened without SQLite's per-connection
// mutex (the program uses its connection from one thread only): what that
// open flag would gain.
void ScanAndCheck_RawColumnsNoMutex(benchmark::State& state)
{
    const DrawChecker checker(kDraw);
    sqlite3* handle = nullptr;
    const auto file = benchDatabase(betsOf(state), kBenchPastDraws) / "Pelorin.mem";
    if (sqlite3_open_v2(file.c_str(), &handle, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close(handle);
        state.SkipWithError("cannot open the generated database");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(rawScanAndCheck(handle, checker));
    sqlite3_close(handle);
    finish(state);
}

// ---- (c) the floor: bare SQLite scan plus popcount -----------------------

ReferenceCounts referenceCheck(const ReferenceScan& scan)
{
    return scan.run(numberMask({kDraw.main[0], kDraw.main[1], kDraw.main[2], kDraw.main[3], kDraw.main[4],
                                kDraw.main[5]}),
                    numberMask({kDraw.special}));
}

std::int64_t referenceWinners(const std::filesystem::path& file)
{
    const ReferenceCounts counts = referenceCheck(ReferenceScan(file));
    return counts.byHits[3] + counts.byHits[4] + counts.byHits[5] + counts.byHits[6];
}

void Check_Reference(benchmark::State& state)
{
    const std::size_t bets = betsOf(state);
    const ReferenceScan scan(benchDatabase(bets, kBenchPastDraws) / "Pelorin.mem");
    for (auto _ : state) {
        const ReferenceCounts counts = referenceCheck(scan);
        benchmark::DoNotOptimize(counts);
        if (counts.rows != static_cast<std::int64_t>(bets)) {
            state.SkipWithError("the scan did not see every bet");
            break;
        }
    }
    finish(state);
}

} // namespace

int main(int argc, char** argv)
{
    benchApplication();
    // At each size the program's figures come right before the reference,
    // so the pairs read together.
    const std::pair<const char*, void (*)(benchmark::State&)> cases[] = {
        {"DrawToWindow/Program", DrawToWindow_Program},
        {"Recalculate/Program", Recalculate_Program},
        {"RecalculateAllListed/Program", RecalculateAllListed_Program},
        {"ScanAndCheck/Store", ScanAndCheck_Store},
        {"ScanAndCheck/RawColumns", ScanAndCheck_RawColumns},
        {"ScanAndCheck/RawColumnsNoMutex", ScanAndCheck_RawColumnsNoMutex},
        {"Check/Reference", Check_Reference},
    };
    for (std::int64_t bets : {10'000, 100'000, 1'000'000}) {
        for (const auto& [name, fn] : cases) {
            benchmark::RegisterBenchmark(name, fn)
                ->ArgName("bets")
                ->Arg(bets)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
    const int rc = runRegisteredBenchmarks(argc, argv);
    std::printf("peak RSS of this run: %.1f MB\n", peakRssMegabytes());
    return rc;
}
