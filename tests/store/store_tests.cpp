// SPDX-License-Identifier: GPL-3.0-or-later
#include "BetTable.h"
#include "DatabaseCheck.h"
#include "RecordBuilders.h"
#include "StatementTicker.h"
#include "TestSupport.h"
#include "orvelCursor.h"
#include "orvelDatabase.h"

#include <SQLiteCpp/Database.h>

#include <csignal>
#include <fstream>
#include <utility>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Exercises the storage layer on real database files in a temporary folder: opening and refusing
// files, cursors, bet ranges, progress reports and what survives a killed process. StoreTest opens
// the database before each test, while tests that must prepare the file or the open itself start
// from TempFolderTest and hold their own orvelDatabase. Inserts, updates and removals stay
// uncommitted until commit, so a test commits before it closes the database or looks at it through
// another connection. Most checks on order use m1 as the bet's label, so a list of first numbers
// shows which rows are there and in what order.
class StoreTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        // The base goes first because open uses the current folder, which has to be the temporary
        // one by then.
        TempFolderTest::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a
        // closed database.
        ASSERT_TRUE(db.open("Pelorin"));
    }
    // The one commit at the end also commits whatever the test had left pending.
    void insertBets(std::initializer_list<int> firsts)
    {
        for (int f : firsts)
            insert(db, betFrom(f));
        db.commit();
    }
    // Reads through a new cursor, so the result comes from the table and not from a cursor the
    // test has been moving.
    std::vector<int> firstNumbers()
    {
        orvelCursor<MarkRecord> c(db);
        std::vector<int> out;
        // Without this return an empty table would throw at c->m1, since there is no current
        // record to read.
        if (c.select() == 0)
            return out;
        // A successful select already stands on the first record; calling next before the first
        // read would skip it.
        do
            out.push_back(c->m1);
        while (c.next());
        return out;
    }
    orvelDatabase db;
};

TEST_F(StoreTest, OpensInTheCurrentFolderAndCreatesTheSchema)
{
    EXPECT_EQ(db.databaseFolder(), folder().string());
    EXPECT_EQ(db.databaseName(), "Pelorin");
    EXPECT_TRUE(std::filesystem::exists(folder() / "Pelorin.mem"));
    // A second connection made directly through SQLite shows what is in the file, independent of
    // what the layer reports about itself.
    SQLite::Database raw((folder() / "Pelorin.mem").string());
    EXPECT_EQ(raw.execAndGet("PRAGMA user_version").getInt(), orvelDatabase::kSchemaVersion);
    for (const char* table : { "Config", "MarkRecord", "Award", "BackupRecord" })
        EXPECT_TRUE(raw.tableExists(table)) << table;
}

TEST_F(StoreTest, FolderIsFixedByTheFirstOpen)
{
    const auto first = db.databaseFolder();
    std::filesystem::create_directory("elsewhere");
    std::filesystem::current_path("elsewhere");
    // The same object is closed and opened again from another current folder; the file must still
    // be the one in the first folder, and none may appear in the new one.
    db.close();
    ASSERT_TRUE(db.open("Pelorin"));
    EXPECT_EQ(db.databaseFolder(), first);
    EXPECT_FALSE(std::filesystem::exists("Pelorin.mem"));
}

TEST_F(StoreTest, EmptySelectHasNoCurrentRecord)
{
    orvelCursor<MarkRecord> c(db);
    EXPECT_EQ(c.select(), 0u);
    EXPECT_FALSE(c.hasCurrent());
    // Reading without a current record throws instead of giving a default bet that could pass for
    // a stored one.
    EXPECT_THROW((void)c->m1, orvelError);
    EXPECT_THROW((void)c.currentId(), orvelError);
}

