// The program killed without warning, again and again, must leave a database
// that opens, passes SQLite's integrity check and holds exactly the changes
// whose commit had returned (plus, at most, the one whose commit finished
// just before the kill, before it could be reported). The automatic backups
// it writes meanwhile must never cost an archive that was already complete:
// a rotation slot holds its last complete archive until a newer complete
// one takes its name, and a half-written one is never taken for an archive.
#include "ArchiveReader.h"
#include "AutoBackup.h"
#include "BackupTime.h"
#include "BetTable.h"
#include "CrashScript.h"
#include "DatabaseBackup.h"
#include "RecordTraits.h"
#include "TestSupport.h"
#include "orvelCursor.h"
#include "orvelDatabase.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// What the driver reported before it died.
struct DriverRun {
    long long lastReported = -1;                              // last step, -1 for none
    std::vector<std::pair<long long, fs::path>> archives;     // complete: after which step, where
    std::optional<fs::path> inFlight;                         // announced, not reported complete
};

DriverRun parseReport(const std::string& text)
{
    DriverRun run;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (lines.eof() && text.back() != '\n')
            break; // cut by the kill
        if (line.rfind("W ", 0) == 0) {
            run.inFlight = fs::path(line.substr(2));
        } else if (line.rfind("B ", 0) == 0) {
            const auto space = line.find(' ', 2);
            run.archives.emplace_back(std::stoll(line.substr(2, space - 2)), fs::path(line.substr(space + 1)));
            run.inFlight.reset();
        } else {
            run.lastReported = std::stoll(line);
        }
    }
    return run;
}

// When the kill is timed from.
enum class KillFrom {
    Start,     // the driver's start: may land while the database is opened
    FirstStep, // its first reported step
    Backup,    // the first archive it announces: lands inside the backup
};

