// SPDX-License-Identifier: GPL-3.0-or-later
// The backup archive module and the database backup/restore below the
// windows: archives as ZIP files, volumes, verification before replacing.
#include "ArchiveReader.h"
#include "ArchiveWriter.h"
#include "DatabaseBackup.h"
#include "SmallDisk.h"
#include "TestSupport.h"
#include "orvelCursor.h"
#include "orvelDatabase.h"

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include <archive.h>
#include <archive_entry.h>

#include <zlib.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <random>

#include <sys/resource.h>

namespace fs = std::filesystem;

namespace {

// Checks that archives are ordinary ZIP files cut into volumes, and that a failed write or restore
// leaves existing files as they were. Small helpers read and write raw bytes and use libarchive
// directly, so the program's writer is judged by an independent reader and its reader is fed
// archives made elsewhere. The database tests keep the live database in a folder of its own, back
// it up, restore it and compare rows or bytes. Further tests hand-build archives that lie about
// their size and put limits on file size, disk size or reported free space. Relative names depend
// on the current folder, which the fixture sets.
std::string readBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// Replaces whatever the file held, which is how tests plant earlier archives and damaged
// databases.
void writeBytes(const fs::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Bytes that deflate poorly, so small volume limits give several volumes.
std::string noise(std::size_t size, unsigned seed = 7)
{
    // A fixed seed gives the same bytes on every run, so the volume counts expected by the tests
    // stay the same.
    std::mt19937 rng(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(rng() & 0xff);
    return bytes;
}

// An entry's name and its unpacked content, used both for what was read and for what is to be
// written.
struct ZipEntry {
    std::string name;
    std::string data;
};

// Reads an archive the way ordinary unzip tools do: through the central
// directory at its end.
std::vector<ZipEntry> readWithCentralDirectory(const fs::path& file, std::string* comment = nullptr)
{
    std::vector<ZipEntry> entries;
    archive* a = archive_read_new();
    // The seekable variant starts from the central directory, so a wrong or absent directory shows
    // up here even if the entry data is good.
    archive_read_support_format_zip_seekable(a);
    EXPECT_EQ(archive_read_open_filename(a, file.c_str(), 10240), ARCHIVE_OK) << archive_error_string(a);
    archive_entry* entry = nullptr;
    while (archive_read_next_header(a, &entry) == ARCHIVE_OK) {
        ZipEntry e { archive_entry_pathname(entry), {} };
        char buffer[65536];
        la_ssize_t got;
        // Zero means the end of the entry and a negative value an error, so the check after the
        // loop tells a complete entry from a broken one.
        while ((got = archive_read_data(a, buffer, sizeof buffer)) > 0)
            e.data.append(buffer, static_cast<std::size_t>(got));
        EXPECT_EQ(got, 0) << archive_error_string(a);
        entries.push_back(std::move(e));
    }
    archive_read_free(a);
    if (comment) {
        const std::string bytes = readBytes(file);
        // The end record is searched from the back, with the length given as 4. Its fixed part is
        // 22 bytes long and the archive comment follows directly, so the comment starts at the
        // signature's offset plus 22.
        const std::size_t at = bytes.rfind(std::string("PK\x05\x06", 4));
        *comment = at == std::string::npos ? std::string() : bytes.substr(at + 22);
    }
    return entries;
}

// A ZIP file made with libarchive directly, for archives this program
// would never write.
void writeForeignZip(const fs::path& file, const std::vector<ZipEntry>& entries)
{
    archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    // On failure this leaves only the helper, not the calling test.
    ASSERT_EQ(archive_write_open_filename(a, file.c_str()), ARCHIVE_OK);
    for (const ZipEntry& e : entries) {
        archive_entry* entry = archive_entry_new();
        // The name goes in unchecked, which lets callers make entries such as "../Pelorin.mem".
        archive_entry_set_pathname(entry, e.name.c_str());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        // The size is set before the header is written, so it is known when the local header goes
        // out.
        archive_entry_set_size(entry, static_cast<la_int64_t>(e.data.size()));
        archive_write_header(a, entry);
        archive_write_data(a, e.data.data(), e.data.size());
        archive_entry_free(entry);
    }
    archive_write_close(a);
    archive_write_free(a);
}

class ArchiveTest : public TempFolderTest { };

TEST_F(ArchiveTest, SingleVolumeIsAPlainZipWithTitleAndRoundTrips)
{
    // 100000 bytes that hardly shrink and 200000 that shrink to almost nothing: the archive must
    // come out smaller than the 300000 bytes while still holding real data.
    const std::string data = noise(100000) + std::string(200000, 'x');
    writeBytes("source.bin", data);
    ArchiveWriter writer;
    std::vector<int> progress;
    writer.events.onProgress = [&](int p) { progress.push_back(p); };
    ASSERT_TRUE(writer.write("source.bin", "Pelorin.mem", 1700000000, "a.mbf").ok());

    std::string comment;
    const auto entries = readWithCentralDirectory("a.mbf", &comment);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "Pelorin.mem");
    EXPECT_EQ(entries[0].data, data);
    EXPECT_EQ(comment, "Backup Orvel");
    EXPECT_LT(fs::file_size("a.mbf"), data.size()) << "the entry is deflated";
    EXPECT_FALSE(fs::exists("a.002"));
    ASSERT_FALSE(progress.empty());
    // Progress has to start at 0, end at 100 and never go back; repeated values are allowed.
    EXPECT_EQ(progress.front(), 0);
    EXPECT_EQ(progress.back(), 100);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));

