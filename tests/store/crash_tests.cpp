// SPDX-License-Identifier: GPL-3.0-or-later
// The program killed without warning, again and again, must leave a database
// that opens, passes SQLite's integrity check and holds exactly the changes
// whose commit had returned (plus, at most, the one whose commit finished
// just before the kill, before it could be reported). The automatic backups
// it writes meanwhile must never cost an archive that was already complete:
// a rotation slot holds its last complete archive until a newer complete
// one takes its name, and a half-written one is never taken for an archive.
#include "ArchiveReader.h"
#include "ArchiveWriter.h"
#include "AutoBackup.h"
#include "BackupTime.h"
#include "BetTable.h"
#include "CrashScript.h"
#include "DatabaseBackup.h"
#include "RecordTraits.h"
#include "StartupRecovery.h"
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

#include <algorithm>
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
    long long lastReported = -1; // last step, -1 for none
    std::vector<std::pair<long long, fs::path>> archives; // complete: after which step, where
    std::optional<fs::path> inFlight; // announced, not reported complete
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
            run.archives.emplace_back(std::stoll(line.substr(2, space - 2)),
                                      fs::path(line.substr(space + 1)));
            run.inFlight.reset();
        } else {
            run.lastReported = std::stoll(line);
        }
    }
    return run;
}

// When the kill is timed from.
enum class KillFrom {
    Start, // the driver's start: may land while the database is opened
    FirstStep, // its first reported step
    Backup, // the first archive it announces: lands inside the backup
};

struct RunningDriver {
    pid_t pid = 0;
    int out = -1; // its standard output
};

