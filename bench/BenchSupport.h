// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every benchmark program needs around the code it measures: a
// headless application for the windows, generated databases, and a
// current folder (the program opens "Pelorin.mem" in the current folder).
#include <benchmark/benchmark.h>

#include "orvelDatabase.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

class QApplication;
struct sqlite3;

// Past draws stored beside the bets, as in a long-used database.
inline constexpr std::size_t kBenchPastDraws = 5000;

// The list size a case was registered with.
inline std::size_t betsOf(const benchmark::State& state)
{
    return static_cast<std::size_t>(state.range(0));
}

// The program's own application object on the offscreen platform (unless
// QT_QPA_PLATFORM says otherwise), created on first use and kept for the
// life of the process.
QApplication& benchApplication();

// A folder holding Pelorin.mem with `bets` random bets and `draws` past
// draws. Generated on the first request for that pair, in a temporary
// folder that is removed when the process ends.
std::filesystem::path benchDatabase(std::size_t bets, std::size_t draws);

// Makes a folder current for its lifetime.
class ScopedCurrentFolder {
public:
    explicit ScopedCurrentFolder(const std::filesystem::path& folder);
    ~ScopedCurrentFolder();
    ScopedCurrentFolder(const ScopedCurrentFolder&) = delete;
    ScopedCurrentFolder& operator=(const ScopedCurrentFolder&) = delete;

private:
    std::filesystem::path m_previous;
};

// The generated database of `bets` bets, current and opened by the
// program's own layer.
struct BenchOpenDatabase {
    explicit BenchOpenDatabase(std::size_t bets);
    ScopedCurrentFolder here;
    orvelDatabase db;
};

// A 64-bit mask with bit n set for each number n.
std::uint64_t numberMask(std::initializer_list<int> numbers);

// The reference every program figure is measured against: a bare sqlite3_*
// scan of the bets, read-only with SQLite's defaults, with a popcount check
// of each bet against the draw's masks.
struct ReferenceCounts {
    std::array<std::int64_t, 7> byHits {};
    std::int64_t specialHits = 0;
    std::int64_t rows = 0;
};

class ReferenceScan {
public:
    explicit ReferenceScan(const std::filesystem::path& file);
    ~ReferenceScan();
    ReferenceScan(const ReferenceScan&) = delete;
    ReferenceScan& operator=(const ReferenceScan&) = delete;

    ReferenceCounts run(std::uint64_t mainMask, std::uint64_t specialMask) const;

private:
    sqlite3* m_db = nullptr;
};

// The list sizes every program measures: 10,000, 100,000 and 1,000,000
// bets, or the comma-separated counts in PELORIN_BENCH_BETS (e.g.
// "1000000,10000000,15890700" for the large table; a large size costs its
// database's generation once per program).
std::vector<std::int64_t> benchBetCounts();

// Registers one case at benchBetCounts(), timed in milliseconds of wall
// clock.
void registerAtBetCounts(const std::string& name, void (*fn)(benchmark::State&));

// A field of /proc/self/status ("VmRSS:", "VmHWM:", "RssAnon:", ...) in MB;
// 0 when the field is missing.
double processStatusMb(const char* field);

// Processor time of every thread of the process so far, in ms: beside the
// wall clock it shows how much of a core each run had on a busy machine.
double cpuMs();

// Lets the next VmHWM start from the present resident set (the kernel's
// peak is reset), and returns that resident set in MB: a run's extra peak
// is then processStatusMb("VmHWM:") minus it.
double resetPeakRss();

// Parses the command line and runs what was registered; the exit code.
int runRegisteredBenchmarks(int argc, char** argv);
