// SPDX-License-Identifier: GPL-3.0-or-later
// Checking every bet against a draw at 10,000, 100,000 and 1,000,000 bets.
// Each scenario's program figure is followed by its reference, the floor: a
// bare sqlite3_* scan of the same table plus a popcount check of each bet,
// on a connection that is already open like the program's.
//  - CheckFromPicker: the main window (shown, every bet loaded) runs "核對";
//    the picker gets the draw, and the time runs from the click on its OK
//    to the first paint of the filled result window (the window is built,
//    the dividends come from Config, the bets are read and checked twice:
//    once to show the draw and once to count and price it);
//  - Recalculate: Enter in a dividend box of the open result window, at the
//    starting threshold 3;
//  - ThresholdChange: the threshold box changed between 3 and 2 (each
//    change re-reads, re-checks and re-counts every bet).
// Diagnostics, not in the table: DrawToWindow/WindowOnly (the result window
// built and filled without the main window and the picker),
// Recalculate/AllListed (every bet listed, threshold 0), and ScanAndCheck/*:
// where a rebuild's time goes, the window's own scan (scanStoredBets)
// without a window, and the same reading the columns with bare sqlite3_*
// calls (on the program's connection, and on one opened without SQLite's
// connection mutex).
// Every run also reports the process's peak resident set so far; the peak
// with the result window open is measured alone by memory_bench.
#include "BenchModal.h"
#include "BenchSupport.h"
#include "BetListModel.h"
#include "BetScan.h"
#include "BetTable.h"
#include "DrawCheck.h"
#include "ResultModel.h"
#include "TMarkSixForm.h"
#include "TResultForm.h"
#include "orvelDatabase.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QTest>

#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

const Draw kDraw = [] {
    Draw d;
    d.main = { 3, 11, 19, 27, 35, 43 };
    d.special = 49;
    return d;
}();

double peakRssMegabytes()
{
    rusage usage {};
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

using Clock = std::chrono::steady_clock;

// Stamps the first paint of the result window: the moment it is on the
// screen, filled.
class ResultWindowPaint : public QObject {
public:
    std::optional<Clock::time_point> at;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!at && event->type() == QEvent::Paint && watched->objectName() == QLatin1String("TResultForm"))
            at = Clock::now();
        return false;
    }
};

// ---- from the picker's OK to the filled result window ------------------

void CheckFromPicker_Program(benchmark::State& state)
{
    const std::size_t bets = betsOf(state);
    ScopedCurrentFolder here(benchDatabase(bets, kBenchPastDraws));
    const std::int64_t expected = referenceWinners(std::filesystem::current_path() / "Pelorin.mem");
    orvelDatabase db;
    TMarkSixForm main(db);
    main.show(); // opens the database and loads every bet, as at start-up
    QApplication::processEvents();
    if (main.betModel()->betCount() != static_cast<int>(bets)) {
        state.SkipWithError("the main window did not load every bet");
        return;
    }
    ResultWindowPaint paint;
    qApp->installEventFilter(&paint);
    for (auto _ : state) {
        paint.at.reset();
        Clock::time_point okAt;
        std::int64_t counted = -1;
        int listed = -1;
        auto resultCame = std::make_shared<std::function<bool()>>();
        const auto pickerCame = whenModal("TSelectNumberForm", [&](QWidget* picker) {
            for (int n : { 3, 11, 19, 27, 35, 43, 49 }) // the six numbers of kDraw, then its special
                clickChild(picker, QStringLiteral("Panel%1").arg(n).toLatin1().constData());
            *resultCame = whenModal("TResultForm", [&](QWidget* result) {
                (void)QTest::qWaitFor([&] { return paint.at.has_value(); }, 5000);
                auto* form = static_cast<TResultForm*>(result);
                counted = classCountSum(*form);
                listed = form->resultModel()->rowCount();
                clickChild(result, "BitBtn1");
            });
            okAt = Clock::now();
            clickChild(picker, "okButton");
        });
        clickChild(&main, "queryButton");
        if (!pickerCame() || !*resultCame || !(*resultCame)() || !paint.at) {
            state.SkipWithError("the picker or the result window never came");
            break;
        }
        if (counted != expected || listed != expected) {
            state.SkipWithError("the window's counts differ from the reference scan");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(*paint.at - okAt).count());
    }
    qApp->removeEventFilter(&paint);
    finish(state);
}

// The result window without the main window and the picker: built, the
// draw checked, recalculated.
void DrawToWindow_WindowOnly(benchmark::State& state)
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

// ---- a recalculation and a threshold change in the open window ---------