TEST_F(StoreTest, RemovalKeepsInsertionOrderAndNewRecordsComeLast)
{
    insertBets({ 1, 2, 3 }); // A B C
    orvelCursor<MarkRecord> c(db, CursorType::forUpdate);
    ASSERT_EQ(c.select(), 3u);
    // Positions count from 0, so this is bet 2.
    ASSERT_NE(c.seek(1), nullptr);
    c.remove();
    EXPECT_EQ(c->m1, 3) << "the following record takes over the removed one's row";
    // The position stays 1 while the rows shrink from 1, 2, 3 to 1, 3, so a loop that removes must
    // not also step forward, or it would skip a record.
    EXPECT_EQ(c.position(), 1u);
    db.commit();
    EXPECT_EQ(firstNumbers(), (std::vector<int> { 1, 3 }));
    insertBets({ 4 });
    EXPECT_EQ(firstNumbers(), (std::vector<int> { 1, 3, 4 }));
}

TEST_F(StoreTest, EveryReaderGivesInsertionOrderWhateverOrderSQLiteScansIn)
{
    // SQLite returns a select without ORDER BY in whatever order its plan
    // gives; this pragma makes that order the reverse of the table's, so
    // only the layer's own ordering can make these pass.
    db.forRead().exec("PRAGMA reverse_unordered_selects = 1");
    insertBets({ 1, 2, 3, 4 });
    orvelCursor<MarkRecord> c(db, CursorType::forUpdate);
    c.select();
    // Position 3 of 1, 2, 3, 4 is bet 4. Once it is gone, position 1 is still bet 2, which leaves
    // 1 and 3; bet 9 must then come last even if it gets the freed id.
    c.seek(3);
    c.remove(); // the last id, which SQLite may hand out again
    c.seek(1);
    c.remove();
    db.commit();
    insertBets({ 9 });
    EXPECT_EQ(firstNumbers(), (std::vector<int> { 1, 3, 9 }));
    std::vector<int> scanned, loaded;
    BetTable(db).scan([&](const MarkRecord& r) { scanned.push_back(r.m1); });
    for (const StoredBet& b : BetTable(db).loadAll())
        loaded.push_back(b.bet.m1);
    EXPECT_EQ(scanned, (std::vector<int> { 1, 3, 9 }));
    EXPECT_EQ(loaded, (std::vector<int> { 1, 3, 9 }));
}

TEST_F(StoreTest, SeekMovesBothWaysAndFailsPastTheEnd)
{
    insertBets({ 1, 2, 3, 4, 5 });
    orvelCursor<MarkRecord> c(db);
    ASSERT_EQ(c.select(), 5u);
    ASSERT_NE(c.seek(0), nullptr);
    EXPECT_EQ(c->m1, 1);
    ASSERT_NE(c.seek(3), nullptr);
    EXPECT_EQ(c->m1, 4);
    ASSERT_NE(c.seek(1), nullptr);
    EXPECT_EQ(c->m1, 2);
    EXPECT_EQ(c.position(), 1u);
    // Five rows have positions 0 to 4, so 5 is the first one past the end.
    EXPECT_EQ(c.seek(5), nullptr);
    EXPECT_EQ(c->m1, 2) << "a failed seek leaves the current record";
}

TEST_F(StoreTest, OrderByNoIsStableForEqualDrawNumbers)
{
    // Here m1 numbers the draws in the order they are inserted. Sorted by no, 3 holds draws 2 and
    // 4, 4 holds draw 5, and 5 holds draws 1 and 3, which gives 2, 4, 5, 1, 3 when equal numbers
    // keep their insertion order.
    for (auto [no, m1] :
         std::vector<std::pair<int, int>> { { 5, 1 }, { 3, 2 }, { 5, 3 }, { 3, 4 }, { 4, 5 } })
        insert(db, draw(no, m1, 0, 0, 0, 0, 0, 0));
    db.commit();
    orvelCursor<Award> c(db);
    ASSERT_EQ(c.select("order by no"), 5u);
    std::vector<int> seen;
    do
        seen.push_back(c->m1);
    while (c.next());
    EXPECT_EQ(seen, (std::vector<int> { 2, 4, 5, 1, 3 }));
    // The argument is a piece of SQL; one that carries a second statement is refused with the
    // layer's own error.
    EXPECT_THROW(c.select("no = 1; DROP TABLE Award"), orvelError);
}

