// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchSupport.h"

#include "BenchData.h"
#include "PelorinApplication.h"
#include "orvelDatabase.h"

#include <QByteArray>

#include <sqlite3.h>

#include <bit>
#include <cstdio>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>

namespace {

// Owns the temporary root and removes it (with every generated database) at
// process exit.
struct GeneratedDatabases {
    // Stays empty until the first database is requested; the destructor then has nothing to
    // remove.
    std::filesystem::path root;
    std::map<std::pair<std::size_t, std::size_t>, std::filesystem::path> folders;

    ~GeneratedDatabases()
    {
        // The error_code overload keeps a failed removal from throwing out of a destructor.
        std::error_code ec;
        if (!root.empty())
            std::filesystem::remove_all(root, ec);
    }
};

GeneratedDatabases& generated()
{
    static GeneratedDatabases g;
    return g;
}

// The offscreen platform says once per shown window that it ignores size
// hints; in a benchmark that runs a window hundreds of times the line would
// bury the results.
QtMessageHandler g_nextHandler = nullptr;

void quietOffscreenNotes(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("does not support propagateSizeHints")))
        return;
    if (g_nextHandler)
        g_nextHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

QApplication& benchApplication()
{
    // Never destroyed: tearing a QApplication down during static destruction
    // races with Qt's own globals, and the process is ending anyway.
    static QApplication* app = [] {
        // Must be set before the application is constructed, because Qt picks its platform plugin
        // there. A value already in the environment wins.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        g_nextHandler = qInstallMessageHandler(&quietOffscreenNotes);
        // QApplication keeps a reference to argc and uses argv for its whole life, so these are
        // static rather than locals of the lambda.
        static int argc = 1;
        static char name[] = "pelorin_bench";
        static char* argv[] = { name, nullptr };
        return new PelorinApplication(argc, argv);
    }();
    return *app;
}

std::filesystem::path benchDatabase(std::size_t bets, std::size_t draws)
{
    GeneratedDatabases& g = generated();
    const auto key = std::make_pair(bets, draws);
    // Each pair of counts is generated once per process; later requests share the same folder,
    // including any changes a benchmark made in it.
    if (auto it = g.folders.find(key); it != g.folders.end())
        return it->second;
    if (g.root.empty()) {
        g.root = std::filesystem::temp_directory_path() / ("pelorin-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(g.root);
    }
    const auto folder = g.root / (std::to_string(bets) + "-bets-" + std::to_string(draws) + "-draws");
    std::filesystem::create_directories(folder);
    {
        // The database is opened by bare name, so the current folder has to be set first. Being
        // declared later, db is destroyed before the previous folder is restored.
        ScopedCurrentFolder here(folder);
        orvelDatabase db;
        if (!db.open("Pelorin"))
            throw std::runtime_error("cannot create a database in " + folder.string());
        fillDatabase(db, bets, draws);
    }
    // Recorded only once filling has succeeded, so a failed attempt is not handed out by a later
    // call.
    g.folders.emplace(key, folder);
    return folder;
}

ScopedCurrentFolder::ScopedCurrentFolder(const std::filesystem::path& folder)
    : m_previous(std::filesystem::current_path())
{
    std::filesystem::current_path(folder);
}

ScopedCurrentFolder::~ScopedCurrentFolder()
{
    std::error_code ec;
    std::filesystem::current_path(m_previous, ec);
}

// The field is matched as a line prefix and should include its colon, as in "VmRSS:". The kernel
// reports kB, so 204800 comes back as 200. A field that is not found gives 0.
double processStatusMb(const char* field)
{
    std::ifstream in("/proc/self/status");
    const std::string name(field);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(name, 0) == 0)
            return std::stod(line.substr(name.size())) / 1024.0;
    return 0;
}

// User and system time of the whole process, all threads together: 1 s plus 500000 µs gives 1500
// ms.
double cpuMs()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return (static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3)
        + static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

double resetPeakRss()
{
    // The temporary stream closes at the end of this statement, which flushes the write before the
    // status is read. The current resident size is returned as the baseline for a later peak.
    std::ofstream("/proc/self/clear_refs") << "5";
    return processStatusMb("VmRSS:");
}

std::vector<std::int64_t> benchBetCounts()
{
    const QByteArray listed = qgetenv("PELORIN_BENCH_BETS");
    if (listed.isEmpty())
        return { 10'000, 100'000, 1'000'000 };
    std::vector<std::int64_t> counts;
    // Spaces around a count are allowed, so "1000, 5000" gives two counts, but a trailing comma
    // leaves an empty item and throws.
    for (const QByteArray& item : listed.split(',')) {
        bool ok = false;
        const qlonglong n = item.trimmed().toLongLong(&ok);
        if (!ok || n <= 0)
            throw std::invalid_argument("PELORIN_BENCH_BETS holds a count that is not a positive number");
        counts.push_back(n);
    }
    return counts;
}

// Has to run before runRegisteredBenchmarks, which runs only what is registered by then.
void registerAtBetCounts(const std::string& name, void (*fn)(benchmark::State&))
{
    for (std::int64_t bets : benchBetCounts()) {
        benchmark::RegisterBenchmark(name.c_str(), fn)
            ->ArgName("bets")
            ->Arg(bets)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
}

int runRegisteredBenchmarks(int argc, char** argv)
{
    // Initialize takes its own flags out of argv, so whatever remains is reported as unrecognized
    // and ends the run with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The initializer generates the database if needed and enters its folder before the body opens it
// by bare name.
BenchOpenDatabase::BenchOpenDatabase(std::size_t bets)
    : here(benchDatabase(bets, kBenchPastDraws))
{
    benchApplication();
    if (!db.open("Pelorin"))
        throw std::runtime_error("cannot open the generated database");
}

// Number n becomes bit n, so {1, 3} gives 2 + 8 = 10. Numbers must lie between 0 and 63, as a
// wider shift is undefined.
std::uint64_t numberMask(std::initializer_list<int> numbers)
{
    std::uint64_t m = 0;
    for (int n : numbers)
        m |= std::uint64_t { 1 } << n;
    return m;
}

ReferenceScan::ReferenceScan(const std::filesystem::path& file)
{
    if (sqlite3_open_v2(file.c_str(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually supplies a handle even when opening fails. The message belongs to that
        // handle, so it is copied before the handle is closed.
        const std::string message = sqlite3_errmsg(m_db);
        sqlite3_close(m_db);
        throw std::runtime_error("open: " + message);
    }
}

ReferenceScan::~ReferenceScan()
{
    sqlite3_close(m_db);
}

ReferenceCounts ReferenceScan::run(std::uint64_t mainMask, std::uint64_t specialMask) const
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(m_db, "SELECT m1, m2, m3, m4, m5, m6 FROM MarkRecord ORDER BY id", -1, &st,
                           nullptr)
        != SQLITE_OK)
        throw std::runtime_error(std::string("prepare: ") + sqlite3_errmsg(m_db));
    ReferenceCounts out;
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::uint64_t m = 0;
        for (int c = 0; c < 6; ++c)
            m |= std::uint64_t { 1 } << sqlite3_column_int(st, c);
        // Shared bits are the hits: a bet of 1 to 6 against a main mask of 4 to 9 shares three
        // bits and counts in byHits[3].
        ++out.byHits[static_cast<std::size_t>(std::popcount(m & mainMask))];
        // The comparison adds 0 or 1, so a row counts once however many special bits it matches.
        out.specialHits += (m & specialMask) != 0;
        ++out.rows;
    }
    sqlite3_finalize(st);
    return out;
}