// The result window, shown and filled for kDraw at `threshold`.
struct OpenResultWindow {
    explicit OpenResultWindow(std::size_t bets, int threshold)
        : open(bets)
        , form(open.db, nullptr)
    {
        form.checkDraw(kDraw);
        thresholdBox()->setCurrentIndex(threshold); // recalculates
        form.show();
        QApplication::processEvents();
    }
    QComboBox* thresholdBox() { return form.findChild<QComboBox*>(QStringLiteral("awardTotal")); }

    BenchOpenDatabase open;
    TResultForm form;
};

// Enter in the first dividend box, then the repaint it causes.
void recalculateAt(benchmark::State& state, int threshold)
{
    OpenResultWindow window(betsOf(state), threshold);
    QLineEdit* box = window.form.dividendBox(PrizeClass::Six);
    for (auto _ : state) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.form.resultModel()->rowCount());
    }
    if (threshold == 0 && window.form.resultModel()->rowCount() != static_cast<int>(betsOf(state)))
        state.SkipWithError("not every bet was listed");
    finish(state);
}

void Recalculate_Program(benchmark::State& state)
{
    recalculateAt(state, 3);
}

void Recalculate_AllListed(benchmark::State& state)
{
    recalculateAt(state, 0);
}

// Each iteration moves the threshold between 3 and 2 and repaints.
void ThresholdChange_Program(benchmark::State& state)
{
    OpenResultWindow window(betsOf(state), 3);
    QComboBox* box = window.thresholdBox();
    const std::int64_t atThree = window.form.resultModel()->rowCount();
    for (auto _ : state) {
        box->setCurrentIndex(box->currentIndex() == 3 ? 2 : 3);
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.form.resultModel()->rowCount());
    }
    box->setCurrentIndex(3);
    if (window.form.resultModel()->rowCount() != atThree)
        state.SkipWithError("the threshold change did not come back to the same rows");
    finish(state);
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
    ClassCounts counts {};
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(handle, "SELECT m1, m2, m3, m4, m5, m6 FROM MarkRecord ORDER BY id", -1, &st,
                           nullptr)
        != SQLITE_OK)
        throw std::runtime_error(std::string("prepare: ") + sqlite3_errmsg(handle));
    while (sqlite3_step(st) == SQLITE_ROW) {
        auto n = [&](int c) { return static_cast<std::int8_t>(sqlite3_column_int(st, c)); };
        ++counts[static_cast<std::size_t>(
            checker.check({ n(0), n(1), n(2), n(3), n(4), n(5) }).prizeClass())];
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
    if (sqlite3_open_v2(file.c_str(), &handle, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK) {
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
    return scan.run(numberMask({ kDraw.main[0], kDraw.main[1], kDraw.main[2], kDraw.main[3], kDraw.main[4],
                                 kDraw.main[5] }),
                    numberMask({ kDraw.special }));
}

std::int64_t referenceWinners(const std::filesystem::path& file)
{
    const ReferenceCounts counts = referenceCheck(ReferenceScan(file));
    return counts.byHits[3] + counts.byHits[4] + counts.byHits[5] + counts.byHits[6];
}

// Registered after each scenario's program figure under its own name, so
// the two are measured side by side on a loaded machine.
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
        { "CheckFromPicker/Program", CheckFromPicker_Program },
        { "CheckFromPicker/Reference", Check_Reference },
        { "DrawToWindow/WindowOnly", DrawToWindow_WindowOnly },
        { "Recalculate/Program", Recalculate_Program },
        { "Recalculate/Reference", Check_Reference },
        { "Recalculate/AllListed", Recalculate_AllListed },
        { "ThresholdChange/Program", ThresholdChange_Program },
        { "ThresholdChange/Reference", Check_Reference },
        { "ScanAndCheck/Store", ScanAndCheck_Store },
        { "ScanAndCheck/RawColumns", ScanAndCheck_RawColumns },
        { "ScanAndCheck/RawColumnsNoMutex", ScanAndCheck_RawColumnsNoMutex },
    };
    for (std::int64_t bets : benchBetCounts()) {
        for (const auto& [name, fn] : cases) {
            auto* b = benchmark::RegisterBenchmark(name, fn)->ArgName("bets")->Arg(bets)->Unit(
                benchmark::kMillisecond);
            // The picker case times itself (from OK to the first paint).
            if (fn == CheckFromPicker_Program)
                b->UseManualTime();
            else
                b->UseRealTime();
        }
    }
    const int rc = runRegisteredBenchmarks(argc, argv);
    std::printf("peak RSS of this run: %.1f MB\n", peakRssMegabytes());
    return rc;
}
