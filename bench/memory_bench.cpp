// SPDX-License-Identifier: GPL-3.0-or-later
// Peak memory with 10,000, 100,000 and 1,000,000 bets and the result window
// open: the main window is shown on the database (every bet loaded), "核對"
// runs with a draw from the picker, and the peak resident set is read while
// the filled result window is on the screen.
//
// Each measurement runs in a fresh process (this program started again with
// --peak-rss-of <folder>), so neither the generation of the database nor
// another size's run can raise the peak. The counter `peak_rss_mb` is that
// process's peak; `rss_open_mb` the resident set at the moment the result
// window was open, `anon_open_mb` and `file_open_mb` its two parts (the
// process's own memory; pages of mapped files). "PeakMemoryAllListed" sets the
// threshold to 0 in the window first, so every bet is a row. The time figure
// is the child's whole run and means little.
#include "BenchModal.h"
#include "BenchSupport.h"
#include "BetListModel.h"
#include "TMarkSixForm.h"
#include "orvelDatabase.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QString>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

namespace {

constexpr char kChildOption[] = "--peak-rss-of";

double peakRssMegabytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // KiB on Linux
}

double currentRssMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Of the resident set at this moment: the process's own memory (heap and
// stacks) and the pages of mapped files (the libraries and SQLite's memory
// map of the database, which the kernel can drop and read again at will).
std::pair<double, double> anonymousAndFileMegabytes()
{
    return { processStatusMb("RssAnon:"), processStatusMb("RssFile:") };
}

// The child: the user's path to an open result window, then one line
// "<peak MB> <open MB> <anonymous MB> <file MB>" on stdout. Exit code 0 only when the window came
// and listed bets.
// With `allListed` the threshold box is set to 0 first, so that every bet
// is a row of the grid: the most the result window can hold.
int measureChild(const char* folder, bool allListed)
{
    benchApplication();
    ScopedCurrentFolder here(folder);
    orvelDatabase db;
    TMarkSixForm main(db);
    main.show();
    QApplication::processEvents();
    if (main.betModel()->betCount() == 0)
        return 2;
    double openMb = -1;
    double peakMb = -1;
    std::pair<double, double> split { -1, -1 };
    whenModal("TSelectNumberForm", [&](QWidget* picker) {
        for (int n : { 3, 11, 19, 27, 35, 43, 49 })
            clickChild(picker, QStringLiteral("Panel%1").arg(n).toLatin1().constData());
        whenModal("TResultForm", [&](QWidget* result) {
            if (allListed)
                result->findChild<QComboBox*>(QStringLiteral("awardTotal"))->setCurrentIndex(0);
            QTest::qWait(50); // shown and painted
            openMb = currentRssMegabytes();
            split = anonymousAndFileMegabytes();
            peakMb = peakRssMegabytes();
            clickChild(result, "BitBtn1");
        });
        clickChild(picker, "okButton");
    });
    clickChild(&main, "queryButton");
    if (openMb < 0)
        return 3;
    // The kernel's high-water mark can trail the resident set read moments
    // before, so the peak is the larger of the two.
    peakMb = std::max({ peakMb, openMb, peakRssMegabytes() });
    std::printf("%.1f %.1f %.1f %.1f\n", peakMb, openMb, split.first, split.second);
    std::fflush(stdout);
    return 0;
}

void measurePeak(benchmark::State& state, bool allListed)
{
    const std::filesystem::path folder = benchDatabase(betsOf(state), kBenchPastDraws);
    const std::string command = "\"/proc/" + std::to_string(::getpid()) + "/exe\" " + kChildOption + " \""
        + folder.string() + "\"" + (allListed ? " all" : "");
    double peakMb = 0, openMb = 0, anonMb = 0, fileMb = 0;
    for (auto _ : state) {
        std::FILE* child = ::popen(command.c_str(), "r");
        if (!child) {
            state.SkipWithError("cannot start the measuring process");
            return;
        }
        const int read = std::fscanf(child, "%lf %lf %lf %lf", &peakMb, &openMb, &anonMb, &fileMb);
        const int status = ::pclose(child);
        if (read != 4 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the measuring process did not reach the open result window");
            return;
        }
    }
    state.counters["peak_rss_mb"] = peakMb;
    state.counters["rss_open_mb"] = openMb;
    state.counters["anon_open_mb"] = anonMb;
    state.counters["file_open_mb"] = fileMb;
}

void PeakMemory_Program(benchmark::State& state)
{
    measurePeak(state, false);
}

void PeakMemory_AllListed(benchmark::State& state)
{
    measurePeak(state, true);
}

} // namespace

int main(int argc, char** argv)
{
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], kChildOption) == 0)
        return measureChild(argv[2], argc == 4 && std::strcmp(argv[3], "all") == 0);
    registerAtBetCounts("PeakMemory/Program", &PeakMemory_Program);
    registerAtBetCounts("PeakMemoryAllListed/Program", &PeakMemory_AllListed);
    return runRegisteredBenchmarks(argc, argv);
}