TEST_F(StoreTest, UpdateAndAtWorkById)
{
    insertBets({ 1, 2, 3 });
    orvelCursor<MarkRecord> c(db, CursorType::forUpdate);
    c.select();
    c.seek(2);
    const RecordId third = c.currentId();
    // Moving away first proves that at finds the row by its id and does not just stay where the
    // cursor was.
    c.seek(0);
    ASSERT_TRUE(c.at(third));
    c->m6 = 49;
    c.update();
    db.commit();
    // A new cursor reads the row back from the table; the old one could show its own edited copy.
    orvelCursor<MarkRecord> view(db);
    view.select();
    view.seek(2);
    EXPECT_EQ(view->m6, 49);
    EXPECT_THROW(view.update(), orvelError) << "view-only cursors do not write";
}

TEST_F(StoreTest, UncommittedChangesAreNotSeenByTheNextOpen)
{
    insertBets({ 1 });
    // Inserted directly and not through insertBets, which would commit it.
    insert(db, betFrom(2));
    db.close(); // ends the process's use without a commit
    orvelDatabase again;
    ASSERT_TRUE(again.open("Pelorin"));
    EXPECT_EQ(BetTable(again).count(), 1u);
}

TEST_F(StoreTest, BackupRecordRoundTripsIncludingBig5Paths)
{
    BackupRecord r;
    r.lastBackupDate = 1700000000;
    r.everyday = true;
    r.lastBackup = 3;
    r.totalBackup = 7;
    r.path = "/備份/第一";
    r.path2 = "";
    r.backupPath2 = true;
    insert(db, r);
    db.commit();
    orvelCursor<BackupRecord> c(db);
    ASSERT_EQ(c.select(), 1u);
    EXPECT_EQ(c.get(), r);
}

TEST_F(StoreTest, ValuesOutsideTheirFieldAreRefusedBothWays)
{
    // A file edited by another tool: the layer reports instead of wrapping.
    db.forChange().exec("INSERT INTO MarkRecord (m1, m2, m3, m4, m5, m6) VALUES (1, 2, 3, 4, 5, 6)");
    db.commit();
    // The table's CHECK constraint stops this one, so the error comes from SQLite and not from the
    // layer.
    EXPECT_THROW(db.forChange().exec("UPDATE MarkRecord SET m1 = 300"), SQLite::Exception);
    // Clears what the refused update left open, so the next steps start from the committed row.
    db.rollback();
    // Switches the constraints off for this connection, so that 300 gets into the table as another
    // tool could put it there. The select then has to refuse it while reading.
    db.forRead().exec("PRAGMA ignore_check_constraints = 1");
    db.forChange().exec("UPDATE MarkRecord SET m1 = 300");
    db.commit();
    orvelCursor<MarkRecord> c(db);
    EXPECT_THROW(c.select(), orvelError);
}

TEST_F(StoreTest, BetTableScansAppendsAndRemovesRanges)
{
    BetTable bets(db);
    const std::vector<MarkRecord> five { betFrom(1), betFrom(2), betFrom(3), betFrom(4), betFrom(5) };
    const auto ids = bets.append(five);
    db.commit();
    ASSERT_EQ(ids.size(), 5u);
    // The ids come back in the order of the bets, so these are bets 2 and 3. Both ends belong to
    // the range, hence a count of 2.
    EXPECT_EQ(bets.removeRange(ids[1], ids[2]), 2u);
    db.commit();
    std::vector<int> scanned;
    bets.scan([&](const MarkRecord& r) { scanned.push_back(r.m1); });
    EXPECT_EQ(scanned, (std::vector<int> { 1, 4, 5 }));
    const auto all = bets.loadAll();
    ASSERT_EQ(all.size(), 3u);
    // Removing rows does not renumber the rest: bet 4 is now second in the list but keeps the id
    // it was given.
    EXPECT_EQ(all[1].id, ids[3]);
}

