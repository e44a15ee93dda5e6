// The program killed without warning, again and again, must leave a database
// that opens, passes SQLite's integrity check and holds exactly the changes
// whose commit had returned (plus, at most, the one whose commit finished
// just before the kill, before it could be reported).
#include "BetTable.h"
#include "CrashScript.h"
#include "TestSupport.h"
#include "orvelDatabase.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

extern char** environ;

namespace {

struct DriverRun {
    // Index of the last step the driver reported, or -1 for none.
    long long lastReported = -1;
};

// Starts the driver in the current folder and kills it `delay` after its
// first reported step (or, when `early`, `delay` after its start, which may
// fall while it opens the database); returns what it reported before dying.
DriverRun runAndKill(std::uint64_t seed, std::uint64_t firstStep, bool early, std::chrono::milliseconds delay)
{
    int out[2];
    if (::pipe(out) != 0)
        throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    const std::string seedText = std::to_string(seed);
    const std::string firstText = std::to_string(firstStep);
    char* argv[] = {const_cast<char*>(PELORIN_CRASH_DRIVER), const_cast<char*>(seedText.c_str()),
                    const_cast<char*>(firstText.c_str()), nullptr};
    pid_t child = 0;
    const int rc = posix_spawn(&child, PELORIN_CRASH_DRIVER, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (rc != 0) {
        ::close(out[0]);
        throw std::runtime_error("cannot start the crash driver");
    }
    std::string text;
    char buffer[4096];
    if (!early) {
        // A slow machine may take a while to start the driver; wait for its
        // first step rather than guess (bounded, in case it never comes).
        pollfd readable{out[0], POLLIN, 0};
        while (text.find('\n') == std::string::npos && ::poll(&readable, 1, 20'000) > 0) {
            const ssize_t n = ::read(out[0], buffer, sizeof buffer);
            if (n <= 0)
                break;
            text.append(buffer, static_cast<std::size_t>(n));
        }
    }
    std::this_thread::sleep_for(delay);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);

    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    if (!WIFSIGNALED(status))
        throw std::runtime_error("the crash driver ended by itself, status " + std::to_string(status));

    DriverRun run;
    const auto end = text.find_last_of('\n');
    if (end != std::string::npos) {
        const auto start = text.find_last_of('\n', end == 0 ? std::string::npos : end - 1);
        run.lastReported = std::stoll(text.substr(start == std::string::npos ? 0 : start + 1));
    }
    return run;
}

std::vector<MarkRecord> storedBets()
{
    orvelDatabase db;
    if (!db.open("Pelorin"))
        throw std::runtime_error("the database does not open after a kill");
    const std::string check = db.forRead().execAndGet("PRAGMA integrity_check").getString();
    if (check != "ok")
        throw std::runtime_error("integrity check: " + check);
    std::vector<MarkRecord> out;
    for (const StoredBet& b : BetTable(db).loadAll())
        out.push_back(b.bet);
    return out;
}

TEST_F(TempFolderTest, KilledAtRandomMomentsKeepsExactlyTheReturnedCommits)
{
    constexpr std::uint64_t seed = 20261216;
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMs(0, 200);

    std::vector<MarkRecord> committed; // what the file must hold
    std::uint64_t nextStep = 0;
    int killsAfterUnreportedCommit = 0;
    for (int kill = 0; kill < 24; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        // Every sixth kill may land before the first commit, even while the
        // database is being created or opened.
        const bool early = kill % 6 == 0;
        const DriverRun run = runAndKill(seed, nextStep, early, std::chrono::milliseconds(delayMs(random)));

        std::vector<MarkRecord> reported = committed;
        std::uint64_t step = nextStep;
        for (; static_cast<long long>(step) <= run.lastReported; ++step)
            applyCrashStep(crashStep(seed, step, static_cast<int>(reported.size())), reported);
        std::vector<MarkRecord> oneMore = reported;
        applyCrashStep(crashStep(seed, step, static_cast<int>(oneMore.size())), oneMore);

        std::vector<MarkRecord> stored;
        ASSERT_NO_THROW(stored = storedBets());
        if (stored == reported) {
            committed = std::move(reported);
            nextStep = step;
        } else if (stored == oneMore) {
            committed = std::move(oneMore);
            nextStep = step + 1;
            ++killsAfterUnreportedCommit;
        } else {
            FAIL() << "after step " << run.lastReported << " the file holds " << stored.size()
                   << " bets that match neither the reported state (" << reported.size() << " bets) nor the next one";
        }
    }
    // Most kills came after at least one reported step, so the run did real
    // work between them.
    EXPECT_GE(nextStep, 20u);
    RecordProperty("stepsCommitted", static_cast<int>(nextStep));
    RecordProperty("killsAfterUnreportedCommit", killsAfterUnreportedCommit);
}

} // namespace
