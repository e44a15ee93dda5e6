// SPDX-License-Identifier: GPL-3.0-or-later
// pelorin_gendb N [folder] [--draws M] [--seed S]
//
// Writes Pelorin.mem into the folder (default: the current folder) with N
// random bets and M past draws, through the program's own database layer,
// in one transaction. Meant for trying the program and the benchmarks on a
// large list by hand, e.g. `pelorin_gendb 1000000 /tmp/big --draws 5000`,
// then starting Pelorin in /tmp/big.
#include "AwardTable.h"
#include "BenchData.h"
#include "orvelDatabase.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>

namespace {

int usage()
{
    std::fprintf(stderr,
                 "usage: pelorin_gendb N [folder] [--draws M] [--seed S]\n"
                 "  writes folder/Pelorin.mem with N random bets and M past draws\n");
    return 2;
}

std::optional<std::uint64_t> parseCount(const std::string& text)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    try {
        return std::stoull(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::optional<std::uint64_t> bets;
    std::uint64_t draws = 0;
    std::uint64_t seed = 1;
    std::filesystem::path folder = std::filesystem::current_path();
    bool folderGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--draws" || arg == "--seed") {
            if (i + 1 >= argc)
                return usage();
            const auto value = parseCount(argv[++i]);
            if (!value)
                return usage();
            (arg == "--draws" ? draws : seed) = *value;
        } else if (!bets) {
            bets = parseCount(arg);
            if (!bets)
                return usage();
        } else if (!folderGiven) {
            folder = arg;
            folderGiven = true;
        } else {
            return usage();
        }
    }
    if (!bets)
        return usage();
    if (draws > kMaxRegisterDraws) {
        std::fprintf(stderr, "pelorin_gendb: the register takes up to %zu draws\n", kMaxRegisterDraws);
        return 2;
    }

    try {
        std::filesystem::create_directories(folder);
        folder = std::filesystem::canonical(folder);
        // Never add to or overwrite somebody's bets.
        if (std::filesystem::exists(folder / "Pelorin.mem")) {
            std::fprintf(stderr, "pelorin_gendb: %s already exists\n", (folder / "Pelorin.mem").c_str());
            return 1;
        }
        // The database layer opens "Pelorin.mem" in the current folder.
        std::filesystem::current_path(folder);
        orvelDatabase db;
        if (!db.open("Pelorin")) {
            std::fprintf(stderr, "pelorin_gendb: cannot create %s\n", (folder / "Pelorin.mem").c_str());
            return 1;
        }
        const auto start = std::chrono::steady_clock::now();
        fillDatabase(db, static_cast<std::size_t>(*bets), static_cast<std::size_t>(draws), seed);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        std::printf("%s: %llu bets, %llu past draws in %.2f s\n", db.filePath().c_str(),
                    static_cast<unsigned long long>(*bets), static_cast<unsigned long long>(draws),
                    took.count());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pelorin_gendb: %s\n", e.what());
        return 1;
    }
    return 0;
}
