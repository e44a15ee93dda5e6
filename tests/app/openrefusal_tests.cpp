// SPDX-License-Identifier: GPL-3.0-or-later
// What open() refuses, and that a refused file is left exactly as it was.
#include "BetTable.h"
#include "DatabaseErrorText.h"
#include "LegacyStartup.h"
#include "TestSupport.h"
#include "orvelDatabase.h"

#include <SQLiteCpp/Database.h>

#include <QRegularExpression>

#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Builds database files of many kinds in a temporary folder, opens them through orvelDatabase, and
// checks that a refusal carries the right reason and changes nothing in the file. Each table entry
// plants its own file; the tests compare the bytes before and after, and some the folder's
// contents too. Further tests take away rights, plant links or folders at names the program
// writes, and check the lock. The lock belongs to a process as well as to an object, so questions
// about another copy or a crash are put to a forked child, which reports through its exit code or
// a pipe.
std::string readAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

std::vector<std::string> folderEntries()
{
    std::vector<std::string> names;
    // The iterator gives names in no fixed order, so they are sorted below; otherwise two equal
    // listings could compare as different.
    for (const auto& e : fs::directory_iterator("."))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A database as the program writes it, with `bets` bets.
void makeProgramFile(int bets)
{
    // Opens or creates the file: called again in the same folder it adds its bets to those already
    // there. It also leaves Pelorin.lock behind, which some callers remove.
    orvelDatabase db;
    ASSERT_TRUE(db.open("Pelorin"));
    const std::vector<MarkRecord> many(static_cast<std::size_t>(bets), MarkRecord { 1, 2, 3, 4, 5, 6 });
    BetTable(db).append(many);
    db.commit();
}

// The program's four tables without their CHECK and NOT NULL constraints,
// as another tool might have made them, so any value can be stored.
void makeLaxFile(const std::string& extraSql)
{
    // Made with SQLite directly, so no lock file appears and none of the program's own checks
    // stand in the way of the odd values.
    SQLite::Database raw("Pelorin.mem", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    raw.exec(
        "CREATE TABLE Config (id INTEGER PRIMARY KEY, no INTEGER, resultDate INTEGER, g6 INTEGER,"
        " g55 INTEGER, g5 INTEGER, g45 INTEGER, g4 INTEGER, g35 INTEGER, g3 INTEGER);"
        "CREATE TABLE MarkRecord (id INTEGER PRIMARY KEY, m1 INTEGER, m2 INTEGER, m3 INTEGER, m4 INTEGER,"
        " m5 INTEGER, m6 INTEGER);"
        "CREATE TABLE Award (id INTEGER PRIMARY KEY, no INTEGER, m1 INTEGER, m2 INTEGER, m3 INTEGER,"
        " m4 INTEGER, m5 INTEGER, m6 INTEGER, special INTEGER);"
        "CREATE TABLE BackupRecord (id INTEGER PRIMARY KEY, lastBackupDate INTEGER, everytime INTEGER,"
        " everyday INTEGER, lastBackup INTEGER, totalBackup INTEGER, path TEXT, path2 TEXT,"
        " backupPath INTEGER, backupPath2 INTEGER);"
        "PRAGMA user_version = 1;"
        "INSERT INTO Config VALUES (1, 5, 0, 0, 0, 0, 0, 0, 0, 0);"
        "INSERT INTO MarkRecord VALUES (1, 1, 2, 3, 4, 5, 6);"
        "INSERT INTO MarkRecord VALUES (2, 7, 8, 9, 10, 11, 12);"
        "INSERT INTO Award VALUES (1, 100, 1, 2, 3, 4, 5, 6, 7);"
        "INSERT INTO BackupRecord VALUES (1, -1, 0, 1, 0, 3, '', '', 0, 0);");
    // Runs last, when the tables and their sample rows exist, so a case can change, drop or add to
    // them. An empty string leaves the good sample file.
    raw.exec(extraSql);
}

void overwrite(const fs::path& file, std::uintmax_t offset, std::size_t length)
{
    // Opened for reading and writing together, so the file keeps its length and the bytes around
    // the damaged stretch stay as they were.
    std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(static_cast<std::streamoff>(offset));
    f << std::string(length, '\xA5');
}

// One file that open() must refuse. `make` plants it in the current folder, and the rest is what
// openFailure() must then say.
struct RefusalCase {
    const char* name;
    std::function<void()> make;
    OpenFailureKind kind;
    // For bad values: where the value is and how it reads.
    const char* table = "";
    // Stays 0, with the texts empty, when the failure is not about a single value; the test
    // compares these fields in every case.
    std::int64_t rowId = 0;
    const char* column = "";
    // Written the way SQL would write it, so the kind of value can be seen: 'abc' for a text,
    // X'05' for a blob, NULL for a missing one.
    const char* value = "";
};

// GoogleTest finds this overload by the type of its argument and shows the name of the case where
// it would otherwise print raw bytes.
void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class OpenRefusal : public TempFolderTest, public ::testing::WithParamInterface<RefusalCase> { };

TEST_P(OpenRefusal, IsReportedWithItsReasonAndLeavesTheFileAsItWas)
{
    const RefusalCase& c = GetParam();
    c.make();
    // Taken after make() and before open(), so whatever open() does to the file shows in the
    // comparison.
    const std::string before = readAll("Pelorin.mem");
    const auto entriesBefore = folderEntries();

    orvelDatabase db;
    EXPECT_FALSE(db.open("Pelorin"));
    const OpenFailure& f = db.openFailure();
    EXPECT_EQ(f.kind, c.kind) << f.detail;
    EXPECT_EQ(f.table, c.table);
    EXPECT_EQ(f.rowId, c.rowId);
    EXPECT_EQ(f.column, c.column);
    EXPECT_EQ(f.value, c.value);
    EXPECT_FALSE(db.isOpen());

    // Compared with == inside EXPECT_TRUE, so a difference does not print a whole binary database
    // into the log.
    EXPECT_TRUE(readAll("Pelorin.mem") == before) << "the refused file was changed";
    auto entriesAfter = folderEntries();
    auto entriesBeforeNoLock = entriesBefore;
    // The lock file is left out on both sides: open() may create it, and a file made by the
    // program itself already has one beside it.
    std::erase(entriesAfter, "Pelorin.lock");
    std::erase(entriesBeforeNoLock, "Pelorin.lock");
    EXPECT_EQ(entriesAfter, entriesBeforeNoLock) << "no journal or other file is left beside it";
}

const RefusalCase kRefusals[] = {
    { "DamagedPage2Of5000Bets",
      [] {
          makeProgramFile(5000);
          // Writes over bytes 4096 to 8191: the second page of a file with 4096-byte pages. The
          // first page with the header and the schema stays good, so the damage has to be found by
          // a deeper look.
          overwrite("Pelorin.mem", 4096, 4096);
      },
      OpenFailureKind::Damaged },
    { "DamagedLeafPage",
      [] {
          makeProgramFile(5000);
          // Starts at byte 82020, which is 100 bytes into page 21, and covers 300 bytes; the
          // beginning of that page stays readable.
          overwrite("Pelorin.mem", 4096 * 20 + 100, 300);
      },
      OpenFailureKind::Damaged },
    { "BrokenIndex",
      [] {
          // An index and 3000 more draws. The draws themselves stay intact, so reading the tables
          // would find nothing wrong; the index has to be checked as well.
          makeLaxFile("CREATE INDEX byNo ON Award(no);"
                      "WITH RECURSIVE n(v) AS (SELECT 1 UNION ALL SELECT v + 1 FROM n WHERE v < 3000)"
                      " INSERT INTO Award SELECT NULL, v, 1, 2, 3, 4, 5, 6, 7 FROM n;");
          // The index's b-tree is the last thing written: its pages are at the end.
          overwrite("Pelorin.mem", fs::file_size("Pelorin.mem") - 4096 + 8, 200);
      },
      OpenFailureKind::Damaged },
    { "BrokenIndexAndABadBet",
      [] {
          // The value check finds the bet first; the damage is still what is told.
          makeLaxFile("CREATE INDEX byNo ON Award(no);"
                      "WITH RECURSIVE n(v) AS (SELECT 1 UNION ALL SELECT v + 1 FROM n WHERE v < 3000)"
                      " INSERT INTO Award SELECT NULL, v, 1, 2, 3, 4, 5, 6, 7 FROM n;"
                      "UPDATE MarkRecord SET m1 = 999 WHERE id = 1;");
          // Damages the same 200 bytes near the end as the case before. The bet's 999 would by
          // itself be a BadValue, so this case fixes which of the two findings wins.
          overwrite("Pelorin.mem", fs::file_size("Pelorin.mem") - 4096 + 8, 200);
      },
      OpenFailureKind::Damaged },
    { "NotADatabase", [] { std::ofstream("Pelorin.mem", std::ios::binary) << std::string(8192, 'Z'); },
      OpenFailureKind::Damaged },
    { "TruncatedHeader", [] { std::ofstream("Pelorin.mem", std::ios::binary) << "SQLite format 3"; },
      OpenFailureKind::Damaged },
    { "AnotherProgramsTables",
      [] {
          SQLite::Database raw("Pelorin.mem", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
          // A sound SQLite file whose one table is not among the program's. It must be called
          // foreign, not damaged.
          raw.exec("CREATE TABLE invoices (id INTEGER PRIMARY KEY, amount REAL); INSERT INTO invoices VALUES "
                   "(1, 2.5)");
      },
      OpenFailureKind::Foreign },
    { "MissingColumn",
      [] {
          // Takes the table apart and rebuilds it without m6, with its rows carried over through
          // t. Dropping t again leaves the missing column as the sole difference.
          makeLaxFile(
              "CREATE TABLE t AS SELECT id, m1, m2, m3, m4, m5 FROM MarkRecord; DROP TABLE MarkRecord;"
              "CREATE TABLE MarkRecord (id INTEGER PRIMARY KEY, m1 INTEGER, m2 INTEGER, m3 INTEGER,"
              " m4 INTEGER, m5 INTEGER); INSERT INTO MarkRecord SELECT * FROM t; DROP TABLE t;");
      },
      OpenFailureKind::Foreign },
    { "WrongColumnType",
      [] {
          // The names of the columns are right and the table is empty, so the declared type of m1
          // is what must give the file away.
          makeLaxFile(
              "DROP TABLE MarkRecord; CREATE TABLE MarkRecord (id INTEGER PRIMARY KEY, m1 TEXT, m2 INTEGER,"
              " m3 INTEGER, m4 INTEGER, m5 INTEGER, m6 INTEGER);");
      },
      OpenFailureKind::Foreign },
    { "MissingTable", [] { makeLaxFile("DROP TABLE Award;"); }, OpenFailureKind::Foreign },
    { "ExtraTable", [] { makeLaxFile("CREATE TABLE notes (x);"); }, OpenFailureKind::Foreign },
    { "Trigger",
      [] { makeLaxFile("CREATE TRIGGER t AFTER INSERT ON MarkRecord BEGIN DELETE FROM Award; END;"); },
      OpenFailureKind::Foreign },
    { "WriteAheadLog", [] { makeLaxFile("PRAGMA journal_mode = WAL;"); }, OpenFailureKind::Foreign },
    { "NewerVersion",
      [] { makeLaxFile("PRAGMA user_version = " + std::to_string(orvelDatabase::kSchemaVersion + 1) + ";"); },
      OpenFailureKind::Newer },
    // Read as the first version, it would be migrated on a guess.
    { "NegativeVersionStamp", [] { makeLaxFile("PRAGMA user_version = -1;"); },
      OpenFailureKind::BadVersionStamp, "", 0, "", "-1" },
    // As `sqlite3 .dump` and a reload leave it.
    { "LostVersionStamp",
      [] {
          // Good tables holding bets, with the stamp set back to 0. A file without tables is
          // accepted with the same 0, as SqliteFileWithNoTables shows, so the stamp alone does not
          // decide.
          makeProgramFile(3);
          SQLite::Database("Pelorin.mem", SQLite::OPEN_READWRITE).exec("PRAGMA user_version = 0");
      },
      OpenFailureKind::BadVersionStamp, "", 0, "", "0" },
    { "BetNumberTooBig", [] { makeLaxFile("UPDATE MarkRecord SET m3 = 300 WHERE id = 2;"); },
      OpenFailureKind::BadValue, "MarkRecord", 2, "m3", "300" },
    { "BadBetLastOf200000",
      [] {
          // Fills ids 3 to 200000 behind the two sample bets and spoils the very last one, so a
          // check that stops early or samples the rows would miss it. 128 is one more than a
          // signed 8-bit number holds, as -129 below is one less.
          makeLaxFile("WITH RECURSIVE n(v) AS (SELECT 3 UNION ALL SELECT v + 1 FROM n WHERE v < 200000)"
                      " INSERT INTO MarkRecord SELECT v, 1, 2, 3, 4, 5, 6 FROM n;"
                      "UPDATE MarkRecord SET m6 = 128 WHERE id = 200000;");
      },
      OpenFailureKind::BadValue, "MarkRecord", 200000, "m6", "128" },
    { "BetNumberTooSmall", [] { makeLaxFile("UPDATE MarkRecord SET m6 = -129 WHERE id = 1;"); },
      OpenFailureKind::BadValue, "MarkRecord", 1, "m6", "-129" },
    { "BetNumberPast32Bits", [] { makeLaxFile("UPDATE MarkRecord SET m1 = 4294967297 WHERE id = 2;"); },
      OpenFailureKind::BadValue, "MarkRecord", 2, "m1", "4294967297" },
    { "BetNumberText", [] { makeLaxFile("UPDATE MarkRecord SET m2 = 'abc' WHERE id = 1;"); },
      OpenFailureKind::BadValue, "MarkRecord", 1, "m2", "'abc'" },
    { "BetNumberBlob", [] { makeLaxFile("UPDATE MarkRecord SET m4 = X'05' WHERE id = 2;"); },
      OpenFailureKind::BadValue, "MarkRecord", 2, "m4", "X'05'" },
    { "BetNumberNull", [] { makeLaxFile("UPDATE MarkRecord SET m5 = NULL WHERE id = 2;"); },
      OpenFailureKind::BadValue, "MarkRecord", 2, "m5", "NULL" },
    { "BetNumberReal", [] { makeLaxFile("UPDATE MarkRecord SET m1 = 1.5 WHERE id = 1;"); },
      OpenFailureKind::BadValue, "MarkRecord", 1, "m1", "1.5" },
    { "DividendPast32Bits", [] { makeLaxFile("UPDATE Config SET g55 = 2147483648;"); },
      OpenFailureKind::BadValue, "Config", 1, "g55", "2147483648" },
    { "DrawDatePastYear9999", [] { makeLaxFile("UPDATE Config SET resultDate = 253402300800;"); },
      OpenFailureKind::BadValue, "Config", 1, "resultDate", "253402300800" },
    { "PastDrawNumberPast16Bits", [] { makeLaxFile("UPDATE Award SET no = 40000;"); },
      OpenFailureKind::BadValue, "Award", 1, "no", "40000" },
    { "BackupFlagNotABoolean", [] { makeLaxFile("UPDATE BackupRecord SET everyday = 2;"); },
      OpenFailureKind::BadValue, "BackupRecord", 1, "everyday", "2" },
    { "BackupPathNotText", [] { makeLaxFile("UPDATE BackupRecord SET path2 = X'07';"); },
      OpenFailureKind::BadValue, "BackupRecord", 1, "path2", "X'07'" },
};

// Names each test after its case, such as Files/OpenRefusal, then the test's name and
// /BrokenIndex. GoogleTest takes letters, digits and underscores here, and each name must occur
// once.
INSTANTIATE_TEST_SUITE_P(Files, OpenRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// What is still made into a new database, and what opens as it is.
class OpenAccepted : public TempFolderTest,
                     public ::testing::WithParamInterface<std::pair<const char*, std::function<void()>>> { };

TEST_P(OpenAccepted, OpensAndHoldsTheProgramsTables)
{
    // Plants the file named by the first half of the pair; NoFile plants nothing and leaves the
    // creating to open().
    GetParam().second();
    orvelDatabase db;
    ASSERT_TRUE(db.open("Pelorin")) << db.openFailure().detail;
    // Whatever the file was before, it must carry the current stamp once open. The lax file starts
    // with stamp 1, so its stamp has to be brought up to date on the way.
    EXPECT_EQ(db.forRead().execAndGet("PRAGMA user_version").getInt(), orvelDatabase::kSchemaVersion);
    // Loading works just when the table of bets is there and readable, also in the files that
    // started without tables.
    EXPECT_NO_THROW(BetTable(db).loadAll());
}

INSTANTIATE_TEST_SUITE_P(
    Files, OpenAccepted,
    ::testing::Values(
        std::make_pair("NoFile", std::function<void()>([] {})),
        std::make_pair("EmptyFile", std::function<void()>([] { std::ofstream("Pelorin.mem"); })),
        std::make_pair("SqliteFileWithNoTables", std::function<void()>([] {
                           SQLite::Database raw("Pelorin.mem", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
                           // Opening alone would leave a file of no bytes; VACUUM makes SQLite
                           // write a proper one that has a header but no tables.
                           raw.exec("PRAGMA user_version = 0; VACUUM");
                       })),
        std::make_pair("LaxTablesWithGoodValues", std::function<void()>([] { makeLaxFile(""); })),
        std::make_pair("ProgramFile", std::function<void()>([] { makeProgramFile(10); }))),
    [](const auto& info) { return std::string(info.param.first); });

// Runs `body` in a child process as the unprivileged user "nobody" (or as
// ourselves when we are not root) and returns its exit code.
int runAsUserWithoutRights(const std::function<int()>& body)
{
    // A child process is used because rights once given up cannot be taken back: the test itself
    // has to stay able to clean up.
    const pid_t child = fork();
    if (child == 0) {
        // The group has to go first, since after setuid() the process may no longer change it. 99
        // reports that the switch itself failed, so it must not be a value that `body` returns.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(99);
        // Leaves without unwinding: the child must not run the fixture's cleanup or the test
        // runner's exit code on things the parent still uses.
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    // 100 stands for a child ended by a signal, so a crash does not pass for a refusal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

// Opens the database and gives the kind of failure as a number that fits an exit code. A
// successful open gives None.
int openKind()
{
    orvelDatabase db;
    db.open("Pelorin");
    return static_cast<int>(db.openFailure().kind);
}

TEST_F(TempFolderTest, AFolderTheUserMayNotWriteIsRefused)
{
    makeProgramFile(3);
    // Removed so that the child finds no lock file ready for it and would have to create one in a
    // folder it may not write to.
    fs::remove("Pelorin.lock");
    const std::string before = readAll("Pelorin.mem");
    // Owner everything, the others read and enter: enough to keep "nobody" from writing when the
    // test runs as root.
    fs::permissions(".",
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
                        | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions("Pelorin.mem",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read
                        | fs::perms::others_read);
    // When not root, the child runs as the owner of the folder, so the owner's own right to write
    // has to go as well.
    if (geteuid() != 0)
        fs::permissions(".", fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_EQ(runAsUserWithoutRights(openKind), static_cast<int>(OpenFailureKind::ReadOnly));
    // Given back at once, because the folder has to be emptied when the test is over.
    fs::permissions(".", fs::perms::owner_all, fs::perm_options::add);
    EXPECT_TRUE(readAll("Pelorin.mem") == before);
}

TEST_F(TempFolderTest, AFileTheUserMayNotWriteIsRefused)
{
    makeProgramFile(3);
    const std::string before = readAll("Pelorin.mem");
    // The folder and the lock file may be written by anyone; the database not.
    fs::permissions(".", fs::perms::all);
    fs::permissions("Pelorin.lock", fs::perms::all);
    fs::permissions("Pelorin.mem", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(runAsUserWithoutRights(openKind), static_cast<int>(OpenFailureKind::ReadOnly));
    EXPECT_TRUE(readAll("Pelorin.mem") == before);
    // The refusal must come before SQLite starts a journal.
    EXPECT_FALSE(fs::exists("Pelorin.mem-journal"));
}

// Something other than a plain file at the lock file's name is named as
// what it is, with the lock file's path; the database is left as it was and
// nothing is written through a link.
TEST_F(TempFolderTest, ALockFileThatIsNoPlainFileIsNamed)
{
    // Lies beside the test's folder and takes its name from it, so it is out of reach of what
    // happens inside the folder and has to be removed by the test itself.
    const fs::path outside = folder().parent_path() / (folder().filename().string() + "-outside");
    const struct {
        const char* name;
        std::function<void()> plant;
        const char* words;
    } cases[] = {
        { "folder", [] { fs::create_directory("Pelorin.lock"); }, "是資料夾" },
        { "link",
          [&] {
              // Known contents, so a write that goes through the link can be seen at the end.
              std::ofstream(outside) << "theirs";
              fs::create_symlink(outside, "Pelorin.lock");
          },
          "是符號連結" },
        { "fifo", [] { ASSERT_EQ(::mkfifo("Pelorin.lock", 0644), 0); }, "不是一般檔案" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The database stays from round to round, so it holds 3, then 6, then 9 bets. That is why
        // its bytes are read anew in each round.
        makeProgramFile(3);
        // Clears the name for the planted thing, since making the file has left a plain lock file
        // there.
        fs::remove("Pelorin.lock");
        const std::string before = readAll("Pelorin.mem");
        c.plant();
        {
            orvelDatabase db;
            EXPECT_FALSE(db.open("Pelorin"));
            EXPECT_EQ(db.openFailure().kind, OpenFailureKind::LockUnusable);
            const QString text = openFailureText(db.openFailure());
            // The whole path must be in the text, so the user can find what is in the way.
            EXPECT_TRUE(text.contains(QString::fromStdString((folder() / "Pelorin.lock").string())))
                << text.toStdString();
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.words))) << text.toStdString();
        }
        EXPECT_TRUE(readAll("Pelorin.mem") == before);
        // Works for a folder, a link and a fifo alike; of a link it removes the link and not the
        // file it points to.
        fs::remove_all("Pelorin.lock");
    }
    EXPECT_EQ(readAll(outside), "theirs");
    fs::remove(outside);
}

// A link or a folder at a name the program writes beside the database is
// refused at the start, naming it in Chinese: the journal (every change
// would fail later, or be written through the link), the temporary names of
// a migration and of a conversion, and a database that is itself a link
// when it is to be migrated. Nothing is written through a link.
TEST_F(TempFolderTest, ALinkOrFolderAtANameTheProgramWritesIsNamedInChinese)
{
    const fs::path outside = folder().parent_path() / (folder().filename().string() + "-outside");
    // Writes the file outside anew and puts a link to it at the given name, so a later check for
    // "theirs" tells whether something was written through it.
    const auto linkOutside = [&](const fs::path& at) {
        std::ofstream(outside) << "theirs";
        fs::create_symlink(outside, at);
    };
    const struct {
        const char* name;
        std::function<void()> make;
        // The name that the notice must point to, as a path inside the test's folder, followed by
        // the words for what stands there.
        const char* planted;
        const char* words;
    } cases[] = {
        { "journal link",
          [&] {
              makeProgramFile(3);
              linkOutside("Pelorin.mem-journal");
          },
          "Pelorin.mem-journal", "是符號連結" },
        { "journal folder",
          [] {
              makeProgramFile(3);
              fs::create_directory("Pelorin.mem-journal");
          },
          "Pelorin.mem-journal", "是資料夾" },
        { "journal of a new database", [&] { linkOutside("Pelorin.mem-journal"); }, "Pelorin.mem-journal",
          "是符號連結" },
        { "migration's temporary copy",
          [&] {
              // A database of the first version has to be migrated, and migrating goes through the
              // temporary name that is taken by the link here.
              fs::copy_file(versionOneFixture(), "Pelorin.mem");
              linkOutside("Pelorin.mem.v1.partial");
          },
          "Pelorin.mem.v1.partial", "是符號連結" },
        { "database to migrate is a link",
          [] {
              // The real file has another name and Pelorin.mem merely points to it. The file is
              // sound; it is the link that must be refused.
              fs::copy_file(versionOneFixture(), "real.mem");
              fs::create_symlink(fs::absolute("real.mem"), "Pelorin.mem");
          },
          "Pelorin.mem", "是符號連結" },
        { "conversion's temporary file",
          [&] {
              // A file in the older format, which the pre-open step below converts. The conversion
              // writes to the name that is taken.
              fs::copy_file(fs::path(PELORIN_LEGACY_DATA) / "fastdb375_b_basic.mem", "Pelorin.mem");
              linkOutside("Pelorin.mem.converting");
          },
          "Pelorin.mem.converting", "是符號連結" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        // With a new database there is no file yet and readAll() gives an empty string; the
        // comparison after the attempt then asks that no contents have appeared.
        const std::string before = readAll("Pelorin.mem");
        {
            orvelDatabase db;
            LegacyStartup legacy;
            // Conversion is hooked in as a step before opening, so open() goes through conversion,
            // migration and checks as one call and reports a failure of each in the same way.
            db.setPreOpenStep([&legacy](const fs::path& file) { return legacy.convertIfNeeded(file); });
            EXPECT_FALSE(db.open("Pelorin"));
            const QString path = QString::fromStdString((folder() / c.planted).string());
            QString text = openFailureText(db.openFailure());
            EXPECT_TRUE(text.contains(path + QStringLiteral(" ") + QString::fromUtf8(c.words)))
                << text.toStdString();
            // The path is taken out first because folder names may contain Latin words. Then two
            // Latin words with a blank between them count as English left in the notice; a single
            // name does not.
            text.remove(path);
            EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[A-Za-z]+ [A-Za-z]+"))))
                << "English in the notice: " << text.toStdString();
        }
        EXPECT_TRUE(readAll("Pelorin.mem") == before);
        if (fs::exists(outside)) {
            EXPECT_EQ(readAll(outside), "theirs");
        }
        // Empties the folder, so the next case does not find this one's database, lock or link.
        for (const auto& e : fs::directory_iterator("."))
            fs::remove_all(e.path());
        // Removing a file that is not there is no error, so this also fits the cases that make no
        // link.
        fs::remove(outside);
    }
}

TEST_F(TempFolderTest, ASecondCopyIsRefusedAndTheFirstWorksOn)
{
    orvelDatabase first;
    ASSERT_TRUE(first.open("Pelorin"));
    BetTable(first).append(std::vector<MarkRecord> { { 1, 2, 3, 4, 5, 6 } });
    first.commit();

    orvelDatabase second;
    // Two objects in one process are enough for this refusal, as long as the first one has the
    // database open.
    EXPECT_FALSE(second.open("Pelorin"));
    EXPECT_EQ(second.openFailure().kind, OpenFailureKind::InUse);

    // The refused attempt must not have cost the first copy its lock or its connection, so it goes
    // on writing.
    BetTable(first).append(std::vector<MarkRecord> { { 7, 8, 9, 10, 11, 12 } });
    EXPECT_NO_THROW(first.commit());
    EXPECT_EQ(storedBets().size(), 2u);

    first.close();
    EXPECT_TRUE(second.open("Pelorin")) << "the lock goes with the first copy";
}

// The lock stays with the object whatever happens to the file: a refused
// damaged file is what the rescue then replaces, and a closed one what a
// restore replaces; a second copy must not open either meanwhile.
TEST_F(TempFolderTest, TheLockOutlivesARefusalAndAClose)
{
    makeProgramFile(3);
    // Kept so that the sound file can be put back after the damaged one has been refused.
    const std::string good = readAll("Pelorin.mem");
    std::ofstream("Pelorin.mem", std::ios::binary | std::ios::trunc) << std::string(8192, 'Q');
    auto anotherCopy = [] {
        // Asks from another process, because within this one an object that is not open does not
        // keep the next from opening, as shown further down.
        const pid_t child = fork();
        if (child == 0)
            _exit(openKind());
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
    };
    // Held in an optional so that the test can destroy the object at a chosen moment and ask again
    // after that.
    std::optional<orvelDatabase> db(std::in_place);
    ASSERT_FALSE(db->open("Pelorin"));
    ASSERT_EQ(db->openFailure().kind, OpenFailureKind::Damaged);
    EXPECT_EQ(anotherCopy(), static_cast<int>(OpenFailureKind::InUse)) << "after a refusal";

    // Replaces the file while the object keeps the lock, the way a rescue would, and the same
    // object can then open it.
    std::ofstream("Pelorin.mem", std::ios::binary | std::ios::trunc) << good;
    ASSERT_TRUE(db->open("Pelorin")) << db->openFailure().detail;
    db->close();
    EXPECT_EQ(anotherCopy(), static_cast<int>(OpenFailureKind::InUse)) << "after a close";
    {
        orvelDatabase sameProcess;
        EXPECT_TRUE(sameProcess.open("Pelorin")) << "the closed object lets this process's next one in";
    }
    // Destroyed, the object lets go.
    db.reset();
    EXPECT_EQ(anotherCopy(), static_cast<int>(OpenFailureKind::None));
}

TEST_F(TempFolderTest, ALockLeftByAKilledCopyDoesNotLockTheUserOut)
{
    // Through this pipe the child says that it has the database open. Without it the parent might
    // try first and get the lock itself.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        orvelDatabase db;
        // Sends y or n, so a child that failed to open is told apart from one that holds the lock.
        const char ok = db.open("Pelorin") ? 'y' : 'n';
        (void)!write(ready[1], &ok, 1);
        pause(); // until killed
        _exit(0);
    }
    char ok = 0;
    // Waits here until the child has reported.
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');
    {
        orvelDatabase whileAlive;
        EXPECT_FALSE(whileAlive.open("Pelorin"));
        EXPECT_EQ(whileAlive.openFailure().kind, OpenFailureKind::InUse);
    }
    // SIGKILL gives the child no chance to run a destructor or tidy up, as with a crash or a
    // forced end.
    kill(child, SIGKILL);
    int status = 0;
    // The child must be gone for certain before the next open; otherwise it could still hold the
    // lock.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(fs::exists("Pelorin.lock")) << "the lock file stays behind";
    orvelDatabase after;
    EXPECT_TRUE(after.open("Pelorin")) << after.openFailure().detail;
    close(ready[0]);
    close(ready[1]);
}

TEST_F(TempFolderTest, AJournalLeftByACrashIsRolledBackBeforeTheFileIsChecked)
{
    makeProgramFile(20000);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Another writer dies in the middle of a transaction big enough to
        // have written into the file: a journal is left to roll back.
        SQLite::Database raw("Pelorin.mem", SQLite::OPEN_READWRITE);
        // A cache of 2 pages forces changed pages out to the file long before the transaction
        // ends, and the journal keeps their old contents. BEGIN has no COMMIT, so the file is left
        // half changed.
        raw.exec("PRAGMA cache_size = 2; BEGIN; UPDATE MarkRecord SET m1 = 7; DELETE FROM MarkRecord WHERE "
                 "id > 100");
        // Leaves without closing the connection, which would have rolled the transaction back and
        // removed the journal.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(fs::exists("Pelorin.mem-journal"));

    orvelDatabase db;
    ASSERT_TRUE(db.open("Pelorin")) << db.openFailure().detail;
    const std::vector<StoredBet> bets = BetTable(db).loadAll();
    // All 20000 bets are back, though those with an id above 100 had been deleted, and m1 is 1
    // again and not 7.
    ASSERT_EQ(bets.size(), 20000u);
    EXPECT_EQ(bets.front().bet.m1, 1);
    EXPECT_EQ(bets.back().bet.m1, 1);
    // The journal has been used up, so it cannot be applied a second time.
    EXPECT_FALSE(fs::exists("Pelorin.mem-journal"));
}

TEST_F(TempFolderTest, APreOpenStepRunsUnderTheLockBeforeTheChecks)
{
    orvelDatabase db;
    bool lockedDuringStep = false;
    db.setPreOpenStep([&](const fs::path& file) -> std::optional<OpenFailure> {
        // A second object tries to open from within the step and must be told InUse: the lock is
        // taken before the step runs, so no other copy can come between a conversion and the
        // opening.
        orvelDatabase other;
        lockedDuringStep = !other.open("Pelorin") && other.openFailure().kind == OpenFailureKind::InUse;
        // A converted file appears at the path before the checks run.
        std::ofstream(file, std::ios::binary) << std::string(4096, 'Q');
        // No failure returned means that open() goes on with its checks.
        return std::nullopt;
    });
    EXPECT_FALSE(db.open("Pelorin"));
    EXPECT_TRUE(lockedDuringStep);
    EXPECT_EQ(db.openFailure().kind, OpenFailureKind::Damaged) << "the checks saw what the step left";

    orvelDatabase refusing;
    // Removed so that the check at the end can tell whether a refusing step lets a file be
    // created.
    fs::remove("Pelorin.mem");
    refusing.setPreOpenStep([](const fs::path&) {
        // A failure returned by the step must come out of openFailure() with its own kind, and
        // open() must go no further.
        OpenFailure f;
        f.kind = OpenFailureKind::PreOpenStep;
        f.detail = "cannot convert";
        return std::optional<OpenFailure>(f);
    });
    // The first object still exists after its refusal and yet does not stop this one: the answer
    // is PreOpenStep, not InUse.
    EXPECT_FALSE(refusing.open("Pelorin"));
    EXPECT_EQ(refusing.openFailure().kind, OpenFailureKind::PreOpenStep);
    EXPECT_FALSE(fs::exists("Pelorin.mem"));
}

// A bad stored dividend is named by its class as the check window labels
// it, whichever of the seven columns holds it.
TEST(OpenRefusalWords, SayWhatIsWrongWithAVersionStamp)
{
    // Built by hand, without a file, since just the wording is tested here.
    OpenFailure lost;
    lost.kind = OpenFailureKind::BadVersionStamp;
    lost.value = "0";
    lost.version = kCurrentSchemaVersion;
    const QString lostText = openFailureText(lost);
    EXPECT_TRUE(lostText.contains(QStringLiteral("版本標記已遺失"))) << lostText.toStdString();
    EXPECT_TRUE(lostText.contains(QStringLiteral("第 %1 版").arg(kCurrentSchemaVersion)))
        << lostText.toStdString();
    // The notice must give the statement that restores the stamp, with the current version number
    // filled in.
    EXPECT_TRUE(lostText.contains(QStringLiteral("PRAGMA user_version=%1;").arg(kCurrentSchemaVersion)));
    // A lost stamp must not be described as another program's database, which would send the user
    // looking for a different file.
    EXPECT_FALSE(lostText.contains(QStringLiteral("不是 Pelorin 的資料庫")));

    // Has another text than the lost stamp: -1 is not a stamp that the program writes, and the
    // notice quotes it.
    OpenFailure negative;
    negative.kind = OpenFailureKind::BadVersionStamp;
    negative.value = "-1";
    EXPECT_TRUE(
        openFailureText(negative).contains(QStringLiteral("版本標記 -1 不是任何版本的 Pelorin 寫入的")));
}

TEST(OpenRefusalWords, NameADividendColumnByItsClass)
{
    const std::pair<const char*, const char*> columns[] = {
        { "g6", "6個字" }, { "g55", "5.5個字" }, { "g5", "5個字" }, { "g45", "4.5個字" },
        { "g4", "4個字" }, { "g35", "3.5個字" }, { "g3", "3個字" },
    };
    // Just the column changes from round to round, so each label is checked in the same sentence:
    // g55 has to read 5.5個字, g5 5個字.
    for (const auto& [column, label] : columns) {
        OpenFailure f;
        f.kind = OpenFailureKind::BadValue;
        f.table = "Award";
        f.rowId = 4;
        f.column = column;
        f.value = "-5";
        EXPECT_EQ(
            openFailureReason(f),
            QStringLiteral("資料表 「過往中獎號碼」 第 4 筆的 %1的每注派彩 值 -5 不是程式能正確顯示的數值.")
                .arg(QString::fromUtf8(label)))
            << column;
    }
}

} // namespace