    ArchiveReader reader;
    ArchiveContents contents;
    ASSERT_TRUE(reader.extract("a.mbf", "Pelorin.mem", "out.bin", &contents).ok());
    EXPECT_EQ(readBytes("out.bin"), data);
    EXPECT_EQ(contents.title, "Backup Orvel");
    // The time handed to the writer comes back unchanged, so it survives the ZIP entry's time
    // fields.
    EXPECT_EQ(contents.modified, 1700000000);
    EXPECT_EQ(contents.volumes, 1);
}

TEST_F(ArchiveTest, VolumesAreCutAtMaxSizeNamedByNumberAndReadBack)
{
    // About 20000 bytes at 6000 a volume: three full volumes hold 18000, and a fourth takes the
    // rest with the headers and directory.
    const std::string data = noise(20000);
    writeBytes("source.bin", data);
    ArchiveWriter writer;
    writer.setMaxSize(6000);
    std::vector<int> asked;
    writer.events.onNeedDisk = [&](int volume) {
        asked.push_back(volume);
        return true;
    };
    ASSERT_TRUE(writer.write("source.bin", "Pelorin.mem", 0, "set.mbf").ok());
    // The first volume is not asked for, since its name was given to write; questions start at 2.
    EXPECT_EQ(asked, (std::vector<int> { 2, 3, 4 }));
    std::string joined;
    // Later volumes take the archive's name with the number as a three-digit extension.
    for (const char* name : { "set.mbf", "set.002", "set.003", "set.004" }) {
        ASSERT_TRUE(fs::exists(name)) << name;
        EXPECT_LE(fs::file_size(name), 6000u) << name;
        joined += readBytes(name);
    }
    EXPECT_FALSE(fs::exists("set.005"));
    // The volumes joined are the ZIP file itself.
    writeBytes("joined.zip", joined);
    const auto entries = readWithCentralDirectory("joined.zip");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].data, data);

    ArchiveReader reader;
    std::vector<int> readAsked;
    // The reader must ask for the same volumes, in the same order, as the writer did.
    reader.events.onNeedDisk = [&](int volume) {
        readAsked.push_back(volume);
        return true;
    };
    ASSERT_TRUE(reader.extract("set.mbf", "Pelorin.mem", "out.bin").ok());
    EXPECT_EQ(readAsked, (std::vector<int> { 2, 3, 4 }));
    EXPECT_EQ(readBytes("out.bin"), data);
}

TEST_F(ArchiveTest, ReadingAsksAgainWhileTheVolumeIsMissing)
{
    // Slightly over 9000 bytes with a limit of 6000 gives exactly one further volume, set.002.
    writeBytes("source.bin", noise(9000));
    ArchiveWriter writer;
    writer.setMaxSize(6000);
    writer.events.onNeedDisk = [](int) { return true; };
    ASSERT_TRUE(writer.write("source.bin", "Pelorin.mem", 0, "set.mbf").ok());
    fs::rename("set.002", "elsewhere.002");

    ArchiveReader reader;
    int asks = 0;
    // The first answer is yes although the file is still absent, so the reader must ask for volume
    // 2 again instead of failing. The file returns during the second question, which gives two
    // asks in all.
    reader.events.onNeedDisk = [&](int volume) {
        EXPECT_EQ(volume, 2);
        if (++asks == 2)
            fs::rename("elsewhere.002", "set.002"); // the user finds the disk
        return true;
    };
    ASSERT_TRUE(reader.extract("set.mbf", "Pelorin.mem", "out.bin").ok());
    EXPECT_EQ(asks, 2);
    EXPECT_TRUE(fs::exists("set.002")) << "reading deletes no volume";

    fs::remove("set.002");
    // Refusing ends the reading with its own failure code, and the partly written output must be
    // gone.
    reader.events.onNeedDisk = [](int) { return false; };
    const ArchiveResult refused = reader.extract("set.mbf", "Pelorin.mem", "out2.bin");
    EXPECT_EQ(refused.failure, ArchiveFailure::VolumeRefused);
    EXPECT_FALSE(fs::exists("out2.bin"));
}