// A long list reports its progress as it is read, both by the open check
// and by a scan, every kProgressRows bets; a scan stops when told to.
TEST_F(TempFolderTest, ReadingALongListReportsProgressAndAScanStopsWhenTold)
{
    // Two full steps and a remainder of 100, so there are reports at one and two steps while the
    // remainder is too short for a third.
    constexpr std::size_t kBets = 2 * OpenCheckOptions::kProgressRows + 100;
    // The expectations below use one step for both the open check and the scan, which holds only
    // while the two constants agree.
    static_assert(OpenCheckOptions::kProgressRows == BetTable::kProgressRows);
    {
        orvelDatabase first;
        ASSERT_TRUE(first.open("Pelorin"));
        BetTable(first).append(std::vector<MarkRecord>(kBets, MarkRecord { 1, 2, 3, 4, 5, 6 }));
        first.commit();
    }
    orvelDatabase db;
    std::vector<std::pair<std::size_t, std::size_t>> told;
    // Set before open, because open is what reports. Repeated equal reports are folded into one,
    // so the test does not depend on how often the same state is told.
    db.setOpenProgress([&told](std::size_t read, std::size_t total) {
        if (told.empty() || told.back() != std::make_pair(read, total))
            told.emplace_back(read, total);
    });
    ASSERT_TRUE(db.open("Pelorin"));
    const std::size_t step = OpenCheckOptions::kProgressRows;
    // Fatal, because the next lines index the first two entries.
    ASSERT_GE(told.size(), 2u);
    EXPECT_EQ(told[0], std::make_pair(step, kBets));
    EXPECT_EQ(told[1], std::make_pair(2 * step, kBets));
    for (std::size_t i = 2; i < told.size(); ++i)
        EXPECT_EQ(told[i], std::make_pair(kBets, kBets)) << "only the wait for the damage check follows";
    EXPECT_EQ(BetTable(db).loadAll().size(), kBets);

    std::vector<std::size_t> asked;
    std::size_t seen = 0;
    // The first function gets every bet; the second is asked after each full step, with the number
    // read so far, whether to go on. The return value tells whether the scan reached the end.
    const bool whole = BetTable(db).scan([&seen](const MarkRecord&) { ++seen; },
                                         [&asked](std::size_t read) {
                                             asked.push_back(read);
                                             return true;
                                         });
    EXPECT_TRUE(whole);
    EXPECT_EQ(seen, kBets);
    EXPECT_EQ(asked, (std::vector<std::size_t> { step, 2 * step }));
    seen = 0;
    EXPECT_FALSE(
        BetTable(db).scan([&seen](const MarkRecord&) { ++seen; }, [](std::size_t) { return false; }));
    // The question comes after the step's last bet has been handed over, so exactly one step has
    // been seen when the scan stops.
    EXPECT_EQ(seen, step) << "stops at the first question answered no";
}

