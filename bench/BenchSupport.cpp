#include "BenchSupport.h"

#include "BenchData.h"
#include "PelorinApplication.h"
#include "orvelDatabase.h"

#include <QByteArray>

#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <utility>

namespace {

// Owns the temporary root and removes it (with every generated database) at
// process exit.
struct GeneratedDatabases {
    std::filesystem::path root;
    std::map<std::pair<std::size_t, std::size_t>, std::filesystem::path> folders;

    ~GeneratedDatabases()
    {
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
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        g_nextHandler = qInstallMessageHandler(&quietOffscreenNotes);
        static int argc = 1;
        static char name[] = "pelorin_bench";
        static char* argv[] = {name, nullptr};
        return new PelorinApplication(argc, argv);
    }();
    return *app;
}

std::filesystem::path benchDatabase(std::size_t bets, std::size_t draws)
{
    GeneratedDatabases& g = generated();
    const auto key = std::make_pair(bets, draws);
    if (auto it = g.folders.find(key); it != g.folders.end())
        return it->second;
    if (g.root.empty()) {
        g.root = std::filesystem::temp_directory_path() / ("pelorin-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(g.root);
    }
    const auto folder = g.root / (std::to_string(bets) + "-bets-" + std::to_string(draws) + "-draws");
    std::filesystem::create_directories(folder);
    {
        ScopedCurrentFolder here(folder);
        orvelDatabase db;
        if (!db.open("Pelorin"))
            throw std::runtime_error("cannot create a database in " + folder.string());
        fillDatabase(db, bets, draws);
    }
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

void registerAtBetCounts(const std::string& name, void (*fn)(benchmark::State&))
{
    for (std::int64_t bets : {10'000, 100'000, 1'000'000}) {
        benchmark::RegisterBenchmark(name.c_str(), fn)
            ->ArgName("bets")
            ->Arg(bets)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
}

int runRegisteredBenchmarks(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