TEST_F(ArchiveTest, FailedWriteKeepsThePreviousArchiveAndLeavesNoPartialFiles)
{
    writeBytes("source.bin", noise(20000));
    // Both names the new archive would use are already taken, so an early replacement of either
    // one would be noticed.
    writeBytes("set.mbf", "previous archive");
    writeBytes("set.002", "previous volume 2");
    ArchiveWriter writer;
    writer.setMaxSize(6000);
    // Volume 2 is granted and volume 3 refused, so the write breaks off in the middle of a set
    // that needs four.
    writer.events.onNeedDisk = [](int volume) { return volume < 3; };
    EXPECT_EQ(writer.write("source.bin", "Pelorin.mem", 0, "set.mbf").failure, ArchiveFailure::VolumeRefused);
    EXPECT_EQ(readBytes("set.mbf"), "previous archive");
    EXPECT_EQ(readBytes("set.002"), "previous volume 2");
    for (const auto& item : fs::directory_iterator(folder()))
        EXPECT_EQ(item.path().string().find(".partial"), std::string::npos) << item.path();

    // An unreadable source is reported as such and must not cost the existing archive either.
    EXPECT_EQ(writer.write("missing.bin", "Pelorin.mem", 0, "set.mbf").failure, ArchiveFailure::CannotRead);
    EXPECT_EQ(readBytes("set.mbf"), "previous archive");
}

// ---- database backup and restore ------------------------------------------

class DatabaseBackupTest : public TempFolderTest {
protected:
    // The database is opened by name and lands in the current folder, so the folder is switched to
    // live for the call and back afterwards. Archives with relative names then end up beside live,
    // which stays clear for the checks on leftover files.
    void SetUp() override
    {
        TempFolderTest::SetUp();
        fs::create_directory("live");
        fs::current_path("live");
        ASSERT_TRUE(db.open("Pelorin"));
        fs::current_path(folder());
    }
    // Commits, so the rows are in the file and visible to other connections. Another seed gives a
    // different series of bets.
    void addBets(int count, int seed = 1)
    {
        for (const MarkRecord& bet : someBets(count, static_cast<unsigned>(seed)))
            insert(db, bet);
        db.commit();
    }
    // Opens a second database object on the folder's file, switching the current folder only for
    // the open call. The rows come in the cursor's order, so results can be compared as whole
    // vectors.
    static std::vector<MarkRecord> betsIn(const fs::path& dbFolder)
    {
        const fs::path previous = fs::current_path();
        fs::current_path(dbFolder);
        orvelDatabase other;
        EXPECT_TRUE(other.open("Pelorin"));
        fs::current_path(previous);
        std::vector<MarkRecord> bets;
        orvelCursor<MarkRecord> c(other);
        // A count of zero skips the loop; otherwise the cursor already stands on the first row, so
        // it is read before next is called.
        if (c.select() > 0) {
            do
                bets.push_back(c.get());
            while (c.next());
        }
        return bets;
    }
    // Reads through the fixture's own connection, so db must still be open.
    std::vector<MarkRecord> liveBets()
    {
        std::vector<MarkRecord> bets;
        orvelCursor<MarkRecord> c(db);
        if (c.select() > 0) {
            do
                bets.push_back(c.get());
            while (c.next());
        }
        return bets;
    }
    // Grants every volume and then commits, because the backup leaves the database locked until
    // the next commit. Tests that look at the locked state call backupDatabase themselves.
    ArchiveResult backup(const fs::path& archive, std::uint64_t maxSize = kNoVolumeLimit)
    {
        ArchiveWriter writer;
        writer.setMaxSize(maxSize);
        writer.events.onNeedDisk = [](int) { return true; };
        const ArchiveResult result = backupDatabase(db, archive, writer);
        db.commit();
        EXPECT_TRUE(result.ok()) << result.detail;
        return result;
    }
    orvelDatabase db;
};