// A long statement ticks while it runs, and only while a ticker is alive.
TEST_F(StoreTest, ALongDeleteTicksWhileATickerIsAlive)
{
    BetTable bets(db);
    // Enough rows for deleting half of them to take long enough to tick.
    const auto ids = bets.append(std::vector<MarkRecord>(200'000, MarkRecord { 1, 2, 3, 4, 5, 6 }));
    db.commit();
    int ticks = 0;
    {
        const StatementTicker ticker(db, [&ticks] { ++ticks; });
        EXPECT_EQ(bets.removeRange(ids[0], ids[99'999]), 100'000u);
    }
    // How many ticks come depends on the run, so only their presence is checked.
    EXPECT_GT(ticks, 0);
    const int during = ticks;
    // As large as the first delete, so it would tick too if the ticker's end had not stopped the
    // calls.
    EXPECT_EQ(bets.removeRange(ids[100'000], ids.back()), 100'000u);
    db.commit();
    EXPECT_EQ(ticks, during) << "no ticks once the ticker is gone";
}

// The open check reads every bet and hands them to the first list load;
// whatever may have changed the table since must make that load read it.
struct FirstLoadCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    // Runs on the freshly opened database holding bets 1, 2 and 3.
    std::function<void(orvelDatabase&)> between;
    std::vector<int> loaded; // the first numbers the first load must show
};

// GoogleTest finds this by argument lookup, so it has to be in the namespace of the type; failures
// then show the case's name instead of raw bytes.
void PrintTo(const FirstLoadCase& c, std::ostream* os)
{
    *os << c.name;
}

// Built on TempFolderTest because the bets must already be in the file before the open being
// tested.
class FirstLoadAfterOpen : public TempFolderTest, public ::testing::WithParamInterface<FirstLoadCase> { };

TEST_P(FirstLoadAfterOpen, ShowsWhatIsStored)
{
    {
        orvelDatabase first;
        ASSERT_TRUE(first.open("Pelorin"));
        BetTable(first).append(
            std::vector<MarkRecord> { { 1, 2, 3, 4, 5, 6 }, { 2, 3, 4, 5, 6, 7 }, { 3, 4, 5, 6, 7, 8 } });
        first.commit();
    }
    orvelDatabase db;
    ASSERT_TRUE(db.open("Pelorin"));
    GetParam().between(db);
    const auto firsts = [](const std::vector<StoredBet>& bets) {
        std::vector<int> out;
        for (const StoredBet& b : bets)
            out.push_back(b.bet.m1);
        return out;
    };
    const std::vector<StoredBet> loaded = BetTable(db).loadAll();
    EXPECT_EQ(firsts(loaded), GetParam().loaded);
    // The first load may be served from what the open check read, so this second one is the
    // reference: both must agree in bets and in ids, since later removals go by id.
    const std::vector<StoredBet> again = BetTable(db).loadAll(); // read from the table
    EXPECT_EQ(firsts(again), GetParam().loaded);
    ASSERT_EQ(loaded.size(), again.size());
    for (std::size_t i = 0; i < loaded.size(); ++i)
        EXPECT_EQ(loaded[i].id, again[i].id) << "row " << i;
}

const FirstLoadCase kFirstLoads[] = {
    { "NothingInBetween", [](orvelDatabase&) {}, { 1, 2, 3 } },
    { "ABetAdded",
      [](orvelDatabase& db) {
          BetTable(db).append(std::vector<MarkRecord> { { 9, 10, 11, 12, 13, 14 } });
          db.commit();
      },
      { 1, 2, 3, 9 } },
    { "ARangeRemoved",
      [](orvelDatabase& db) {
          // A new table numbers its rows from 1, so ids 1 and 2 are the first two bets.
          BetTable(db).removeRange(1, 2);
          db.commit();
      },
      { 3 } },
    { "AnotherProgramChangedTheFileBetweenTwoOpens",
      [](orvelDatabase& db) {
          db.close();
          // Without the create flag a missing file is an error here and not a new empty database.
          SQLite::Database raw("Pelorin.mem", SQLite::OPEN_READWRITE);
          raw.exec("DELETE FROM MarkRecord WHERE id = 2");
          // The second open must replace what the first one had read; handing over the old list
          // would still show bet 2.
          ASSERT_TRUE(db.open("Pelorin"));
      },
      { 1, 3 } },
};

INSTANTIATE_TEST_SUITE_P(Cases, FirstLoadAfterOpen, ::testing::ValuesIn(kFirstLoads),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FileSystemRule, NetworkAndOpticalFileSystemsAreRefused)
{
    struct Case {
        // Wide enough to keep values such as 0xFF534D42 positive; in a signed 32-bit integer they
        // would turn negative and match nothing.
        std::int64_t type;
        bool refused;
        const char* what;
    };
    for (const Case& c :
         { Case { 0x6969, true, "NFS" }, Case { 0xFF534D42, true, "CIFS" }, Case { 0xFE534D42, true, "SMB2" },
           Case { 0x517B, true, "SMB" }, Case { 0x9660, true, "ISO 9660" }, Case { 0x15013346, true, "UDF" },
           Case { 0xEF53, false, "ext4" }, Case { 0x01021994, false, "tmpfs" },
           Case { 0x58465342, false, "XFS" }, Case { 0x9123683E, false, "Btrfs" } })
        EXPECT_EQ(orvelDatabase::isRefusedFileSystem(c.type), c.refused) << c.what;
}

TEST_F(TempFolderTest, OpenFailsOnARefusedFileSystemWithoutCreatingAFile)
{
    orvelDatabase db;
    // The probe reports the NFS number from the table above, so the refusal is tested without a
    // network mount.
    db.setFileSystemProbe([](const std::filesystem::path&) { return std::optional<std::int64_t>(0x6969); });
    EXPECT_FALSE(db.open("Pelorin"));
    EXPECT_FALSE(std::filesystem::exists("Pelorin.mem"));
    // A refused open must not fix the folder either.
    EXPECT_TRUE(db.databaseFolder().empty());
}

TEST_F(TempFolderTest, OpenFailsOnAFileThatIsNotADatabaseAndLeavesItAlone)
{
    {
        // The inner scope closes the stream, so all 4096 bytes are in the file before open looks
        // at it.
        std::ofstream junk("Pelorin.mem", std::ios::binary);
        junk << std::string(4096, 'x');
    }
    orvelDatabase db;
    EXPECT_FALSE(db.open("Pelorin"));
    EXPECT_EQ(std::filesystem::file_size("Pelorin.mem"), 4096u);
}

TEST_F(TempFolderTest, OpenRefusesAFileFromANewerProgram)
{
    {
        SQLite::Database raw("Pelorin.mem", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        // Leaves a valid database file, so the refusal comes from the content and not from a
        // damaged header.
        raw.exec("PRAGMA user_version = 99");
    }
    orvelDatabase db;
    EXPECT_FALSE(db.open("Pelorin"));
}

TEST_F(TempFolderTest, AKilledProcessLeavesEveryCommittedChangeAndNothingElse)
{
    // Forked before this test opens a database, because an SQLite connection must not be carried
    // across a fork.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child commits 100 bets, then dies without warning halfway
        // through writing 5,000 more.
        orvelDatabase db;
        // Leaves with _exit so the child runs none of the test program's cleanup; the parent's
        // message would show status 3.
        if (!db.open("Pelorin"))
            _exit(3);
        BetTable bets(db);
        const std::vector<MarkRecord> hundred(100, MarkRecord { 1, 2, 3, 4, 5, 6 });
        bets.append(hundred);
        db.commit();
        const std::vector<MarkRecord> more(5000, MarkRecord { 7, 8, 9, 10, 11, 12 });
        bets.append(more);
        // SIGKILL cannot be caught, so no destructor gets to roll back or close: the 5,000 bets
        // are left in an open transaction.
        raise(SIGKILL);
        _exit(4);
    }
    int status = 0;
    // Waits until the child is gone, so its locks are released before the file is opened again.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    orvelDatabase db;
    ASSERT_TRUE(db.open("Pelorin"));
    EXPECT_EQ(db.forRead().execAndGet("PRAGMA integrity_check").getString(), "ok");
    std::size_t count = 0;
    BetTable(db).scan([&](const MarkRecord& r) {
        ++count;
        // The committed bets start with 1 and the abandoned ones with 7, so a leftover row shows
        // by its value as well as in the count.
        EXPECT_EQ(r.m1, 1);
    });
    EXPECT_EQ(count, 100u);
}

TEST_F(StoreTest, StampFileTimeSetsTheLastWriteTimeToNow)
{
    const auto file = db.filePath();
    // Set back two days first; a file just created would look new even if stampFileTime did
    // nothing.
    std::filesystem::last_write_time(file,
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(48));
    db.stampFileTime();
    const auto age = std::filesystem::file_time_type::clock::now() - std::filesystem::last_write_time(file);
    EXPECT_LT(age, std::chrono::minutes(1));
}

} // namespace
