// SPDX-License-Identifier: GPL-3.0-or-later
// Wheels ("中 p 保 t"):
//  - WheelVerify/Program: verifyWheel of a random 100-bet wheel on 50 and on
//    30 numbers, every p-subset for p = 3..6 (15,890,700 six-sets on 50),
//    bit-sliced, on PELORIN_WHEEL_THREADS threads (2 unless set);
//  - WheelVerify/Reference: the same counts by a plain single-threaded loop,
//    each p-subset against each bet by popcount. Both give the same counts
//    (checked before the first timing). ReferencePopcnt is the same loop
//    with the processor's popcount instruction, which the tree's build for
//    any x86-64 leaves out.
//  - WheelSearch/<pool>:<p>:<t>[:<bankers>]: one searchWheel per case with
//    the effort PELORIN_WHEEL_EFFORT (milliseconds, 5000 unless set), the
//    cases PELORIN_WHEEL_CASES ("15:5:4,20:6:3,25:4:3:1") or a table of
//    p = t = 3, 4, 5 and p > t cases. Counters: ours (the wheel's size),
//    published (the best size on record, 0 when none; the tables' folder
//    PELORIN_WHEEL_DATA, ../shared/wheels beside the source tree unless
//    set), bound (the lower bound), ratio (ours ÷ published) and
//    seconds_to_best (when a run first reached our size). A line per case
//    goes to stderr as well.
#include "BenchSupport.h"
#include "Combinadic.h"
#include "Subsets.h"
#include "WheelSearch.h"
#include "WheelVerify.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

unsigned envUnsigned(const char* name, unsigned fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? static_cast<unsigned>(std::strtoul(value, nullptr, 10)) : fallback;
}

unsigned benchThreads()
{
    return envUnsigned("PELORIN_WHEEL_THREADS", 2);
}

const std::vector<NumberSet>& randomWheel(int n)
{
    static std::map<int, std::vector<NumberSet>> made;
    std::vector<NumberSet>& bets = made[n];
    if (bets.empty()) {
        std::mt19937_64 rng(static_cast<std::uint64_t>(n));
        while (bets.size() < 100) {
            NumberSet bet = 0;
            while (std::popcount(bet) < 6)
                bet |= bitOf(static_cast<int>(rng() % static_cast<std::uint64_t>(n)) + 1);
            bets.push_back(bet);
        }
    }
    return bets;
}

using Counts = std::array<std::array<std::uint64_t, 7>, 4>;

// Per p = 3..6, how many p-subsets of 1..n have each best hit count. The
// body is one macro so that the two forms below are the same loop but for
// the popcount each is compiled with.
#define PELORIN_PLAIN_COUNTS(POPCOUNT)                                                                       \
    Counts counts {};                                                                                        \
    std::vector<int> pool(static_cast<std::size_t>(n));                                                      \
    std::iota(pool.begin(), pool.end(), 1);                                                                  \
    for (int p = 3; p <= 6; ++p)                                                                             \
        for (SubsetCursor c(pool, p); !c.atEnd(); c.next()) {                                                \
            const NumberSet s = c.set();                                                                     \
            int best = 0;                                                                                    \
            for (NumberSet bet : bets)                                                                       \
                best = std::max(best, POPCOUNT(bet & s));                                                    \
            ++counts[static_cast<std::size_t>(p - 3)][static_cast<std::size_t>(best)];                       \
        }                                                                                                    \
    return counts

Counts plainCounts(int n, const std::vector<NumberSet>& bets)
{
    PELORIN_PLAIN_COUNTS(std::popcount);
}

// The tree is built for any x86-64, where std::popcount is a dozen
// instructions; this one has the processor's own popcount instruction, the
// fastest a plain loop gets on this machine.
__attribute__((target("popcnt"))) Counts plainCountsPopcnt(int n, const std::vector<NumberSet>& bets)
{
    PELORIN_PLAIN_COUNTS(__builtin_popcountll);
}
#undef PELORIN_PLAIN_COUNTS

Counts programCounts(int n, const std::vector<NumberSet>& bets, unsigned threads)
{
    WheelVerifyOptions options;
    options.threads = threads;
    const WheelReport report = verifyWheel(n, 0, bets, options);
    Counts counts {};
    for (int p = 3; p <= 6; ++p)
        counts[static_cast<std::size_t>(p - 3)] = report.level(p).reaching;
    return counts;
}

void verifyProgram(benchmark::State& state, int n)
{
    const std::vector<NumberSet>& bets = randomWheel(n);
    if (programCounts(n, bets, benchThreads()) != plainCounts(n, bets)) {
        state.SkipWithError("the verifier and the plain count differ");
        return;
    }
    const double cpuBefore = cpuMs();
    for (auto _ : state)
        benchmark::DoNotOptimize(programCounts(n, bets, benchThreads()));
    state.counters["cpu_ms"] = (cpuMs() - cpuBefore) / static_cast<double>(state.iterations());
    state.counters["threads"] = benchThreads();
}

void verifyReference(benchmark::State& state, int n, bool popcnt)
{
    const std::vector<NumberSet>& bets = randomWheel(n);
    const double cpuBefore = cpuMs();
    for (auto _ : state)
        benchmark::DoNotOptimize(popcnt ? plainCountsPopcnt(n, bets) : plainCounts(n, bets));
    state.counters["cpu_ms"] = (cpuMs() - cpuBefore) / static_cast<double>(state.iterations());
}