TEST_F(DatabaseBackupTest, BackupRestoredIntoAFreshFolderHasTheSameRows)
{
    addBets(500);
    ASSERT_TRUE(backup("manual.mbf").ok());
    // The lock is gone after the commit: the program goes on writing.
    addBets(1, 9);
    fs::create_directory("fresh");
    ArchiveReader reader;
    ArchivedDatabase restored;
    ASSERT_TRUE(restoreDatabase(reader, "manual.mbf", folder() / "fresh" / "Pelorin.mem", &restored).ok());
    EXPECT_EQ(restored.bets, 500);
    auto expected = liveBets();
    // The bet added after the backup is the last row, so the 501 live rows less one are the 500
    // that were archived.
    expected.pop_back();
    EXPECT_EQ(betsIn(folder() / "fresh"), expected);
}

TEST_F(DatabaseBackupTest, SplitArchiveRestoresThroughItsVolumes)
{
    addBets(3000);
    ASSERT_TRUE(backup("split.mbf", 8192).ok());
    ASSERT_TRUE(fs::exists("split.002"));
    fs::create_directory("fresh");
    ArchiveReader reader;
    int asked = 0;
    // Counts the questions and says yes to each, as the count is above zero from the first one on.
    reader.events.onNeedDisk = [&](int) { return ++asked > 0; };
    ASSERT_TRUE(restoreDatabase(reader, "split.mbf", folder() / "fresh" / "Pelorin.mem").ok());
    EXPECT_GT(asked, 0);
    EXPECT_EQ(betsIn(folder() / "fresh"), liveBets());
}

TEST_F(DatabaseBackupTest, SnapshotIsTheCommittedStateUnderTheLock)
{
    addBets(10);
    // Left open on purpose: 10 committed bets and this one must give 11 after the restore.
    insert(db, MarkRecord { 1, 2, 3, 4, 5, 6 }); // not committed
    ASSERT_TRUE(backup("a.mbf").ok());
    fs::create_directory("fresh");
    ArchiveReader reader;
    ASSERT_TRUE(restoreDatabase(reader, "a.mbf", folder() / "fresh" / "Pelorin.mem").ok());
    // The backup commits first, as the program does before every archive.
    EXPECT_EQ(betsIn(folder() / "fresh").size(), 11u);
}

TEST_F(DatabaseBackupTest, NoOtherConnectionCanWriteWhileTheSnapshotIsTaken)
{
    addBets(2000);
    ArchiveWriter writer;
    int refused = 0;
    // Progress is reported while the backup runs, so the callback is the moment to try a write
    // from a second connection. Only SQLITE_BUSY is counted; another error would leave the count
    // alone and the test would fail on zero.
    writer.events.onProgress = [&](int) {
        SQLite::Database other((folder() / "live" / "Pelorin.mem").string(), SQLite::OPEN_READWRITE);
        try {
            other.exec("INSERT INTO MarkRecord (m1, m2, m3, m4, m5, m6) VALUES (1, 2, 3, 4, 5, 6)");
        } catch (const SQLite::Exception& e) {
            if (e.getErrorCode() == SQLITE_BUSY)
                ++refused;
        }
    };
    // Called directly and not through the helper, whose commit would end the lock; here the commit
    // is a separate step below.
    ASSERT_TRUE(backupDatabase(db, "a.mbf", writer).ok());
    EXPECT_GT(refused, 0);
    db.commit();
    SQLite::Database other((folder() / "live" / "Pelorin.mem").string(), SQLite::OPEN_READWRITE);
    EXPECT_NO_THROW(other.exec("INSERT INTO MarkRecord (m1, m2, m3, m4, m5, m6) VALUES (1, 2, 3, 4, 5, 6)"))
        << "the commit after the backup lets writers in again";
}

// Each row: a bad archive; the database it would replace must stay
// byte-for-byte as it was.
struct BadArchive {
    const char* name;
    // Receives the path of a valid archive and the path to write the bad one to; rows that need no
    // valid archive ignore the first.
    std::function<void(const fs::path& good, const fs::path& bad)> make;
    ArchiveFailure expected;
};

// Joins the database fixture with the table of bad archives, so each row runs with its own folder
// and database.
class RestoreRefuses : public DatabaseBackupTest, public ::testing::WithParamInterface<BadArchive> { };