// Starts the driver in the current folder and kills it `delay` after the
// moment `from`; returns what it reported before dying.
DriverRun runAndKill(std::uint64_t seed, std::uint64_t firstStep, KillFrom from, std::chrono::microseconds delay)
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
    if (from != KillFrom::Start) {
        // A slow machine may take a while to start the driver; wait for the
        // moment rather than guess (bounded, in case it never comes).
        const char* mark = from == KillFrom::Backup ? "W " : "\n";
        pollfd readable{out[0], POLLIN, 0};
        while (text.find(mark) == std::string::npos && ::poll(&readable, 1, 20'000) > 0) {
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
    return parseReport(text);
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

std::string bytesOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The bets of an archive, read back the way a restore reads it (the whole
// archive verified, the extracted file checked); throws when it is not sound.
std::vector<MarkRecord> betsInArchive(const fs::path& archive, const fs::path& scratch)
{
    ArchiveReader reader;
    const ArchiveResult result = extractDatabase(reader, archive, "Pelorin.mem", scratch);
    if (!result.ok())
        throw std::runtime_error(archive.filename().string() + " does not read back: " + result.detail);
    std::vector<MarkRecord> out;
    {
        SQLite::Database db(scratch.string(), SQLite::OPEN_READONLY);
        SQLite::Statement st(db, "SELECT " + columnList<MarkRecord>(false) + " FROM MarkRecord ORDER BY id");
        while (st.executeStep())
            out.push_back(RecordTraits<MarkRecord>::read(st, 0));
    }
    fs::remove(scratch);
    return out;
}

// The automatic backup at every exit, three archives in rotation, into a
// folder of their own.
void setUpBackups(const fs::path& folder)
{
    orvelDatabase db;
    ASSERT_TRUE(db.open("Pelorin"));
    AutoBackup(db, &currentDateTime).loadOrCreate();
    orvelCursor<BackupRecord> c(db, CursorType::forUpdate);
    ASSERT_EQ(c.select(), 1u);
    c->everytime = true;
    c->everyday = false;
    c->totalBackup = 3;
    c->backupPath = true;
    c->path = folder.string();
    c.update();
    db.commit();
}

TEST_F(TempFolderTest, KilledAtRandomMomentsKeepsExactlyTheReturnedCommitsAndEveryCompleteArchive)
{
    constexpr std::uint64_t seed = 20261216;
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayUs(0, 200'000);
    std::uniform_int_distribution<int> backupDelayUs(0, 25'000);

    const fs::path backups = folder() / "backups";
    fs::create_directory(backups);
    setUpBackups(backups);
    // Backups take their snapshot in the temporary folder: here, where the
    // ones left by killed backups can be counted.
    const fs::path temporary = folder() / "tmp";
    fs::create_directory(temporary);
    struct TemporaryFolder {
        std::optional<std::string> previous;
        explicit TemporaryFolder(const fs::path& p)
        {
            if (const char* old = std::getenv("TMPDIR"))
                previous = old;
            ::setenv("TMPDIR", p.c_str(), 1);
        }
        ~TemporaryFolder() { previous ? ::setenv("TMPDIR", previous->c_str(), 1) : ::unsetenv("TMPDIR"); }
    } useTemporary(temporary);

    std::vector<MarkRecord> committed; // what the file must hold
    std::map<fs::path, std::string> archives; // every complete archive, as it must stay
    std::uint64_t nextStep = 0;
    int killsAfterUnreportedCommit = 0;
    int killsInsideBackup = 0;
    int partialsSeen = 0;
    int replaced = 0;
    for (int kill = 0; kill < 24; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        // Every sixth kill may land before the first commit, even while the
        // database is being created or opened; every third lands inside a
        // backup.
        const KillFrom from = kill % 6 == 0 ? KillFrom::Start : kill % 3 == 1 ? KillFrom::Backup : KillFrom::FirstStep;
        const auto delay = std::chrono::microseconds(from == KillFrom::Backup ? backupDelayUs(random) : delayUs(random));
        const DriverRun run = runAndKill(seed, nextStep, from, delay);

        // A long run goes round the rotation: only the last archive written
        // to each name in this run is still there to read. When the cut
        // backup was rewriting a name this run had already completed, that
        // earlier archive is the "old contents" the cut one must keep.
        std::map<fs::path, long long> lastWritten;
        for (const auto& [after, archive] : run.archives)
            lastWritten[archive] = after;
        std::optional<long long> inFlightRewrites;
        if (run.inFlight) {
            if (const auto earlier = lastWritten.find(*run.inFlight); earlier != lastWritten.end()) {
                inFlightRewrites = earlier->second;
                lastWritten.erase(earlier);
            }
        }
        std::optional<std::vector<MarkRecord>> inFlightOld;

        // Replay the reported steps, reading each archive back against the
        // list as it stood when the archive was written.
        std::vector<MarkRecord> reported = committed;
        std::uint64_t step = nextStep;
        for (; static_cast<long long>(step) <= run.lastReported; ++step) {
            applyCrashStep(crashStep(seed, step, static_cast<int>(reported.size())), reported);
            if (inFlightRewrites == static_cast<long long>(step))
                inFlightOld = reported;
            for (const auto& [archive, after] : lastWritten) {
                if (after != static_cast<long long>(step))
                    continue;
                ASSERT_EQ(archive.parent_path(), backups);
                std::vector<MarkRecord> inArchive;
                ASSERT_NO_THROW(inArchive = betsInArchive(archive, folder() / "check.mem"));
                ASSERT_EQ(inArchive, reported) << archive << " after step " << step;
                replaced += archives.count(archive) ? 1 : 0;
                archives[archive] = bytesOf(archive);
            }
        }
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

        // The archive being written when the kill came either kept its old
        // contents or was completed just before the kill: then it reads
        // back whole and holds the list as it stood.
        if (run.inFlight && inFlightOld) {
            ++killsInsideBackup;
            std::vector<MarkRecord> inArchive;
            ASSERT_NO_THROW(inArchive = betsInArchive(*run.inFlight, folder() / "check.mem"));
            EXPECT_TRUE(inArchive == *inFlightOld || inArchive == committed)
                << *run.inFlight << " holds neither its archive of step " << *inFlightRewrites
                << " nor the list at the kill";
            archives[*run.inFlight] = bytesOf(*run.inFlight);
        } else if (run.inFlight) {
            ++killsInsideBackup;
            const auto known = archives.find(*run.inFlight);
            const bool unchanged = known != archives.end() ? bytesOf(*run.inFlight) == known->second
                                                           : !fs::exists(*run.inFlight);
            if (!unchanged) {
                std::vector<MarkRecord> inArchive;
                ASSERT_NO_THROW(inArchive = betsInArchive(*run.inFlight, folder() / "check.mem"));
                EXPECT_EQ(inArchive, committed) << *run.inFlight << " was completed unreported";
                archives[*run.inFlight] = bytesOf(*run.inFlight);
            }
        }
        // A snapshot left by a killed backup is removed by the next backup,
        // so at most the last kill's is there.
        int snapshots = 0;
        for (const auto& entry : fs::directory_iterator(temporary))
            snapshots += entry.path().filename().string().rfind("pelorin-snapshot-", 0) == 0 ? 1 : 0;
        EXPECT_LE(snapshots, 1);

        // Every other complete archive is exactly as it was.
        for (const auto& [archive, bytes] : archives)
            ASSERT_EQ(bytesOf(archive), bytes) << archive << " was changed or destroyed";

        // What lies in the folder: the complete archives, and perhaps the
        // half-written file of the cut backup, which is no archive.
        std::set<fs::path> listed;
        for (const fs::path& p : archivesIn(backups))
            listed.insert(p);
        std::set<fs::path> expected;
        for (const auto& entry : archives)
            expected.insert(entry.first);
        EXPECT_EQ(listed, expected);
        for (const auto& entry : fs::directory_iterator(backups)) {
            if (entry.path().extension() == ".partial")
                ++partialsSeen;
            else
                EXPECT_TRUE(expected.count(entry.path())) << "unexpected file " << entry.path();
        }
    }
    // Most kills came after at least one reported step, so the run did real
    // work between them, and archives were written. (How many slots of the
    // rotation were filled depends on where the kills fell: a cut backup
    // still advances the rotation.)
    EXPECT_GE(nextStep, 20u);
    EXPECT_FALSE(archives.empty());
    RecordProperty("archivesReplaced", replaced);
    RecordProperty("stepsCommitted", static_cast<int>(nextStep));
    RecordProperty("killsAfterUnreportedCommit", killsAfterUnreportedCommit);
    RecordProperty("killsInsideBackup", killsInsideBackup);
    RecordProperty("partialArchivesSeen", partialsSeen);
}

} // namespace
