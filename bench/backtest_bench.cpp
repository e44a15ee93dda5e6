// SPDX-License-Identifier: GPL-3.0-or-later
// The back-test ("回測") of a whole bet list over the register, each program
// figure right before its reference:
//  - BackTest/Program: runBackTest on every core (per draw the class counts
//    and the winnings, per bet what it won and its best class), masks made
//    from the bets inside the timed part;
//  - BackTestWindow/Program: the window TBackTestForm over the same bets
//    and draws (loaded beforehand, as the register's button loads them),
//    from its construction until its grid, summary, chart and best bets are
//    filled and painted;
//  - BackTest1Thread/Program: runBackTest forced to one thread;
//  - both References: a plain single-threaded loop over the same bets,
//    already turned into 64-bit masks (untimed), draw after draw, that
//    popcounts each bet against the draw and counts the classes.
// Sizes: 1,000,000 bets × 1,000 draws and 10,000 bets × 10,000 draws, in
// memory (the window loads both before it starts). The counter
// extra_peak_mb is how far the run raised the process's peak resident set
// above what it held before it; cpu_ms is the processor time of all the
// process's threads per run (on a busy machine the wall clock of two
// threads says little without it).
#include "BackTest.h"
#include "BackTestModel.h"
#include "BenchData.h"
#include "BenchSupport.h"
#include "TBackTestForm.h"
#include "orvelDatabase.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Data {
    std::vector<MarkRecord> bets;
    std::vector<Award> draws;
    std::vector<std::uint64_t> masks;
};