TEST_P(RestoreRefuses, AndLeavesTheDatabaseUntouched)
{
    addBets(200);
    ASSERT_TRUE(backup("good.mbf").ok());
    GetParam().make(folder() / "good.mbf", folder() / "bad.mbf");
    // Closed before the bytes are read, so that nothing of this program holds or changes the file
    // between the two comparisons.
    db.close();
    const fs::path target = folder() / "live" / "Pelorin.mem";
    const std::string before = readBytes(target);

    ArchiveReader reader;
    // 1 MiB, well under the 3 MiB entry in the table. A bound that 200 bets could exceed would
    // make other rows fail for the wrong reason.
    reader.setSizeBound(1 << 20);
    // A shortened archive looks like a set whose next volume is due, so refusing the volume is
    // what ends those rows.
    reader.events.onNeedDisk = [](int) { return false; };
    const ArchiveResult result = restoreDatabase(reader, folder() / "bad.mbf", target);
    // The failure code is compared too: a refusal for a different reason would mean that the
    // intended check was not reached.
    EXPECT_EQ(result.failure, GetParam().expected) << result.detail;
    EXPECT_EQ(readBytes(target), before);
    // Also catches temporary files made next to the database during the restore.
    for (const auto& item : fs::directory_iterator(folder() / "live")) {
        const std::string name = item.path().filename().string();
        EXPECT_TRUE(name == "Pelorin.mem" || name == "Pelorin.lock") << "left behind: " << name;
    }
}

// Gets the intact database back out of a good archive, so that rows can wrap it again with just
// one thing wrong. The temporary file is removed at once.
std::string databaseBytes(const fs::path& good)
{
    ArchiveReader reader;
    EXPECT_TRUE(reader.extract(good, "Pelorin.mem", good.parent_path() / "db.tmp").ok());
    std::string bytes = readBytes(good.parent_path() / "db.tmp");
    fs::remove(good.parent_path() / "db.tmp");
    return bytes;
}

// The rows go from broken containers, through well-formed archives with the wrong entries or size,
// to sound archives whose content is no usable database. The row's name becomes the test's name,
// so it may hold only letters, digits and underscores and must be unique.
INSTANTIATE_TEST_SUITE_P(
    Archives, RestoreRefuses,
    ::testing::Values(
        BadArchive { "RandomFile", [](const fs::path&, const fs::path& bad) { writeBytes(bad, noise(5000)); },
                     ArchiveFailure::NotAnArchive },
        BadArchive { "TruncatedInTheEntry",
                     [](const fs::path& good, const fs::path& bad) {
                         // Half the file ends inside the deflated data, before any directory.
                         const std::string bytes = readBytes(good);
                         writeBytes(bad, bytes.substr(0, bytes.size() / 2));
                     },
                     ArchiveFailure::VolumeRefused },
        BadArchive { "TruncatedInTheDirectory",
                     [](const fs::path& good, const fs::path& bad) {
                         const std::string bytes = readBytes(good);
                         // The end record and the title take 22 + 12 = 34 bytes, so cutting 40
                         // also removes the last 6 bytes before them. The entry's data is still
                         // whole.
                         writeBytes(bad, bytes.substr(0, bytes.size() - 40));
                     },
                     ArchiveFailure::VolumeRefused },
        BadArchive { "FlippedByteInTheData",
                     [](const fs::path& good, const fs::path& bad) {
                         std::string bytes = readBytes(good);
                         // Flips four bits in the middle of the file, inside the deflated data, so
                         // headers and directory stay intact and only unpacking or the checksum
                         // can tell.
                         bytes[bytes.size() / 2] ^= 0x55;
                         writeBytes(bad, bytes);
                     },
                     ArchiveFailure::NotAnArchive },
        // Every row reads back, so only a check of the pages themselves can
        // tell: the free list claims a page that holds table rows.
        BadArchive {
            "FreeListClaimsATablePage",
            [](const fs::path& good, const fs::path& bad) {
                std::string bytes = databaseBytes(good);
                const char trunkIsPage2[] = { 0, 0, 0, 2, 0, 0, 0, 1 }; // header bytes 32-39: trunk, count
                // Overwrites eight bytes in place, two big-endian numbers, 2 and 1. The length is
                // passed because the bytes contain zeros, and the file keeps its size.
                bytes.replace(32, sizeof trunkIsPage2, trunkIsPage2, sizeof trunkIsPage2);
                writeForeignZip(bad, { { "Pelorin.mem", bytes } });
            },
            ArchiveFailure::DamagedDatabase },
        BadArchive { "ParentFolderEntry",
                     [](const fs::path& good, const fs::path& bad) {
                         // The database inside is good, so only the entry's name can be the reason
                         // for refusing it.
                         writeForeignZip(bad, { { "../Pelorin.mem", databaseBytes(good) } });
                     },
                     ArchiveFailure::UnexpectedEntry },
        BadArchive { "EntryInAFolder",
                     [](const fs::path& good, const fs::path& bad) {
                         writeForeignZip(bad, { { "live/Pelorin.mem", databaseBytes(good) } });
                     },
                     ArchiveFailure::UnexpectedEntry },
        BadArchive {
            "SecondEntry",
            [](const fs::path& good, const fs::path& bad) {
                // The first entry is exactly what a restore wants; one extra entry is enough to
                // refuse the whole archive.
                writeForeignZip(bad, { { "Pelorin.mem", databaseBytes(good) }, { "evil.sh", "rm -rf /" } });
            },
            ArchiveFailure::UnexpectedEntry },
        BadArchive { "InflatesBeyondTheBound",
                     [](const fs::path&, const fs::path& bad) {
                         // 3 MiB of zeros against the bound of 1 MiB.
                         writeForeignZip(bad, { { "Pelorin.mem", std::string(3 << 20, '\0') } });
                     },
                     ArchiveFailure::TooLarge },
        BadArchive { "NotADatabase",
                     [](const fs::path&, const fs::path& bad) {
                         // Written by the program's own writer, so it unpacks without error and
                         // only the check of the content can refuse it.
                         writeBytes("junk.bin", noise(4096));
                         ArchiveWriter writer;
                         ASSERT_TRUE(writer.write("junk.bin", "Pelorin.mem", 0, bad).ok());
                     },
                     ArchiveFailure::DamagedDatabase }),
    [](const ::testing::TestParamInfo<BadArchive>& info) { return std::string(info.param.name); });