RunningDriver startDriver(const std::vector<std::string>& args)
{
    int out[2];
    if (::pipe(out) != 0)
        throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    std::vector<char*> argv { const_cast<char*>(PELORIN_CRASH_DRIVER) };
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    const int rc = posix_spawn(&child, PELORIN_CRASH_DRIVER, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (rc != 0) {
        ::close(out[0]);
        throw std::runtime_error("cannot start the crash driver");
    }
    return { child, out[0] };
}

// Reads the driver's output until `mark` came (bounded, in case it never
// comes: a slow machine may take a while to start the driver).
void readUntil(const RunningDriver& driver, const char* mark, std::string& text)
{
    char buffer[4096];
    pollfd readable { driver.out, POLLIN, 0 };
    while (text.find(mark) == std::string::npos && ::poll(&readable, 1, 20'000) > 0) {
        const ssize_t n = ::read(driver.out, buffer, sizeof buffer);
        if (n <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

// Kills the driver and returns the rest of what it wrote.
void killDriver(const RunningDriver& driver, std::string& text)
{
    ::kill(driver.pid, SIGKILL);
    int status = 0;
    ::waitpid(driver.pid, &status, 0);
    char buffer[4096];
    for (ssize_t n; (n = ::read(driver.out, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(driver.out);
    if (!WIFSIGNALED(status))
        throw std::runtime_error("the crash driver ended by itself, status " + std::to_string(status));
}

// Starts the driver in the current folder and kills it `delay` after the
// moment `from`; returns what it reported before dying.
DriverRun runAndKill(std::uint64_t seed, std::uint64_t firstStep, KillFrom from,
                     std::chrono::microseconds delay)
{
    const RunningDriver driver = startDriver({ std::to_string(seed), std::to_string(firstStep) });
    std::string text;
    if (from != KillFrom::Start)
        readUntil(driver, from == KillFrom::Backup ? "W " : "\n", text);
    std::this_thread::sleep_for(delay);
    killDriver(driver, text);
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
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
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
        const KillFrom from = kill % 6 == 0 ? KillFrom::Start
            : kill % 3 == 1                 ? KillFrom::Backup
                                            : KillFrom::FirstStep;
        const auto delay =
            std::chrono::microseconds(from == KillFrom::Backup ? backupDelayUs(random) : delayUs(random));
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
                   << " bets that match neither the reported state (" << reported.size()
                   << " bets) nor the next one";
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

// ---- kills while a restore or a rescue replaces the database --------------

// A database of `bets` in its own folder, and its archive.
void makeArchiveOf(const std::vector<MarkRecord>& bets, const fs::path& dbFolder, const fs::path& archive)
{
    fs::create_directory(dbFolder);
    const fs::path here = fs::current_path();
    fs::current_path(dbFolder);
    {
        orvelDatabase db;
        ASSERT_TRUE(db.open("Pelorin"));
        BetTable(db).append(bets);
        db.commit();
        ArchiveWriter writer;
        ASSERT_TRUE(backupDatabase(db, archive, writer).ok());
        db.commit();
    }
    fs::current_path(here);
}

// The next start as the main window makes it: what an earlier run left half
// done is finished under the folder's lock, then the file is opened.
struct NextStart {
    bool opened = false;
    OpenFailureKind refusal = OpenFailureKind::None;
    std::vector<MarkRecord> bets;
};

NextStart nextStart()
{
    StartupRecovery recovery;
    orvelDatabase db;
    db.setPreOpenStep([&recovery](const fs::path& file) { return recovery.run(file); });
    NextStart start;
    start.opened = db.open("Pelorin");
    start.refusal = db.openFailure().kind;
    if (start.opened) {
        for (const StoredBet& b : BetTable(db).loadAll())
            start.bets.push_back(b.bet);
    }
    return start;
}

// Runs the driver's restore or rescue of `archive` and kills it `delay`
// after it started replacing; true when it reported being done first.
bool replaceAndKill(const char* mode, const fs::path& archive, std::chrono::microseconds delay)
{
    const RunningDriver driver = startDriver({ mode, archive.string() });
    std::string text;
    readUntil(driver, "S\n", text);
    if (text.find("S\n") == std::string::npos) {
        killDriver(driver, text);
        throw std::runtime_error(std::string("the driver's ") + mode + " did not start");
    }
    std::this_thread::sleep_for(delay);
    killDriver(driver, text);
    return text.find("D\n") != std::string::npos;
}

TEST_F(TempFolderTest, KilledWhileARestoreOrARescueReplacesTheDatabaseTheNextStartShowsOneWholeDatabase)
{
    std::mt19937 random(20261217);
    // Either takes a few tens of milliseconds here.
    std::uniform_int_distribution<int> delayUs(0, 40'000);
    const std::vector<MarkRecord> betsA = someBets(30000, 1);
    const std::vector<MarkRecord> betsB = someBets(20000, 2);
    makeArchiveOf(betsA, folder() / "a", folder() / "a.mbf");
    makeArchiveOf(betsB, folder() / "b", folder() / "b.mbf");
    fs::copy_file(folder() / "a" / "Pelorin.mem", folder() / "Pelorin.mem");

    int cut = 0;
    int finished = 0;
    // Restores back and forth: after each kill the start opens the old
    // database or the restored one, whole.
    bool holdsA = true;
    for (int kill = 0; kill < 12; ++kill) {
        SCOPED_TRACE("restore, kill " + std::to_string(kill));
        const bool done = replaceAndKill("restore", folder() / (holdsA ? "b.mbf" : "a.mbf"),
                                         std::chrono::microseconds(delayUs(random)));
        const NextStart start = nextStart();
        ASSERT_TRUE(start.opened) << "refused: " << static_cast<int>(start.refusal);
        const bool nowA = start.bets == betsA;
        ASSERT_TRUE(nowA || start.bets == betsB) << "the start shows " << start.bets.size() << " bets";
        if (done) {
            EXPECT_NE(nowA, holdsA) << "a restore reported done was lost";
        }
        (nowA == holdsA ? cut : finished) += 1;
        holdsA = nowA;
        EXPECT_FALSE(fs::exists(folder() / "Pelorin.mem.restoring")) << "left behind";
    }

    // Rescues of a damaged file: after each kill the start opens the
    // rescued database, or refuses the damaged file, still in its place.
    int rescued = 0;
    int stillDamaged = 0;
    for (int kill = 0; kill < 12; ++kill) {
        SCOPED_TRACE("rescue, kill " + std::to_string(kill));
        const std::string damaged = std::string(65536, static_cast<char>('a' + kill));
        {
            std::ofstream out(folder() / "Pelorin.mem", std::ios::binary | std::ios::trunc);
            out.write(damaged.data(), static_cast<std::streamsize>(damaged.size()));
        }
        const bool done =
            replaceAndKill("rescue", folder() / "b.mbf", std::chrono::microseconds(delayUs(random)));
        const NextStart start = nextStart();
        if (start.opened) {
            ASSERT_EQ(start.bets, betsB) << "the start shows " << start.bets.size() << " bets";
            ++rescued;
        } else {
            EXPECT_FALSE(done) << "a rescue reported done was lost";
            ASSERT_EQ(start.refusal, OpenFailureKind::Damaged);
            ASSERT_TRUE(bytesOf(folder() / "Pelorin.mem") == damaged)
                << "the damaged file is not in its place";
            ++stillDamaged;
        }
        EXPECT_FALSE(fs::exists(folder() / "Pelorin.mem.rescue")) << "left behind";
        // Every damaged file is kept: under its name or a kept name.
        int keptCopies = 0;
        for (const auto& entry : fs::directory_iterator(folder()))
            keptCopies += entry.is_regular_file() && bytesOf(entry.path()) == damaged ? 1 : 0;
        EXPECT_GE(keptCopies, 1) << "the damaged file is gone";
    }
    RecordProperty("restoresCut", cut);
    RecordProperty("restoresFinished", finished);
    RecordProperty("rescuesFinished", rescued);
    RecordProperty("rescuesCut", stillDamaged);
}

} // namespace

namespace {

std::string readFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// Waits for a driver that kills itself; true when SIGKILL ended it.
bool diedByKill(const RunningDriver& driver)
{
    int status = 0;
    ::waitpid(driver.pid, &status, 0);
    ::close(driver.out);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

} // namespace

// Cut off with every step done but before the commit, the migration leaves
// the journal behind; the next open rolls it back to the old version,
// whole, and migrates it again, keeping the copy the killed attempt made
// rather than a second one.
TEST_F(TempFolderTest, AMigrationKilledBeforeItsCommitLeavesTheOldVersionWhole)
{
    fs::copy_file(versionOneFixture(), "Pelorin.mem");
    const std::vector<std::string> before = versionOneRows("Pelorin.mem");
    const std::string original = readFile("Pelorin.mem");
    const RunningDriver driver = startDriver({ "migrate", "in-commit" });
    ASSERT_TRUE(diedByKill(driver));
    ASSERT_TRUE(fs::exists("Pelorin.mem-journal")) << "killed inside the migration's transaction";
    EXPECT_TRUE(readFile("Pelorin.mem.v1") == original);

    EXPECT_EQ(versionOneRows("Pelorin.mem"), before); // rolls the journal back
    EXPECT_EQ(storedVersion("Pelorin.mem"), 1);
    EXPECT_TRUE(readFile("Pelorin.mem") == original);
    {
        orvelDatabase db;
        ASSERT_TRUE(db.open("Pelorin")) << db.openFailure().detail;
        ASSERT_TRUE(db.migration());
        EXPECT_EQ(db.migration()->keptAs.filename(), "Pelorin.mem.v1");
    }
    EXPECT_FALSE(fs::exists("Pelorin.mem.v1.2"));
    EXPECT_TRUE(readFile("Pelorin.mem.v1") == original);
    EXPECT_EQ(storedVersion("Pelorin.mem"), orvelDatabase::kSchemaVersion);
    EXPECT_EQ(versionOneRows("Pelorin.mem"), before);
}

// Killed at any moment (copying, migrating, committing, done), the file is
// either the old version as it was or the new one with every row.
TEST_F(TempFolderTest, AMigrationKilledAtRandomMomentsLeavesOneWholeVersion)
{
    // Enough draws that the copy and the steps take a while.
    fs::copy_file(versionOneFixture(), "big.mem");
    {
        SQLite::Database raw("big.mem", SQLite::OPEN_READWRITE);
        raw.exec(
            "WITH RECURSIVE n(v) AS (SELECT 1 UNION ALL SELECT v + 1 FROM n WHERE v < 90000)"
            " INSERT INTO Award (no, m1, m2, m3, m4, m5, m6, special)"
            " SELECT v % 30000, 1 + v % 44, 2 + v % 44, 3 + v % 44, 4 + v % 44, 5 + v % 44, 6 + v % 44, 7"
            " FROM n");
    }
    const std::vector<std::string> before = versionOneRows("big.mem");
    const auto fresh = [] {
        for (const auto& entry : fs::directory_iterator("."))
            if (entry.path().filename().string().rfind("Pelorin", 0) == 0)
                fs::remove(entry.path());
        fs::copy_file("big.mem", "Pelorin.mem");
    };

    // How long the open and the migration take here, to spread the kills
    // over twice that: about half of them land inside.
    fresh();
    std::chrono::microseconds whole {};
    {
        const RunningDriver driver = startDriver({ "migrate", "run" });
        std::string text;
        readUntil(driver, "S", text);
        const auto start = std::chrono::steady_clock::now();
        readUntil(driver, "D", text);
        whole =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
        ASSERT_NE(text.find('D'), std::string::npos) << "the migration did not finish: " << text;
        killDriver(driver, text);
    }

    // A busy machine can make the runs after the measured one far slower
    // (or faster), so that every kill falls on one side: the spread follows
    // what the rounds find, longer after a kill that left the old version,
    // shorter after one that found it done, until both were seen in at
    // least twelve rounds (never more than 60).
    std::mt19937 random(21);
    std::set<int> versionsSeen;
    auto spread = 2 * whole.count() + 1;
    for (int round = 0; round < 60 && (round < 12 || versionsSeen.size() < 2); ++round) {
        fresh();
        const RunningDriver driver = startDriver({ "migrate", "run" });
        std::string text;
        readUntil(driver, "S", text);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % spread));
        killDriver(driver, text);
        SCOPED_TRACE("round " + std::to_string(round) + ", reported: " + text);

        EXPECT_EQ(versionOneRows("Pelorin.mem"), before);
        const int version = storedVersion("Pelorin.mem");
        versionsSeen.insert(version);
        EXPECT_TRUE(version == 1 || version == orvelDatabase::kSchemaVersion) << version;
        if (!versionsSeen.contains(orvelDatabase::kSchemaVersion))
            spread += spread / 2;
        else if (!versionsSeen.contains(1))
            spread = std::max<decltype(spread)>(1, spread * 2 / 3);
        orvelDatabase db;
        ASSERT_TRUE(db.open("Pelorin")) << db.openFailure().detail;
        EXPECT_EQ(db.migration().has_value(), version == 1);
    }
    EXPECT_EQ(versionsSeen, (std::set<int> { 1, orvelDatabase::kSchemaVersion }))
        << "the kills fell before or after every migration";
}