const Data& data(std::size_t bets, std::size_t draws)
{
    static std::size_t madeBets = 0;
    static std::size_t madeDraws = 0;
    static Data d;
    if (madeBets != bets || madeDraws != draws) {
        d = {};
        std::mt19937_64 rng(7);
        d.bets.reserve(bets);
        for (std::size_t i = 0; i < bets; ++i)
            d.bets.push_back(randomBet(rng));
        for (std::size_t k = 0; k < draws; ++k) {
            Award a = randomDraw(rng, static_cast<std::int16_t>(k % 30000 + 1));
            a.no = static_cast<std::int32_t>(k + 1);
            // Every class known but the first, which random bets hardly reach.
            a.g55 = Cents::fromUnits(1'000'000);
            a.g5 = Cents::fromUnits(50'000);
            a.g45 = Cents::fromUnits(9'600);
            a.g4 = Cents::fromUnits(640);
            a.g35 = Cents::fromUnits(320);
            a.g3 = Cents::fromUnits(40);
            d.draws.push_back(a);
        }
        for (const MarkRecord& b : d.bets)
            d.masks.push_back(std::uint64_t { 1 } << b.m1 | std::uint64_t { 1 } << b.m2
                              | std::uint64_t { 1 } << b.m3 | std::uint64_t { 1 } << b.m4
                              | std::uint64_t { 1 } << b.m5 | std::uint64_t { 1 } << b.m6);
        madeBets = bets;
        madeDraws = draws;
    }
    return d;
}

void program(benchmark::State& state, std::size_t bets, std::size_t draws, unsigned threads)
{
    const Data& d = data(bets, draws);
    double extra = 0;
    std::int64_t check = 0;
    const double cpuBefore = cpuMs();
    for (auto _ : state) {
        const double before = resetPeakRss();
        BackTestOptions options;
        options.threads = threads;
        const BackTestResult r = runBackTest(d.bets, d.draws, options);
        extra = std::max(extra, processStatusMb("VmHWM:") - before);
        check = 0;
        for (const BackTestDraw& x : r.draws)
            for (std::int64_t c : x.counts)
                check += c;
        benchmark::DoNotOptimize(check);
    }
    state.counters["extra_peak_mb"] = extra;
    state.counters["cpu_ms"] = (cpuMs() - cpuBefore) / static_cast<double>(state.iterations());
    state.counters["prizes"] = static_cast<double>(check);
}

// The window as "回測" opens it (the bets and draws already loaded): built,
// shown, computed in its worker thread, filled (grid, summary, chart, best
// bets) and painted once.
void window(benchmark::State& state, std::size_t bets, std::size_t draws)
{
    benchApplication();
    const Data& d = data(bets, draws);
    QTemporaryDir folder;
    ScopedCurrentFolder here(folder.path().toStdString());
    orvelDatabase db;
    if (!db.open("Pelorin")) {
        state.SkipWithError("cannot open a database");
        return;
    }
    double extra = 0;
    const double cpuBefore = cpuMs();
    for (auto _ : state) {
        const double before = resetPeakRss();
        TBackTestForm form(db, nullptr, d.bets, d.draws);
        form.show();
        while (form.computing())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        QCoreApplication::processEvents();
        extra = std::max(extra, processStatusMb("VmHWM:") - before);
        if (form.model()->rowCount() != static_cast<int>(draws))
            state.SkipWithError("the grid is not filled");
    }
    state.counters["extra_peak_mb"] = extra;
    state.counters["cpu_ms"] = (cpuMs() - cpuBefore) / static_cast<double>(state.iterations());
}

void reference(benchmark::State& state, std::size_t bets, std::size_t draws)
{
    const Data& d = data(bets, draws);
    std::vector<std::array<std::int64_t, 8>> counts(d.draws.size());
    std::int64_t check = 0;
    const double cpuBefore = cpuMs();
    for (auto _ : state) {
        for (auto& c : counts)
            c = {};
        for (std::size_t k = 0; k < d.draws.size(); ++k) {
            const Award& a = d.draws[k];
            const std::uint64_t main = std::uint64_t { 1 } << a.m1 | std::uint64_t { 1 } << a.m2
                | std::uint64_t { 1 } << a.m3 | std::uint64_t { 1 } << a.m4 | std::uint64_t { 1 } << a.m5
                | std::uint64_t { 1 } << a.m6;
            const std::uint64_t special = std::uint64_t { 1 } << a.special;
            auto& c = counts[k];
            for (const std::uint64_t m : d.masks) {
                const int h = std::popcount(m & main);
                if (h >= kLeastWinningHits)
                    ++c[static_cast<std::size_t>(prizeClassOf(h, (m & special) != 0))];
            }
        }
        benchmark::DoNotOptimize(counts.data());
        check = 0;
        for (const auto& c : counts)
            for (std::size_t i = 0; i < 7; ++i)
                check += c[i];
    }
    state.counters["prizes"] = static_cast<double>(check);
    state.counters["cpu_ms"] = (cpuMs() - cpuBefore) / static_cast<double>(state.iterations());
}

} // namespace

int main(int argc, char** argv)
{
    const struct {
        std::size_t bets, draws;
    } sizes[] = { { 1'000'000, 1'000 }, { 10'000, 10'000 } };
    for (const auto& s : sizes) {
        const std::string size = "/bets:" + std::to_string(s.bets) + "/draws:" + std::to_string(s.draws);
        const std::size_t bets = s.bets;
        const std::size_t draws = s.draws;
        benchmark::RegisterBenchmark(("BackTest/Program" + size).c_str(),
                                     [=](benchmark::State& st) { program(st, bets, draws, 0); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("BackTest/Reference" + size).c_str(),
                                     [=](benchmark::State& st) { reference(st, bets, draws); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("BackTestWindow/Program" + size).c_str(),
                                     [=](benchmark::State& st) { window(st, bets, draws); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("BackTestWindow/Reference" + size).c_str(),
                                     [=](benchmark::State& st) { reference(st, bets, draws); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("BackTest1Thread/Program" + size).c_str(),
                                     [=](benchmark::State& st) { program(st, bets, draws, 1); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("BackTest1Thread/Reference" + size).c_str(),
                                     [=](benchmark::State& st) { reference(st, bets, draws); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    return runRegisteredBenchmarks(argc, argv);
}
