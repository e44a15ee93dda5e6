// SPDX-License-Identifier: GPL-3.0-or-later
// The number kernel's walk over subsets (numbers/Subsets.h), each program
// figure right before its reference:
//  - SubsetWalk/Program: SubsetCursor over every six of the numbers 1 to 50
//    (every possible bet, 15,890,700), each subset's set made and folded;
//  - SubsetRank/Program: the same walk, each subset ranked (subsetRank) and
//    checked against the cursor's place;
//  - both References: six nested loops over the same numbers making the
//    same sets, the floor of any walk that hands out one subset at a time.
// The counter `subsets` is how many were walked, `fold` the sum of their
// sets (wrapping; shown modulo a prime): the same in program and reference,
// so both made the same sets.
#include "BenchSupport.h"
#include "Combinadic.h"
#include "Subsets.h"

#include <benchmark/benchmark.h>

#include <numeric>
#include <string>
#include <vector>

namespace {

constexpr int kPool = 50;

std::vector<int> pool()
{
    std::vector<int> p(kPool);
    std::iota(p.begin(), p.end(), 1);
    return p;
}

void report(benchmark::State& state, std::uint64_t subsets, NumberSet fold)
{
    state.counters["subsets"] = static_cast<double>(subsets);
    state.counters["fold"] = static_cast<double>(fold % 1'000'000'007);
}

void walk(benchmark::State& state, bool rank)
{
    const std::vector<int> numbers = pool();
    std::uint64_t subsets = 0;
    NumberSet fold = 0;
    for (auto _ : state) {
        subsets = 0;
        fold = 0;
        std::uint64_t misranked = 0;
        for (SubsetCursor c(numbers, kBetSize); !c.atEnd(); c.next(), ++subsets) {
            fold += c.set();
            if (rank)
                misranked += subsetRank(kPool, c.numbers()) != c.rank();
        }
        benchmark::DoNotOptimize(fold);
        if (misranked != 0)
            state.SkipWithError("a subset ranked away from its place in the walk");
    }
    report(state, subsets, fold);
}

void reference(benchmark::State& state)
{
    std::uint64_t subsets = 0;
    NumberSet fold = 0;
    for (auto _ : state) {
        subsets = 0;
        fold = 0;
        for (int a = 1; a <= kPool; ++a)
            for (int b = a + 1; b <= kPool; ++b)
                for (int c = b + 1; c <= kPool; ++c)
                    for (int d = c + 1; d <= kPool; ++d)
                        for (int e = d + 1; e <= kPool; ++e) {
                            const NumberSet five = bitOf(a) | bitOf(b) | bitOf(c) | bitOf(d) | bitOf(e);
                            for (int f = e + 1; f <= kPool; ++f, ++subsets)
                                fold += five | bitOf(f);
                        }
        benchmark::DoNotOptimize(fold);
    }
    report(state, subsets, fold);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string size = "/subsets:" + std::to_string(choose(kPool, kBetSize));
    const struct {
        const char* name;
        void (*run)(benchmark::State&);
    } cases[] = {
        { "SubsetWalk/Program", [](benchmark::State& s) { walk(s, false); } },
        { "SubsetWalk/Reference", reference },
        { "SubsetRank/Program", [](benchmark::State& s) { walk(s, true); } },
        { "SubsetRank/Reference", reference },
    };
    for (const auto& c : cases)
        benchmark::RegisterBenchmark((c.name + size).c_str(), c.run)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    return runRegisteredBenchmarks(argc, argv);
}
