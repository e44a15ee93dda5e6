#pragma once
// What every benchmark program needs around the code it measures: a
// headless application for the windows, generated databases, and a
// current folder (the program opens "Pelorin.mem" in the current folder).
#include <benchmark/benchmark.h>

#include <cstddef>
#include <filesystem>
#include <string>

class QApplication;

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

// Registers one case at the three list sizes (10,000, 100,000 and
// 1,000,000 bets), timed in milliseconds of wall clock.
void registerAtBetCounts(const std::string& name, void (*fn)(benchmark::State&));

// Parses the command line and runs what was registered; the exit code.
int runRegisteredBenchmarks(int argc, char** argv);
