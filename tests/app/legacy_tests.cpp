// SPDX-License-Identifier: GPL-3.0-or-later
// Converting an old database file at start-up: the file converted in place,
// the old one kept beside it, nothing lost or overwritten on any failure,
// and the main window showing the converted bets.
#include "BetListModel.h"
#include "FastDbReader.h"
#include "LegacyConversion.h"
#include "LegacyStartup.h"
#include "PelorinApplication.h"
#include "TMarkSixForm.h"
#include "TestSupport.h"
#include "orvelCursor.h"
#include "orvelDatabase.h"

#include <QLabel>
#include <QTest>
#include <QTimer>

#include <zlib.h>

#include <cstring>
#include <fstream>
#include <map>
#include <optional>

namespace {

namespace fs = std::filesystem;

// Puts a sample, or bytes altered on purpose, in place as Pelorin.mem, runs the conversion or the
// whole start-up on it, then compares rows, file bytes and folder listing with what went in. The
// expected rows come from the fastdb reader applied to the same sample; the actual ones are read
// back through orvelDatabase and its cursors. File names are relative, so the tests depend on the
// current folder being the fixture's own, empty at the start. Refusals are checked twice over: by
// the reason reported, and by the folder being unchanged.
const fs::path kData { PELORIN_LEGACY_DATA };

// Reads raw bytes, with no skipping of white space. A file that cannot be opened gives an empty
// vector rather than an error.
std::vector<std::uint8_t> fileBytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// Replaces whatever the file held; an empty vector leaves an empty file. The stream closes on
// return, so the bytes can be read back straight away.
void writeBytes(const fs::path& p, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Places a copy of a sample as the database file (the sample itself is
// never touched).
void useSample(const std::string& sample)
{
    fs::copy_file(kData / sample, "Pelorin.mem", fs::copy_options::overwrite_existing);
    // The copy can take over a read-only mode from the sample, so the owner's read and write
    // rights are set outright.
    fs::permissions("Pelorin.mem", fs::perms::owner_read | fs::perms::owner_write);
}

// Reads a whole table in cursor order. select() leaves the cursor on the first row, so get() comes
// before next(); with no rows neither is called.
template <class T>
std::vector<T> storedRows(orvelDatabase& db)
{
    orvelCursor<T> c(db);
    std::vector<T> rows;
    if (c.select() > 0) {
        do
            rows.push_back(c.get());
        while (c.next());
    }
    return rows;
}

// The files of the folder, by name, apart from the lock file every open
// leaves beside the database.
std::vector<std::string> folderNames()
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator("."))
        if (e.path().filename() != "Pelorin.lock")
            names.push_back(e.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted, and the expected lists
    // must be written in sorted order too.
    std::sort(names.begin(), names.end());
    return names;
}

class ConversionTest : public TempFolderTest, public ::testing::WithParamInterface<std::string> { };

TEST_P(ConversionTest, EveryRowArrivesInOrderAndTheOldFileIsKept)
{
    useSample(GetParam());
    // Read from the sample, not from Pelorin.mem, which the conversion replaces.
    const LegacyDatabase old = fastdb::readFile(kData / GetParam());
    ASSERT_TRUE(isLegacyDatabaseFile("Pelorin.mem"));

    const LegacyConversion result = convertLegacyDatabase("Pelorin.mem");
    EXPECT_EQ(result.bets, old.bets.rows.size());
    EXPECT_EQ(result.awards, old.awards.rows.size());
    EXPECT_EQ(result.configs, old.configs.rows.size());
    EXPECT_EQ(result.backups, old.backups.rows.size());
    EXPECT_EQ(result.keptAs, fs::path("Pelorin.mem.fastdb"));
    EXPECT_EQ(fileBytes("Pelorin.mem.fastdb"), fileBytes(kData / GetParam()))
        << "the old file is kept as it was";
    // Also shows that no temporary file stays behind.
    EXPECT_EQ(folderNames(), (std::vector<std::string> { "Pelorin.mem", "Pelorin.mem.fastdb" }));

    // The new file is what the program opens, and a second start has
    // nothing to convert.
    EXPECT_FALSE(isLegacyDatabaseFile("Pelorin.mem"));
    orvelDatabase db;
    ASSERT_TRUE(db.open("Pelorin"));
    // Whole vectors are compared, so a missing, extra or misplaced row fails.
    EXPECT_EQ(storedRows<Config>(db), old.configs.rows);
    EXPECT_EQ(storedRows<MarkRecord>(db), old.bets.rows);
    EXPECT_EQ(storedRows<Award>(db), old.awards.rows);
    EXPECT_EQ(storedRows<BackupRecord>(db), old.backups.rows);
}

// The stem names each test: gtest allows only letters, digits and underscores there, so the ".mem"
// has to go.
INSTANTIATE_TEST_SUITE_P(Samples, ConversionTest,
                         ::testing::Values("fastdb375_a_config_only.mem", "fastdb270_b_basic.mem",
                                           "fastdb375_c_removals.mem", "fastdb375_d_large.mem",
                                           "fastdb375_e_uncommitted.mem", "fastdb375ai_b_basic.mem"),
                         [](const auto& info) { return fs::path(info.param).stem().string(); });

class LegacyFileTest : public TempFolderTest { };

TEST_F(LegacyFileTest, ConvertedBetsKeepTheirListOrderNotTheirOldIds)
{
    useSample("fastdb375_c_removals.mem");
    const LegacyDatabase old = fastdb::readFile("Pelorin.mem");
    // Pins the sample's point: the last bet in the list has id 8202, below the 8203 before it.
    // Copying in id order would swap the last two.
    ASSERT_EQ(old.bets.oids, (std::vector<std::uint32_t> { 8199, 8201, 8203, 8202 }));
    convertLegacyDatabase("Pelorin.mem");
    orvelDatabase db;
    ASSERT_TRUE(db.open("Pelorin"));
    orvelCursor<MarkRecord> c(db);
    ASSERT_EQ(c.select(), 4u);
    EXPECT_EQ(c.get(), old.bets.rows[0]);
    // seek() counts from 0, so 3 is the fourth and last row, the one with old id 8202.
    ASSERT_TRUE(c.seek(3));
    EXPECT_EQ(c.get(), old.bets.rows[3]) << "F, inserted last, stays last";
}

TEST_F(LegacyFileTest, AnExistingKeptFileIsNeverOverwritten)
{
    useSample("fastdb375_b_basic.mem");
    const std::vector<std::uint8_t> mine { 'm', 'i', 'n', 'e' };
    writeBytes("Pelorin.mem.fastdb", mine);
    const LegacyConversion result = convertLegacyDatabase("Pelorin.mem");
    // The name was taken by another file, so the old database goes to the next one, with ".2"
    // added.
    EXPECT_EQ(result.keptAs, fs::path("Pelorin.mem.fastdb.2"));
    EXPECT_EQ(fileBytes("Pelorin.mem.fastdb"), mine);
    EXPECT_EQ(fileBytes("Pelorin.mem.fastdb.2"), fileBytes(kData / "fastdb375_b_basic.mem"));
}

TEST_F(LegacyFileTest, AConversionCutOffAfterKeepingTheOldFileIsFinishedWithoutASecondCopy)
{
    useSample("fastdb375_b_basic.mem");
    // Two names for one file: the state left when the old file has got its kept name but the new
    // database has not yet taken its place.
    fs::create_hard_link("Pelorin.mem", "Pelorin.mem.fastdb");
    EXPECT_EQ(convertLegacyDatabase("Pelorin.mem").keptAs, fs::path("Pelorin.mem.fastdb"));
    EXPECT_EQ(folderNames(), (std::vector<std::string> { "Pelorin.mem", "Pelorin.mem.fastdb" }));
    // Both names shared one file, so writing the new database into Pelorin.mem itself would have
    // changed the kept copy as well.
    EXPECT_EQ(fileBytes("Pelorin.mem.fastdb"), fileBytes(kData / "fastdb375_b_basic.mem"));
}

// A link at the kept name is never taken for the kept file, whether it
// points at the old file (which the new database then replaces) or outside
// the folder; the link and its target stay as they were.
TEST_F(LegacyFileTest, ALinkAtTheKeptNameIsPassedOver)
{
    // A sibling of the test's folder, named after it so that tests running side by side do not
    // meet.
    const fs::path outside = folder().parent_path() / (folder().filename().string() + "-outside");
    fs::create_directory(outside);
    const std::vector<std::uint8_t> theirs { 't', 'h', 'e', 'i', 'r', 's' };
    const struct {
        const char* name;
        fs::path target;
    } cases[] = { { "to the old file", "Pelorin.mem" }, { "outside the folder", outside / "theirs" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder. remove_all deletes a link itself, not what it
        // points at.
        for (const auto& e : fs::directory_iterator("."))
            fs::remove_all(e.path());
        useSample("fastdb375_b_basic.mem");
        writeBytes(outside / "theirs", theirs);
        fs::create_symlink(c.target, "Pelorin.mem.fastdb");
        const LegacyConversion result = convertLegacyDatabase("Pelorin.mem");
        EXPECT_EQ(result.keptAs, fs::path("Pelorin.mem.fastdb.2"));
        EXPECT_EQ(fileBytes("Pelorin.mem.fastdb.2"), fileBytes(kData / "fastdb375_b_basic.mem"));
        EXPECT_TRUE(fs::is_symlink("Pelorin.mem.fastdb"));
        EXPECT_EQ(fs::read_symlink("Pelorin.mem.fastdb"), c.target);
        EXPECT_EQ(fileBytes(outside / "theirs"), theirs);
        EXPECT_FALSE(isLegacyDatabaseFile("Pelorin.mem")) << "the converted database is in place";
    }
    // Lies outside the test's own folder, so it is removed here.
    fs::remove_all(outside);
}

TEST_F(LegacyFileTest, ALeftoverTemporaryFileDoesNotStopTheConversion)
{
    useSample("fastdb375_b_basic.mem");
    writeBytes("Pelorin.mem.converting", { 'x', 'y' });
    EXPECT_EQ(convertLegacyDatabase("Pelorin.mem").bets, 5u);
    // The leftover is gone as well, not merely passed over.
    EXPECT_EQ(folderNames(), (std::vector<std::string> { "Pelorin.mem", "Pelorin.mem.fastdb" }));
}

TEST_F(LegacyFileTest, ADamagedOldFileIsLeftByteForByteAsItWas)
{
    std::vector<std::uint8_t> bytes = fileBytes(kData / "fastdb375_b_basic.mem");
    // Break the bet chain: the second bet's `next` points nowhere.
    std::uint32_t index;
    // The roots start at byte 16 and take 24 bytes each, so root 1 is at byte 40. Its first four
    // bytes give the position of the index.
    std::memcpy(&index, bytes.data() + 16 + 24, 4); // root 1 is current in this sample
    std::uint32_t bet2;
    // The index holds a four-byte file position for each object id: the entry for 8200 is at index
    // + 32800. The record found there has its `next` id at byte 4.
    std::memcpy(&bet2, bytes.data() + index + 4 * 8200, 4);
    std::memset(bytes.data() + bet2 + 4, 0, 4);
    writeBytes("Pelorin.mem", bytes);

    // The damage is in a record, not in what marks the format, so the refusal below has to come
    // from reading the rows.
    ASSERT_TRUE(isLegacyDatabaseFile("Pelorin.mem"));
    try {
        convertLegacyDatabase("Pelorin.mem");
        FAIL() << "a damaged file was converted";
    } catch (const FastDbError& e) {
        EXPECT_EQ(e.reason(), FastDbError::Reason::Damaged) << e.what();
    }
    EXPECT_EQ(fileBytes("Pelorin.mem"), bytes);
    // Refused before anything was kept or written beside it.
    EXPECT_EQ(folderNames(), (std::vector<std::string> { "Pelorin.mem" }));
}

TEST_F(LegacyFileTest, OnlyOldFormatFilesAreRecognised)
{
    EXPECT_FALSE(isLegacyDatabaseFile("Pelorin.mem")) << "missing";
    writeBytes("Pelorin.mem", {});
    EXPECT_FALSE(isLegacyDatabaseFile("Pelorin.mem")) << "empty";
    // Size alone must not be enough to pass for an old file.
    writeBytes("Pelorin.mem", std::vector<std::uint8_t>(8192, 0));
    EXPECT_FALSE(isLegacyDatabaseFile("Pelorin.mem")) << "zeros";
    // Removed so that the open below makes a new database instead of meeting the zeros.
    fs::remove("Pelorin.mem");
    {
        // The scope closes the database before its file is looked at.
        orvelDatabase db;
        ASSERT_TRUE(db.open("Pelorin"));
    }
    EXPECT_FALSE(isLegacyDatabaseFile("Pelorin.mem")) << "SQLite";
}

TEST_F(LegacyFileTest, BackupFoldersMissingHereAreNamed)
{
    useSample("fastdb375_b_basic.mem");
    // On this computer the second location exists (a folder by that name).
    fs::create_directory("D:\\備份二\\");
    const LegacyConversion result = convertLegacyDatabase("Pelorin.mem");
    EXPECT_EQ(result.missingBackupFolders, (std::vector<std::string> { "C:\\樂透備份\\許功蓋" }));
    const QString notice = LegacyStartup::noticeText(result);
    EXPECT_TRUE(notice.contains(QStringLiteral("5 注"))) << notice.toStdString();
    EXPECT_TRUE(notice.contains(QStringLiteral("3 期"))) << notice.toStdString();
    EXPECT_TRUE(notice.contains(QStringLiteral("Pelorin.mem.fastdb"))) << notice.toStdString();
    EXPECT_TRUE(notice.contains(QStringLiteral("C:\\樂透備份\\許功蓋"))) << notice.toStdString();
    // A folder that was found must not be listed among the missing ones.
    EXPECT_FALSE(notice.contains(QStringLiteral("D:\\備份二"))) << notice.toStdString();
}

// ---------------------------------------------------------------------------
// Damaged old files kept as fixtures (mutations/<reason>/*.mem.gz, each a
// copy of sample fastdb375_b_basic with one fault, compressed): each is
// refused for its reason, the start-up refuses it as a damaged database, and
// the file is left byte for byte with nothing beside it.

std::vector<std::uint8_t> gunzip(const fs::path& file)
{
    std::vector<std::uint8_t> out;
    gzFile in = gzopen(file.c_str(), "rb");
    if (!in)
        return out;
    std::uint8_t buffer[1 << 16];
    for (int n; (n = gzread(in, buffer, sizeof buffer)) > 0;)
        out.insert(out.end(), buffer, buffer + n);
    gzclose(in);
    return out;
}

struct MutationFixture {
    std::string reason; // the folder: not-fastdb, unsupported, damaged
    fs::path file;
};

// Runs while gtest registers the tests, before any test body. The folder's name becomes the
// expected reason, so a new fixture needs only a file in the right folder. Sorting keeps the order
// of the tests the same from run to run.
std::vector<MutationFixture> mutationFixtures()
{
    std::vector<MutationFixture> out;
    for (const auto& folder : fs::directory_iterator(kData / "mutations"))
        for (const auto& file : fs::directory_iterator(folder.path()))
            out.push_back({ folder.path().filename().string(), file.path() });
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.file < b.file; });
    return out;
}

void PrintTo(const MutationFixture& m, std::ostream* os)
{
    *os << m.reason << "/" << m.file.filename().string();
}

class DamagedOldFile : public TempFolderTest, public ::testing::WithParamInterface<MutationFixture> { };

TEST_P(DamagedOldFile, IsRefusedForItsReasonAndLeftAsItWas)
{
    const std::vector<std::uint8_t> bytes = gunzip(GetParam().file);
    // A fixture that failed to unpack must stop here, not count as a refused database.
    ASSERT_GT(bytes.size(), 4096u);
    writeBytes("Pelorin.mem", bytes);
    const std::map<std::string, FastDbError::Reason> reasons {
        { "not-fastdb", FastDbError::Reason::NotFastDb },
        { "unsupported", FastDbError::Reason::Unsupported },
        { "damaged", FastDbError::Reason::Damaged }
    };
    // A folder with an unlisted name is reported here; at() below would throw instead.
    ASSERT_TRUE(reasons.count(GetParam().reason)) << GetParam().reason;

    try {
        convertLegacyDatabase("Pelorin.mem");
        FAIL() << "converted";
    } catch (const FastDbError& e) {
        EXPECT_EQ(e.reason(), reasons.at(GetParam().reason)) << e.what();
    }

    // The start-up: a file it takes for an old one but cannot read is
    // refused before the open; one it does not take for an old one goes on
    // to the open, which refuses it. Either way as a damaged database.
    LegacyStartup startup;
    // An empty result means only that nothing stopped the start-up here, so the database still has
    // to be opened to learn the outcome.
    const std::optional<OpenFailure> refused = startup.convertIfNeeded("Pelorin.mem");
    OpenFailureKind kind = OpenFailureKind::None;
    if (refused) {
        kind = refused->kind;
        EXPECT_FALSE(refused->detail.empty());
    } else {
        orvelDatabase db;
        EXPECT_FALSE(db.open("Pelorin"));
        kind = db.openFailure().kind;
    }
    EXPECT_EQ(kind, OpenFailureKind::Damaged);
    EXPECT_FALSE(startup.converted());
    // Compared after both the direct conversion and the start-up, so neither may have touched the
    // file.
    EXPECT_EQ(fileBytes("Pelorin.mem"), bytes);
    EXPECT_EQ(folderNames(), (std::vector<std::string> { "Pelorin.mem" }));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DamagedOldFile, ::testing::ValuesIn(mutationFixtures()),
                         [](const auto& info) {
                             // Two stems take off ".gz" and then ".mem". The reason in front keeps
                             // files of the same name in different folders apart, and its hyphens
                             // become underscores, as in not_fastdb, because gtest accepts none.
                             std::string name =
                                 info.param.reason + "_" + fs::path(info.param.file.stem()).stem().string();
                             for (char& c : name)
                                 if (c == '-')
                                     c = '_';
                             return name;
                         });

// ---------------------------------------------------------------------------
// The real start-up.

class LegacyStartupTest : public TempFolderTest { };

TEST_F(LegacyStartupTest, FirstStartShowsTheConvertedBetsAndSaysWhereTheOldFileIs)
{
    useSample("fastdb375_b_basic.mem");
    // Declared outside the block because the text is checked after the form and database are gone.
    QString notice;
    {
        orvelDatabase db;
        TMarkSixForm form(db);
        // Set up before show(), so that the notice raised during the start-up is answered with
        // Return and its text is stored.
        auto came = answerYesNo(Qt::Key_Return, &notice);
        form.show();
        ASSERT_FALSE(form.openFailed());
        EXPECT_TRUE(QTest::qWaitFor([&] { return *came; }, kTestWaitMs));
        ASSERT_EQ(form.betModel()->betCount(), 5);
        // The first and the last bet together show that the list was neither cut short nor turned
        // round.
        EXPECT_EQ(form.betModel()->betAt(0).bet, (MarkRecord { 1, 2, 3, 4, 5, 6 }));
        EXPECT_EQ(form.betModel()->betAt(4).bet, (MarkRecord { 5, 15, 25, 33, 40, 48 }));
        EXPECT_EQ(child<QLabel>(&form, "StatusBar1Panel0")->text(), QStringLiteral("總注數: 5"));
    }
    EXPECT_TRUE(notice.startsWith(QStringLiteral("舊版資料庫已轉換: 5 注, 過往開獎號碼 3 期.")))
        << notice.toStdString();
    // The notice gives the full path of the kept file, not just its name.
    EXPECT_TRUE(notice.contains(QString::fromStdString((folder() / "Pelorin.mem.fastdb").string())))
        << notice.toStdString();
    EXPECT_EQ(fileBytes("Pelorin.mem.fastdb"), fileBytes(kData / "fastdb375_b_basic.mem"));

    // Second start: the converted database opens as it is, no notice.
    bool noticeAgain = false;
    // Watches for a dialog that should not come. Closing it lets the test go on and fail at the
    // check rather than hang.
    QTimer::singleShot(1000, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            noticeAgain = true;
            modal->close();
        }
    });
    orvelDatabase db;
    TMarkSixForm form(db);
    form.show();
    // Longer than the timer's 1000 ms, so the look for a dialog has taken place before the flag is
    // read.
    QTest::qWait(1100);
    EXPECT_FALSE(noticeAgain);
    EXPECT_FALSE(form.openFailed());
    EXPECT_EQ(form.betModel()->betCount(), 5);
    EXPECT_EQ(folderNames(), (std::vector<std::string> { "Pelorin.mem", "Pelorin.mem.fastdb" }));
}