TEST_F(DatabaseBackupTest, DamagedFileIsKeptUnderANewNameNeverOverwritten)
{
    db.close();
    const fs::path file = folder() / "live" / "Pelorin.mem";
    // The same path is damaged twice, so the second call finds the first kept copy already there
    // and has to pick another name.
    writeBytes(file, "damaged one");
    const fs::path first = keepDamagedDatabase(file);
    writeBytes(file, "damaged two");
    const fs::path second = keepDamagedDatabase(file);
    EXPECT_NE(first, second);
    EXPECT_EQ(readBytes(first), "damaged one");
    EXPECT_EQ(readBytes(second), "damaged two");
    // The damaged file is moved and not copied, which leaves the path free for a new database.
    EXPECT_FALSE(fs::exists(file));
}

// Where a ZIP entry's sizes are: in its local header, or (as this program
// writes them) in a data descriptor after the data, the local header's
// fields left zero.
enum class SizesIn { LocalHeader, Descriptor };

// A ZIP archive of one entry "Pelorin.mem" whose headers declare
// `declared` bytes while the data inflates to `actual` zero bytes, CRC and
// compressed size true: only the size lies, the same in every place that
// gives it.
void writeLyingZip(const fs::path& file, std::uint32_t declared, std::size_t actual,
                   SizesIn sizesIn = SizesIn::LocalHeader)
{
    const std::string data(actual, '\0');
    // Room for the worst case and some spare, so that one deflate call can finish.
    std::string packed(compressBound(static_cast<uLong>(actual)) + 64, '\0');
    z_stream z {};
    // Negative window bits give raw deflate data without the zlib header and trailer, which is the
    // form a ZIP entry holds.
    ASSERT_EQ(deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(packed.data());
    z.avail_out = static_cast<uInt>(packed.size());
    // Anything but Z_STREAM_END would mean an unfinished stream, and the archive would then be
    // broken in more than its size.
    ASSERT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    packed.resize(z.total_out);
    deflateEnd(&z);
    // Taken over all the real data, so the checksum does not give the lie away.
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
    // ZIP numbers are little-endian: 0x04034b50 in 4 bytes comes out as 50 4b 03 04, that is "PK"
    // followed by 3 and 4.
    auto le = [](std::string& out, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    const std::string name = "Pelorin.mem";
    const bool descriptor = sizesIn == SizesIn::Descriptor;
    // Builds both the local header and the directory record, whose fields are largely the same.
    // The directory record has one more version field in front and five more fields behind. With
    // its 11-byte name, the local header is 30 + 11 = 41 bytes long.
    auto header = [&](bool central) {
        // The directory always carries the sizes; the local header does so only when no descriptor
        // follows the data.
        const bool sizesHere = central || !descriptor;
        std::string h;
        le(h, central ? 0x02014b50 : 0x04034b50, 4);
        if (central)
            le(h, 20, 2);
        le(h, 20, 2); // version needed
        // Bit 3, value 8, tells a reader to expect the checksum and sizes after the data.
        le(h, descriptor ? 8 : 0, 2); // flags: whether a data descriptor follows the data
        le(h, 8, 2); // deflate
        le(h, 0, 4); // time, date
        le(h, sizesHere ? crc : 0, 4);
        le(h, sizesHere ? static_cast<std::uint32_t>(packed.size()) : 0, 4);
        // The one false value, repeated unchanged in the descriptor below.
        le(h, sizesHere ? declared : 0, 4);
        le(h, static_cast<std::uint32_t>(name.size()), 2);
        le(h, 0, 2); // extra
        if (central) {
            le(h, 0, 2); // comment
            le(h, 0, 2); // disk
            le(h, 0, 2); // internal attributes
            le(h, 0, 4); // external attributes
            le(h, 0, 4); // offset of the local header
        }
        return h + name;
    };
    std::string zip = header(false) + packed;
    if (descriptor) {
        le(zip, 0x08074b50, 4);
        le(zip, crc, 4);
        le(zip, static_cast<std::uint32_t>(packed.size()), 4);
        le(zip, declared, 4);
    }
    const std::string directory = header(true);
    // Taken before the directory is appended, since the end record has to point at its start.
    const auto directoryOffset = static_cast<std::uint32_t>(zip.size());
    zip += directory;
    // The end record: signature, two disk numbers of zero, one entry on this disk and one in all,
    // the directory's size and offset, then the comment's length. That makes 22 bytes before the
    // title.
    le(zip, 0x06054b50, 4);
    le(zip, 0, 4);
    le(zip, 1, 2);
    le(zip, 1, 2);
    le(zip, static_cast<std::uint32_t>(directory.size()), 4);
    le(zip, directoryOffset, 4);
    le(zip, static_cast<std::uint32_t>(std::strlen(kBackupTitle)), 2);
    zip += kBackupTitle;
    writeBytes(file, zip);
}

// While alive, no file of this process may grow beyond `bytes`: a write
// past it fails (EFBIG) instead of filling the disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // The old limit is saved first, as the new one is a copy of it with only the soft value
        // changed. The hard limit stays, so the process may raise the soft one again later.
        getrlimit(RLIMIT_FSIZE, &m_previous);
        // By default SIGXFSZ ends the process. Ignoring it before the limit drops turns an
        // oversized write into an ordinary error.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The limit is lifted before the signal's handler comes back, so there is no moment with
        // the limit set and the signal deadly.
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_previous {};
    void (*m_handler)(int) = nullptr;
};

TEST_F(DatabaseBackupTest, AnEntryThatLiesAboutItsSizeIsStoppedWithinItAndTheDatabaseStays)
{
    addBets(200);
    db.close();
    const fs::path target = folder() / "live" / "Pelorin.mem";
    const std::string before = readBytes(target);
    constexpr std::uint32_t declared = 20000;
    // Declares 20000 bytes but inflates to 64 MiB.
    writeLyingZip(folder() / "lying.mbf", declared, 64u << 20);
    // Shows that the lie is cheap: under 1 MiB of archive stands for 64 MiB of output.
    ASSERT_LT(fs::file_size(folder() / "lying.mbf"), 1u << 20);

    // The reader's buffer is 256 KiB: what it writes beyond the declared
    // size must stay below one buffer more, or the write fails on the limit.
    ArchiveResult result;
    ArchiveContents contents;
    {
        // 20000 + 262144 = 282144 bytes. The limit covers the whole process, so the block ends it
        // before the results are checked.
        const FileSizeLimit limit(declared + (256u << 10));
        ArchiveReader reader;
        result = reader.extract(folder() / "lying.mbf", "Pelorin.mem", folder() / "out.mem", &contents);
    }
    EXPECT_EQ(result.failure, ArchiveFailure::NotAnArchive) << result.detail;
    EXPECT_LE(contents.size, declared);
    EXPECT_FALSE(fs::exists(folder() / "out.mem"));

    {
        const FileSizeLimit limit(declared + (256u << 10));
        ArchiveReader reader;
        result = restoreDatabase(reader, folder() / "lying.mbf", target);
    }
    EXPECT_EQ(result.failure, ArchiveFailure::NotAnArchive) << result.detail;
    // Compared inside EXPECT_TRUE, so a failure does not print two binary databases.
    EXPECT_TRUE(readBytes(target) == before);
    for (const auto& item : fs::directory_iterator(folder() / "live")) {
        const std::string name = item.path().filename().string();
        EXPECT_TRUE(name == "Pelorin.mem" || name == "Pelorin.lock") << "left behind: " << name;
    }
}

// The program's own layout, sizes behind the data, with the descriptor and
// the directory telling the same lie: a restore onto a small disk stops
// within one buffer of the declared size instead of filling the disk, and
// leaves the disk as it found it.
TEST_F(DatabaseBackupTest, ALyingArchiveInTheProgramsOwnLayoutCannotFillASmallDisk)
{
    addBets(200);
    db.close();
    constexpr std::uint32_t declared = 100000;
    // The archive stays on the normal disk; only the database to be replaced goes onto the small
    // one.
    writeLyingZip(folder() / "lying.mbf", declared, 64u << 20, SizesIn::Descriptor);
    const fs::path live = folder() / "live" / "Pelorin.mem";
    // 16 MiB is ample for the database and the 100000 declared bytes, but a quarter of what the
    // entry really inflates to.
    SmallDisk disk(folder() / "small", 16u << 20);
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small file system needs root";
    const fs::path database = disk.path() / "Pelorin.mem";
    fs::copy_file(live, database);
    const std::string before = readBytes(database);
    // Measured after the copy, so equal free space at the end means that the failed restore gave
    // back all it used.
    const std::uintmax_t freeBefore = fs::space(disk.path()).available;

    ArchiveReader reader;
    ArchivedDatabase restored;
    const ArchiveResult result = restoreDatabase(reader, folder() / "lying.mbf", database, &restored);
    EXPECT_EQ(result.failure, ArchiveFailure::NotAnArchive) << result.detail;
    // At most 100000 + 262144 = 362144 bytes may have been written when the reader stops.
    EXPECT_LE(restored.archive.size, declared + (256u << 10)) << "bytes written before it stopped";
    EXPECT_TRUE(readBytes(database) == before);
    EXPECT_EQ(fs::space(disk.path()).available, freeBefore);
    for (const auto& item : fs::directory_iterator(disk.path()))
        EXPECT_EQ(item.path().filename(), "Pelorin.mem") << "left behind: " << item.path();
}

TEST_F(DatabaseBackupTest, AnEntryLargerThanTheFreeSpaceIsRefusedBeforeAByteIsWritten)
{
    addBets(200);
    ASSERT_TRUE(backup("good.mbf").ok());
    // The live file's size serves as the entry's size; both archives hold a database of this
    // length.
    const std::uint64_t size = fs::file_size(folder() / "live" / "Pelorin.mem");
    // A foreign archive gives the size in the local header too; this
    // program's own gives it only in the directory and behind the data.
    for (const bool honest : { true, false }) {
        SCOPED_TRACE(honest ? "size in the local header" : "size behind the data");
        const fs::path archive = folder() / (honest ? "honest.mbf" : "good.mbf");
        if (honest)
            writeForeignZip(archive, { { "Pelorin.mem", readBytes(folder() / "live" / "Pelorin.mem") } });
        ArchiveReader reader;
        // Free space for the entry, but not for it and the margin.
        reader.setFreeSpaceProbe([&](const fs::path&) { return size + ArchiveReader::kSpaceMargin - 1; });
        bool wrote = false;
        reader.events.onProgress = [&](int) {
            std::error_code ec;
            wrote = wrote || fs::file_size(folder() / "out.mem", ec) > 0;
        };
        const ArchiveResult result = reader.extract(archive, "Pelorin.mem", folder() / "out.mem");
        EXPECT_EQ(result.failure, ArchiveFailure::NoSpace) << result.detail;
        EXPECT_FALSE(fs::exists(folder() / "out.mem"));
        EXPECT_FALSE(wrote);
        // Exactly enough space is accepted, so the comparison refuses only what is strictly less.
        reader.setFreeSpaceProbe([&](const fs::path&) { return size + ArchiveReader::kSpaceMargin; });
        EXPECT_TRUE(reader.extract(archive, "Pelorin.mem", folder() / "out.mem").ok());
        // Clears the output for the second pass, which again expects no file after the refusal.
        fs::remove(folder() / "out.mem");
    }
}

} // namespace