// --- the quality table ------------------------------------------------------

struct Case {
    int n = 0, p = 0, t = 0, bankers = 0;
};

std::vector<Case> casesFrom(const std::string& text)
{
    std::vector<Case> cases;
    std::stringstream list(text);
    for (std::string item; std::getline(list, item, ',');) {
        Case c;
        char colon = 0;
        std::stringstream fields(item);
        fields >> c.n >> colon >> c.p >> colon >> c.t;
        if (fields >> colon)
            fields >> c.bankers;
        if (c.n > 0)
            cases.push_back(c);
    }
    return cases;
}

// p = t = 3, 4, 5 over their pools and p > t on 15 to 30: a subset that a
// few seconds a case gets through.
constexpr const char* kDefaultCases = "10:3:3,15:3:3,20:3:3,25:3:3,30:3:3,10:4:4,15:4:4,20:4:4,10:5:5,12:5:5,"
                                      "15:5:5,15:6:3,20:6:3,25:6:3,30:6:3,15:6:4,20:6:4,15:5:4,20:5:4,"
                                      "15:4:3,20:4:3,30:4:3,15:5:3,25:5:3";

std::string dataFolder()
{
    const char* value = std::getenv("PELORIN_WHEEL_DATA");
    return value && *value ? value : PELORIN_SOURCE_DIR "/../shared/wheels";
}

// The best published sizes by (n, p, t): covering_k6.tsv for p = t,
// lotto_k6.tsv for p > t.
const std::map<std::tuple<int, int, int>, std::uint64_t>& published()
{
    static const auto table = [] {
        std::map<std::tuple<int, int, int>, std::uint64_t> sizes;
        const auto read = [&](const std::string& file, bool covering) {
            std::ifstream in(dataFolder() + "/" + file);
            std::string line;
            std::getline(in, line); // the titles
            while (std::getline(in, line)) {
                std::stringstream fields(line);
                int n = 0, p = 0, t = 0;
                std::uint64_t best = 0;
                if (covering)
                    fields >> n >> t >> best;
                else
                    fields >> n >> p >> t >> best;
                sizes[{ n, covering ? t : p, t }] = best;
            }
        };
        read("covering_k6.tsv", true);
        read("lotto_k6.tsv", false);
        if (sizes.empty())
            std::fprintf(stderr, "no published sizes in %s\n", dataFolder().c_str());
        return sizes;
    }();
    return table;
}

void search(benchmark::State& state, Case c)
{
    WheelSearchOptions o;
    o.n = c.n;
    o.p = c.p;
    o.t = c.t;
    for (int i = 0; i < c.bankers; ++i)
        o.bankers |= bitOf(i + 1);
    o.effort.milliseconds = envUnsigned("PELORIN_WHEEL_EFFORT", 5000);
    o.threads = benchThreads();
    WheelSearchResult r;
    for (auto _ : state)
        r = searchWheel(o);
    const auto found = published().find({ c.n, c.p, c.t });
    const std::uint64_t best = c.bankers == 0 && found != published().end() ? found->second : 0;
    const double ratio = best ? static_cast<double>(r.bets.size()) / static_cast<double>(best) : 0;
    state.counters["ours"] = static_cast<double>(r.bets.size());
    state.counters["published"] = static_cast<double>(best);
    state.counters["bound"] = static_cast<double>(r.lowerBound);
    state.counters["ratio"] = ratio;
    state.counters["seconds_to_best"] = r.secondsToBest;
    state.counters["runs"] = r.runs;
    std::fprintf(stderr,
                 "case %d:%d:%d:%d  ours %zu  published %llu  bound %llu  ratio %.3f  seconds %.2f  runs %u  "
                 "moves %llu\n",
                 c.n, c.p, c.t, c.bankers, r.bets.size(), static_cast<unsigned long long>(best),
                 static_cast<unsigned long long>(r.lowerBound), ratio, r.secondsToBest, r.runs,
                 static_cast<unsigned long long>(r.iterations));
}

// The verifier's cases, timed in wall-clock milliseconds.
template <class F>
void registerVerify(const std::string& name, F&& run)
{
    benchmark::RegisterBenchmark(name.c_str(), std::forward<F>(run))
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

} // namespace

int main(int argc, char** argv)
{
    for (int n : { 50, 30 }) {
        const std::string size = "/pool:" + std::to_string(n) + "/bets:100";
        registerVerify("WheelVerify/Program" + size, [=](benchmark::State& st) { verifyProgram(st, n); });
        registerVerify("WheelVerify/Reference" + size,
                       [=](benchmark::State& st) { verifyReference(st, n, false); });
        registerVerify("WheelVerify/ReferencePopcnt" + size,
                       [=](benchmark::State& st) { verifyReference(st, n, true); });
    }
    const char* listed = std::getenv("PELORIN_WHEEL_CASES");
    for (const Case& c : casesFrom(listed && *listed ? listed : kDefaultCases)) {
        const std::string name = "WheelSearch/" + std::to_string(c.n) + ":" + std::to_string(c.p) + ":"
            + std::to_string(c.t) + (c.bankers ? ":" + std::to_string(c.bankers) : "");
        benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& st) { search(st, c); })
            ->Unit(benchmark::kSecond)
            ->UseRealTime()
            ->Iterations(1);
    }
    return runRegisteredBenchmarks(argc, argv);
}