TEST_F(LegacyStartupTest, AnUnreadableOldFileEndsWithExitCodeOneAndIsLeftAsItWas)
{
    std::vector<std::uint8_t> bytes = fileBytes(kData / "fastdb375_d_large.mem");
    // A bet chain that loops back to its first bet.
    std::uint32_t index;
    // Root 0 starts at byte 16, with no 24 added as in the basic sample.
    std::memcpy(&index, bytes.data() + 16, 4); // root 0 is current in this sample
    // Parsed while still intact, to learn the ids of the first and last bets.
    const LegacyDatabase old = fastdb::read(bytes);
    std::uint32_t last;
    std::memcpy(&last, bytes.data() + index + 4 * old.bets.oids.back(), 4);
    // Byte 4 of a record is its `next` id, so the last bet now leads back to the first.
    std::memcpy(bytes.data() + last + 4, &old.bets.oids.front(), 4);
    const std::uint32_t none = 0xFFFFFFFF;
    std::uint32_t table = 0;
    // Looks through ids 8194 to 8197 for the table record whose first-row id, at byte 40, is the
    // first bet. That is the bet table, and the search stops there.
    for (std::uint32_t oid = 8194; oid < 8198 && !table; ++oid) {
        std::uint32_t rec;
        std::memcpy(&rec, bytes.data() + index + 4 * oid, 4);
        std::uint32_t first;
        std::memcpy(&first, bytes.data() + rec + 40, 4);
        if (first == old.bets.oids.front())
            table = rec;
    }
    // With no table found, the write below would land at byte 44 of the file, inside root 1.
    ASSERT_NE(table, 0u);
    // Byte 44 holds the table's last-row id. While it named a real row, a reader could stop there
    // and miss the loop.
    std::memcpy(bytes.data() + table + 44, &none, 4); // the last row is never reached
    writeBytes("Pelorin.mem", bytes);

    orvelDatabase db;
    QString notice;
    // Must come before runPelorin, which returns only once the error message has been answered.
    auto came = answerYesNo(Qt::Key_Return, &notice);
    EXPECT_EQ(runPelorin(db), 1);
    EXPECT_TRUE(*came);
    EXPECT_EQ(notice, QStringLiteral("資料庫開啟錯誤.\n資料庫檔案已損壞. 請從備份修復."));
    EXPECT_EQ(fileBytes("Pelorin.mem"), bytes);
    // No kept copy either: a file that cannot be read is not renamed or duplicated.
    EXPECT_EQ(folderNames(), (std::vector<std::string> { "Pelorin.mem" }));
}

} // namespace
