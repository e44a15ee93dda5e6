// SPDX-License-Identifier: GPL-3.0-or-later
// The reader of old database files, linked without widgets so that it
// builds quickly under the sanitizers (PELORIN_SANITIZE). The sample files
// are opened read-only and never written; mutations work on copies in memory.
#include "FastDbReader.h"
#include "TempFolderTest.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <random>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Reason = FastDbError::Reason;
using Bytes = std::vector<std::uint8_t>;

// The build supplies PELORIN_LEGACY_DATA as a macro. The samples and manifest.json sit side by
// side in this folder, so both are found relative to it.
const std::filesystem::path kData { PELORIN_LEGACY_DATA };

// Parsed once, on the first call, and kept for the whole run. A missing or unparsable manifest
// gives an empty object, not an error. SampleTest would then have no cases at all, and it is
// ManifestListsEverySample that fails, because its counts cannot match.
QJsonObject manifest()
{
    static const QJsonObject doc = [] {
        QFile f(QString::fromStdString((kData / "manifest.json").string()));
        if (!f.open(QIODevice::ReadOnly))
            return QJsonObject {};
        return QJsonDocument::fromJson(f.readAll()).object();
    }();
    return doc;
}

QJsonObject manifestEntry(const std::string& file)
{
    // toArray() returns an array by value, and the loop keeps that array alive. The temporaries it
    // was taken from may go away before the first pass.
    for (const QJsonValue& v : manifest().value("files").toArray())
        if (v.toObject().value("file").toString().toStdString() == file)
            return v.toObject();
    // An unknown name gives an empty object, which callers have to test for before they compare
    // anything against it.
    return {};
}

std::vector<std::string> manifestFiles()
{
    std::vector<std::string> files;
    for (const QJsonValue& v : manifest().value("files").toArray())
        files.push_back(v.toObject().value("file").toString().toStdString());
    return files;
}

// Copies the mapped bytes into a vector of their own, so the mapping ends with this function and a
// test that changes the result touches only memory, not the sample on disk.
Bytes sample(const std::string& file)
{
    const fastdb::MappedFile mapped = fastdb::loadFile(kData / file);
    return Bytes(mapped.bytes().begin(), mapped.bytes().end());
}

// Uses memcpy because an offset in the file need not be aligned for a 32-bit load. The value is
// read in the host's byte order, so it matches the little-endian files on a little-endian host: 01
// 00 00 00 gives 1. There is no range check; at + 4 must not exceed the size.
std::uint32_t u32(const Bytes& b, std::size_t at)
{
    std::uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

// The counterpart of u32, with the same byte order and the same precondition. It overwrites four
// bytes in place and does not grow the vector.
void setU32(Bytes& b, std::size_t at, std::uint32_t v)
{
    std::memcpy(b.data() + at, &v, 4);
}

QJsonArray rowsOf(const QJsonObject& entry, const char* table)
{
    return entry.value("tables").toObject().value(table).toObject().value("rows").toArray();
}

// Compares whole vectors, so a missing id, an extra id and two ids in the wrong order all fail. It
// uses EXPECT, so the caller goes on to compare the row values as well.
template <class T>
void expectOids(const LegacyTable<T>& t, const QJsonArray& rows, const char* table)
{
    std::vector<std::uint32_t> expected;
    for (const QJsonValue& r : rows)
        expected.push_back(static_cast<std::uint32_t>(r.toObject().value("oid").toInteger()));
    EXPECT_EQ(t.oids, expected) << table << " rows are not in chain order";
}

// Reads the six numbers under "m". A shorter array leaves the rest at zero and longer ones are cut
// off, so [1, 2, 3] becomes {1, 2, 3, 0, 0, 0}.
std::array<int, 6> numbers(const QJsonObject& row)
{
    std::array<int, 6> m {};
    const QJsonArray a = row.value("m").toArray();
    for (std::size_t i = 0; i < m.size() && i < static_cast<std::size_t>(a.size()); ++i)
        m[i] = a.at(static_cast<qsizetype>(i)).toInt();
    return m;
}

// ---------------------------------------------------------------------------
// Every sample decodes to exactly the rows its manifest lists, in order.

class SampleTest : public ::testing::TestWithParam<std::string> { };

TEST_P(SampleTest, DecodesExactlyTheManifestRows)
{
    const std::string file = GetParam();
    const QJsonObject entry = manifestEntry(file);
    ASSERT_FALSE(entry.isEmpty());

    const Bytes bytes = sample(file);
    // Checked before decoding, so that an altered sample is reported as such and not as a fault of
    // the reader. toHex() writes lower-case digits, so the manifest has to hold its digests in
    // lower case too.
    ASSERT_EQ(QCryptographicHash::hash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                       QCryptographicHash::Sha256)
                  .toHex()
                  .toStdString(),
              entry.value("sha256").toString().toStdString())
        << "the test copy of the sample has changed";

    const LegacyDatabase db = fastdb::read(bytes);
    const QJsonObject header = entry.value("header").toObject();
    const QJsonArray version = header.value("version").toArray();
    EXPECT_EQ(db.majorVersion, version.at(0).toInt());
    EXPECT_EQ(db.minorVersion, version.at(1).toInt());
    EXPECT_EQ(db.dirty, header.value("dirty").toInt() != 0);

    const QJsonArray configs = rowsOf(entry, "Config");
    // Fatal when the counts differ, because the loop below runs over the decoded rows only and
    // pairs row i with manifest row i. The other tables follow the same pattern: count, then ids,
    // then values.
    ASSERT_EQ(db.configs.rows.size(), static_cast<std::size_t>(configs.size()));
    expectOids(db.configs, configs, "Config");
    for (std::size_t i = 0; i < db.configs.rows.size(); ++i) {
        const QJsonObject r = configs.at(static_cast<qsizetype>(i)).toObject();
        const Config& c = db.configs.rows[i];
        EXPECT_EQ(c.no, r.value("no").toInteger());
        EXPECT_EQ(c.resultDate, r.value("resultDate_stamp").toInteger());
        EXPECT_EQ(c.g6, r.value("g6").toInteger());
        EXPECT_EQ(c.g55, r.value("g55").toInteger());
        EXPECT_EQ(c.g5, r.value("g5").toInteger());
        EXPECT_EQ(c.g45, r.value("g45").toInteger());
        EXPECT_EQ(c.g4, r.value("g4").toInteger());
        EXPECT_EQ(c.g35, r.value("g35").toInteger());
        EXPECT_EQ(c.g3, r.value("g3").toInteger());
    }

    const QJsonArray bets = rowsOf(entry, "MarkRecord");
    ASSERT_EQ(db.bets.rows.size(), static_cast<std::size_t>(bets.size()));
    expectOids(db.bets, bets, "MarkRecord");
    for (std::size_t i = 0; i < db.bets.rows.size(); ++i) {
        const auto m = numbers(bets.at(static_cast<qsizetype>(i)).toObject());
        const MarkRecord& b = db.bets.rows[i];
        // Comparing arrays shows all six numbers in one failure message. The extra parentheses are
        // needed: without them the preprocessor would take the commas inside the braces as
        // separators of macro arguments.
        EXPECT_EQ((std::array<int, 6> { b.m1, b.m2, b.m3, b.m4, b.m5, b.m6 }), m) << "bet " << i;
    }

    const QJsonArray awards = rowsOf(entry, "Award");
    ASSERT_EQ(db.awards.rows.size(), static_cast<std::size_t>(awards.size()));
    expectOids(db.awards, awards, "Award");
    for (std::size_t i = 0; i < db.awards.rows.size(); ++i) {
        const QJsonObject r = awards.at(static_cast<qsizetype>(i)).toObject();
        const Award& a = db.awards.rows[i];
        EXPECT_EQ(a.no, r.value("no").toInt());
        EXPECT_EQ((std::array<int, 6> { a.m1, a.m2, a.m3, a.m4, a.m5, a.m6 }), numbers(r)) << "award " << i;
        EXPECT_EQ(a.special, r.value("special").toInt());
    }

    const QJsonArray backups = rowsOf(entry, "BackupRecord");
    ASSERT_EQ(db.backups.rows.size(), static_cast<std::size_t>(backups.size()));
    expectOids(db.backups, backups, "BackupRecord");
    for (std::size_t i = 0; i < db.backups.rows.size(); ++i) {
        const QJsonObject r = backups.at(static_cast<qsizetype>(i)).toObject();
        const BackupRecord& b = db.backups.rows[i];
        EXPECT_EQ(b.lastBackupDate, r.value("lastBackupDate_stamp").toInteger());
        EXPECT_EQ(b.everytime, r.value("everytime").toBool());
        EXPECT_EQ(b.everyday, r.value("everyday").toBool());
        EXPECT_EQ(b.lastBackup, r.value("lastBackup").toInt());
        EXPECT_EQ(b.totalBackup, r.value("totalBackup").toInt());
        // toStdString() yields UTF-8, so the reader must already have converted the path from code
        // page 950 for this to match.
        EXPECT_EQ(b.path, r.value("path_cp950").toString().toStdString());
        EXPECT_EQ(b.path2, r.value("path2_cp950").toString().toStdString());
        EXPECT_EQ(b.backupPath, r.value("backupPath").toBool());
        EXPECT_EQ(b.backupPath2, r.value("backupPath2").toBool());
    }

    // Rows a crash left uncommitted never appear.
    for (const QJsonValue& v : entry.value("uncommitted_must_not_appear").toArray())
        EXPECT_EQ(std::count(db.bets.oids.begin(), db.bets.oids.end(),
                             static_cast<std::uint32_t>(v.toObject().value("oid").toInteger())),
                  0);
}

INSTANTIATE_TEST_SUITE_P(Manifest, SampleTest, ::testing::ValuesIn(manifestFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // GoogleTest accepts only letters, digits and underscores in a test
                             // name, and each name must be unique within the suite. A stem such as
                             // "a-b" becomes "a_b", so two samples that differ only in punctuation
                             // would collide.
                             std::string name = std::filesystem::path(info.param).stem().string();
                             // The cast in the loop matters because isalnum is undefined for
                             // negative values, which a plain char above 0x7F can be.
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

TEST(FastDbReader, ManifestListsEverySample)
{
    // A sample added to the folder without its manifest row would go untested.
    std::size_t samples = 0;
    for (const auto& e : std::filesystem::directory_iterator(kData))
        samples += e.path().extension() == ".mem";
    // Compares counts, not names. A manifest row that names a file that is not there shows up in
    // SampleTest instead, when the sample is loaded. The minimum below keeps two empty sides from
    // passing as equal.
    EXPECT_EQ(manifestFiles().size(), samples);
    EXPECT_GE(samples, 8u);
}

TEST(FastDbReader, BuildsAndVariantsOfTheSameDataReadAlike)
{
    const LegacyDatabase base = fastdb::read(sample("fastdb375_b_basic.mem"));
    // Only row values are compared here. Versions and object ids are left out, so the twins may
    // differ in those.
    for (const char* twin : { "fastdb375ai_b_basic.mem", "fastdb270_b_basic.mem" }) {
        SCOPED_TRACE(twin);
        const LegacyDatabase other = fastdb::read(sample(twin));
        EXPECT_EQ(other.configs.rows, base.configs.rows);
        EXPECT_EQ(other.bets.rows, base.bets.rows);
        EXPECT_EQ(other.awards.rows, base.awards.rows);
        EXPECT_EQ(other.backups.rows, base.backups.rows);
    }
}

// A file stretched with holes to just under 4 GiB (as a truncate does) is
// judged without reading the holes: memory stays far below the file's
// length, whether the header gives the stretched file away (refused) or was
// made to agree with it (read like the file it was). Read in a child, whose
// peak resident size is its own.
class SparseFileTest : public TempFolderTest, public ::testing::WithParamInterface<bool> { };

TEST_P(SparseFileTest, IsJudgedWithoutLoadingItsHoles)
{
    const bool headerAgrees = GetParam();
    const std::filesystem::path big = folder() / "sparse.mem";
    std::filesystem::copy_file(kData / "fastdb375_b_basic.mem", big);
    // 4294967295 bytes, one less than 4 GiB, is the largest length that the header's 32-bit size
    // field can record, which lets the second variant make header and file agree.
    constexpr std::uint32_t length = std::numeric_limits<std::uint32_t>::max();
    std::filesystem::resize_file(big, length);
    if (headerAgrees) {
        // ReadWrite opens without truncating and starts at offset 0, so only the first four bytes
        // change. The file object closes at the end of this block, which flushes the new size
        // before the child reads the file.
        QFile f(QString::fromStdString(big.string()));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const std::uint32_t size = length; // the header's recorded size, little-endian
        ASSERT_EQ(f.write(reinterpret_cast<const char*>(&size), sizeof size), qint64(sizeof size));
    }
    // Decoded before the fork, so the child inherits the expected rows and only has to send back a
    // small verdict.
    const LegacyDatabase expected = fastdb::read(sample("fastdb375_b_basic.mem"));

    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child must not return into GoogleTest: it would run the remaining tests a second time,
    // and the fixture's clean-up with them. Hence every exception is caught here and the branch
    // ends in _exit, which runs no destructors or exit handlers. Results go through the pipe,
    // since an assertion made here would be recorded only in the child's copy of the test state.
    if (child == 0) {
        long verdict[2] = { 0, 0 };
        try {
            const LegacyDatabase read = fastdb::readFile(big);
            verdict[0] =
                read.bets.rows == expected.bets.rows && read.awards.rows == expected.awards.rows ? 1 : 2;
        } catch (const FastDbError&) {
            verdict[0] = 3;
        } catch (...) {
            verdict[0] = 4;
        }
        struct rusage usage { };
        ::getrusage(RUSAGE_SELF, &usage);
        verdict[1] = usage.ru_maxrss; // KiB
        const bool sent = ::write(report[1], verdict, sizeof verdict) == sizeof verdict;
        ::_exit(sent ? 0 : 1);
    }
    ::close(report[1]);
    long verdict[2] = { 0, 0 };
    // The parent has closed its own write end by now. If the child dies before it reports, no
    // writer is left and the read returns 0 instead of blocking, so received becomes false. The
    // child is reaped before the first assertion that could leave the test early.
    const bool received = ::read(report[0], verdict, sizeof verdict) == sizeof verdict;
    ::close(report[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(received);
    EXPECT_EQ(verdict[0], headerAgrees ? 1 : 3) << "1: the rows, 2: other rows, 3: refused, 4: another error";
    // The limit is 524288 KiB, or 512 MiB. Holding the whole file in memory would take about
    // 4194304 KiB, eight times as much.
    EXPECT_LT(verdict[1], 512L * 1024) << "peak resident KiB while reading a 4 GiB sparse file";
}

INSTANTIATE_TEST_SUITE_P(Header, SparseFileTest, ::testing::Values(false, true), [](const auto& info) {
    return info.param ? "AgreesWithTheLength" : "KeepsItsSize";
});

// The fuzz seeds are the samples with the object index moved right after the
// header and the records packed behind it: positions come from the header,
// not from where a fresh file happens to put things.
TEST(FastDbReader, RelocatedIndexAndRecordsReadAlike)
{
    std::size_t seeds = 0;
    for (const auto& e : std::filesystem::directory_iterator(PELORIN_FUZZ_CORPUS)) {
        const std::string file = e.path().filename().string();
        // Corpus files without a sample of the same name have nothing to be compared with and are
        // not counted as seeds.
        if (!std::filesystem::exists(kData / file))
            continue;
        SCOPED_TRACE(file);
        ++seeds;
        const fastdb::MappedFile mapped = fastdb::loadFile(e.path());
        const Bytes moved(mapped.bytes().begin(), mapped.bytes().end());
        ASSERT_LT(moved.size(), 128u * 1024);
        const LegacyDatabase a = fastdb::read(moved);
        const LegacyDatabase b = fastdb::read(sample(file));
        EXPECT_EQ(a.configs.rows, b.configs.rows);
        EXPECT_EQ(a.bets.rows, b.bets.rows);
        // The ids of the bets are compared as well as their values: moving the index must change
        // neither which id a row has nor the order of the chain.
        EXPECT_EQ(a.bets.oids, b.bets.oids);
        EXPECT_EQ(a.awards.rows, b.awards.rows);
        EXPECT_EQ(a.backups.rows, b.backups.rows);
    }
    // Without this minimum, a corpus whose names no longer match the samples would pass without a
    // single comparison.
    EXPECT_GE(seeds, 8u);
}

TEST(FastDbReader, Cp950KeepsBackslashTrailBytesAndMarksBadBytes)
{
    // Each of the three Chinese characters is a two-byte pair whose second byte is 0x5C, the code
    // of the ASCII backslash. Only the third byte and the last one are real separators; a decoder
    // that looked at single bytes would find five.
    const Bytes paths { 'C', ':', '\\', 0xB3, 0x5C, 0xA5, 0x5C, 0xBB, 0x5C, '\\' };
    EXPECT_EQ(fastdb::decodeCp950(paths), "C:\\許功蓋\\");
    // A lead byte at the very end has no partner and becomes one U+FFFD, which is EF BF BD in
    // UTF-8.
    const Bytes cut { 'a', 0xB3 };
    EXPECT_EQ(fastdb::decodeCp950(cut), "a\xEF\xBF\xBD");
    const Bytes invalid { 0xFF, 'b' };
    // The bad byte is replaced alone and the 'b' after it survives. The expected literal is split
    // in two because a hex escape takes every hex digit that follows, so "\xBDb" would be read as
    // one escape.
    EXPECT_EQ(fastdb::decodeCp950(invalid),
              "\xEF\xBF\xBD"
              "b");
}

// ---------------------------------------------------------------------------
// Files that are not old databases at all.

struct GarbageCase {
    const char* name;
    Bytes bytes;
};

class GarbageTest : public ::testing::TestWithParam<GarbageCase> { };

TEST_P(GarbageTest, IsNotRecognisedNorRead)
{
    const Bytes& bytes = GetParam().bytes;
    // Recognition and reading are tested on the same bytes, so the two have to agree: the quick
    // check says no, and the full read refuses with NotFastDb and not with Damaged.
    EXPECT_FALSE(fastdb::looksLikeFastDb(bytes, bytes.size()));
    try {
        fastdb::read(bytes);
        FAIL() << "read a file that is not one";
    } catch (const FastDbError& e) {
        EXPECT_EQ(e.reason(), Reason::NotFastDb) << e.what();
    }
}

Bytes randomBytes(std::size_t n)
{
    // The fixed seed gives the same bytes in every run, so a failure can be repeated.
    std::mt19937 gen(20031218);
    Bytes b(n);
    for (auto& c : b)
        c = static_cast<std::uint8_t>(gen());
    return b;
}

Bytes sqliteHeader()
{
    Bytes b(8192, 0);
    // The text has 15 characters; copying 16 bytes takes its terminating NUL too, which is part of
    // SQLite's file signature.
    std::memcpy(b.data(), "SQLite format 3", 16);
    return b;
}

INSTANTIATE_TEST_SUITE_P(Inputs, GarbageTest,
                         ::testing::Values(GarbageCase { "Empty", {} },
                                           GarbageCase { "Page_less_one", Bytes(4095, 0) },
                                           GarbageCase { "Mebibyte_of_zeros", Bytes(1 << 20, 0) },
                                           GarbageCase { "Random_bytes", randomBytes(1 << 20) },
                                           GarbageCase { "SQLite_file", sqliteHeader() }),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Damaged copies of sample b (current root 1): each is refused with its
// reason and a message, never a crash or a hang.

// Positions inside the sample, found through its own structures.
struct Layout {
    explicit Layout(const Bytes& b)
        : bytes(b)
    {
        // The word at offset 4 selects one of the root entries, which start at offset 16 and are
        // 24 bytes each. For root 1 the entry is at 16 + 24 * 1 = 40, and its first word is the
        // file offset of the object index.
        curr = u32(b, 4);
        root = 16 + 24 * curr;
        index = u32(b, root);
    }
    // The index has one 4-byte slot for each id, so the slot of id 8200 lies 32800 bytes past the
    // start of the index.
    std::size_t slot(std::uint32_t oid) const { return index + 4 * oid; }
    // The slot's value is taken as a file offset without masking or checking, so this works only
    // for ids in use. It reads the live bytes: once a case has overwritten a slot, the result
    // changes with it.
    std::size_t record(std::uint32_t oid) const { return u32(bytes, slot(oid)); }

    // A reference, so the vector must outlive the layout and changes to it are seen through
    // record(). The three numbers below are taken once, in the constructor, and stay as they were.
    const Bytes& bytes;
    std::size_t curr;
    std::size_t root;
    std::size_t index;
};

// Object ids in sample b.
constexpr std::uint32_t kMarkRecordTable = 8196;
// The bets form one chain of five rows, which is why row counts of 4 and 6 are both wrong in the
// cases below. In each record the first word is its size, the word at 4 the next id and the word
// at 8 the previous one.
constexpr std::uint32_t kBet1 = 8199, kBet2 = 8200, kBet3 = 8201, kBet5 = 8203;
constexpr std::uint32_t kBackupRow = 8207;

struct MutationCase {
    const char* name;
    std::function<void(Bytes&, const Layout&)> mutate;
    Reason expected;
};

class MutationTest : public ::testing::TestWithParam<MutationCase> { };

TEST_P(MutationTest, IsRefusedWithItsReason)
{
    // Each case starts from a fresh copy, so the damage of one cannot hide or add to that of
    // another.
    Bytes bytes = sample("fastdb375_b_basic.mem");
    const Layout layout(bytes);
    ASSERT_EQ(layout.curr, 1u);
    GetParam().mutate(bytes, layout);
    try {
        const LegacyDatabase db = fastdb::read(bytes);
        FAIL() << "accepted, with " << db.bets.rows.size() << " bets";
    } catch (const FastDbError& e) {
        EXPECT_EQ(e.reason(), GetParam().expected) << e.what();
        EXPECT_STRNE(e.what(), "");
    }
}

Bytes::value_type* at(Bytes& b, std::size_t offset)
{
    return b.data() + offset;
}

// Offset of the 8-byte varying header of BackupRecord.path in its row (from
// the file's descriptor layout: 20).
constexpr std::size_t kPathField = 20;

// The expected reason shows how far the reader gets. A bad header state, root entry or metatable
// means NotFastDb, and either of the two low bits in the word at 72 means Unsupported. Faults in
// rows, descriptors and strings mean Damaged, and so does a length that disagrees with the
// recorded size.
INSTANTIATE_TEST_SUITE_P(
    Sample_b, MutationTest,
    ::testing::Values(
        MutationCase { "Current_root_2", [](Bytes& b, const Layout&) { setU32(b, 4, 2); },
                       Reason::NotFastDb },
        MutationCase { "Not_initialised", [](Bytes& b, const Layout&) { setU32(b, 12, 0); },
                       Reason::NotFastDb },
        MutationCase { "Unknown_version", [](Bytes& b, const Layout&) { setU32(b, 64, 9); },
                       Reason::NotFastDb },
        MutationCase {
            "Index_past_the_end",
            [](Bytes& b, const Layout& l) { setU32(b, l.root, static_cast<std::uint32_t>(b.size())); },
            Reason::NotFastDb },
        MutationCase { "Index_capacity_wraps_32_bits",
                       [](Bytes& b, const Layout& l) { setU32(b, l.root + 8, 0xFFFFFC00u); },
                       Reason::NotFastDb },
        MutationCase { "Index_used_above_capacity",
                       [](Bytes& b, const Layout& l) { setU32(b, l.root + 16, u32(b, l.root + 8) + 1); },
                       Reason::NotFastDb },
        MutationCase { "Metatable_slot_free",
                       [](Bytes& b, const Layout& l) { setU32(b, l.slot(1), 0x80000000u); },
                       Reason::NotFastDb },
        MutationCase { "Metatable_renamed",
                       [](Bytes& b, const Layout& l) {
                           // The word at 16 of a table record is the offset of its name, counted
                           // from the start of the record, so this reaches the first letter of the
                           // name.
                           const std::size_t rec = l.record(1);
                           *at(b, rec + u32(b, rec + 16)) = 'N';
                       },
                       Reason::NotFastDb },
        MutationCase { "Eight_byte_offsets", [](Bytes& b, const Layout&) { setU32(b, 72, u32(b, 72) | 0x2); },
                       Reason::Unsupported },
        MutationCase { "Eight_byte_ids", [](Bytes& b, const Layout&) { setU32(b, 72, u32(b, 72) | 0x1); },
                       Reason::Unsupported },
        MutationCase { "Recorded_size_differs", [](Bytes& b, const Layout&) { setU32(b, 0, 4096); },
                       Reason::Damaged },
        MutationCase { "Truncated", [](Bytes& b, const Layout&) { b.resize(600 * 1024); }, Reason::Damaged },
        MutationCase { "Next_loops_to_itself",
                       [](Bytes& b, const Layout& l) { setU32(b, l.record(kBet3) + 4, kBet3); },
                       Reason::Damaged },
        MutationCase { "Next_loops_back_to_first",
                       [](Bytes& b, const Layout& l) { setU32(b, l.record(kBet3) + 4, kBet1); },
                       Reason::Damaged },
        MutationCase { "Next_zero_before_last_row",
                       [](Bytes& b, const Layout& l) { setU32(b, l.record(kBet2) + 4, 0); },
                       Reason::Damaged },
        MutationCase { "Next_to_a_free_id",
                       [](Bytes& b, const Layout& l) { setU32(b, l.slot(kBet3), 0x80000000u); },
                       Reason::Damaged },
        MutationCase { "Next_beyond_the_index",
                       [](Bytes& b, const Layout& l) { setU32(b, l.record(kBet2) + 4, 0xFFFFFFFFu); },
                       Reason::Damaged },
        MutationCase { "Prev_mismatch",
                       [](Bytes& b, const Layout& l) { setU32(b, l.record(kBet3) + 8, kBet1); },
                       Reason::Damaged },
        MutationCase { "Row_count_larger",
                       [](Bytes& b, const Layout& l) { setU32(b, l.record(kMarkRecordTable) + 32, 6); },
                       Reason::Damaged },
        MutationCase { "Row_count_smaller",
                       [](Bytes& b, const Layout& l) { setU32(b, l.record(kMarkRecordTable) + 32, 4); },
                       Reason::Damaged },
        MutationCase { "Row_count_huge_with_cycle",
                       [](Bytes& b, const Layout& l) {
                           // The count claims 4294967295 rows while the last bet points back to
                           // the first, so neither the count nor the end of the chain would stop a
                           // walk in reasonable time. The reader has to notice the contradiction
                           // by other means.
                           setU32(b, l.record(kMarkRecordTable) + 32, 0xFFFFFFFFu);
                           setU32(b, l.record(kMarkRecordTable) + 44, 0x7FFF);
                           setU32(b, l.record(kBet5) + 4, kBet1);
                       },
                       Reason::Damaged },
        MutationCase { "Row_size_past_the_end",
                       [](Bytes& b, const Layout& l) { setU32(b, l.record(kBet2), 0xFFFFFFF0u); },
                       Reason::Damaged },
        MutationCase { "Row_shorter_than_fixed_part",
                       [](Bytes& b, const Layout& l) { setU32(b, l.record(kBet2), 13); }, Reason::Damaged },
        MutationCase { "Row_handle_misaligned",
                       [](Bytes& b, const Layout& l) { setU32(b, l.slot(kBet2), l.record(kBet2) + 2); },
                       Reason::Damaged },
        MutationCase { "Table_descriptor_is_a_bitmap_page",
                       [](Bytes& b, const Layout& l) { setU32(b, l.slot(kMarkRecordTable), 0x1001); },
                       Reason::Damaged },
        MutationCase {
            "Field_descriptors_past_the_record",
            [](Bytes& b, const Layout& l) { setU32(b, l.record(kMarkRecordTable) + 20, 0x10000000); },
            Reason::Damaged },
        MutationCase { "Field_outside_fixed_part",
                       [](Bytes& b, const Layout& l) {
                           const std::size_t rec = l.record(kMarkRecordTable);
                           // The word at 24 of the table record leads to the field descriptors, 44
                           // bytes each. The sixth begins 44 * 5 = 220 bytes after the first, and
                           // its offset word is 28 bytes further on, at 248.
                           setU32(b, rec + u32(b, rec + 24) + 44 * 5 + 28, 100); // m6's offset
                       },
                       Reason::Damaged },
        MutationCase { "Field_of_another_type",
                       [](Bytes& b, const Layout& l) {
                           const std::size_t rec = l.record(kMarkRecordTable);
                           setU32(b, rec + u32(b, rec + 24) + 24, 3); // m1 as int4
                       },
                       Reason::Damaged },
        MutationCase { "Field_name_outside_the_record",
                       [](Bytes& b, const Layout& l) {
                           const std::size_t rec = l.record(kMarkRecordTable);
                           setU32(b, rec + u32(b, rec + 24) + 4, 0x80000000u);
                       },
                       Reason::Damaged },
        MutationCase {
            "String_offset_outside_the_record",
            [](Bytes& b, const Layout& l) { setU32(b, l.record(kBackupRow) + kPathField + 4, 5000); },
            Reason::Damaged },
        MutationCase {
            "String_negative_offset",
            [](Bytes& b, const Layout& l) { setU32(b, l.record(kBackupRow) + kPathField + 4, 0xFFFFFFF0u); },
            Reason::Damaged },
        MutationCase {
            "String_count_outside_the_record",
            [](Bytes& b, const Layout& l) { setU32(b, l.record(kBackupRow) + kPathField, 0xFFFFFFFFu); },
            Reason::Damaged },
        MutationCase { "String_without_NUL",
                       [](Bytes& b, const Layout& l) {
                           const std::size_t rec = l.record(kBackupRow);
                           // The first word of a string's header is its length with the NUL
                           // included, and the second is where the text starts, counted from the
                           // record. The last byte is therefore at body + length - 1; for an empty
                           // string of length 1 that is the NUL itself.
                           const std::size_t body = rec + u32(b, rec + kPathField + 4);
                           *at(b, body + u32(b, rec + kPathField) - 1) = 'x';
                       },
                       Reason::Damaged }),
    [](const auto& info) { return std::string(info.param.name); });

// Random byte changes in the parts of sample b that are read (header, live
// index slots, records): every outcome is rows or a FastDbError.
TEST(FastDbReader, RandomDamageNeverEscapesAsAnythingElse)
{
    const Bytes original = sample("fastdb375_b_basic.mem");
    const Layout layout(original);
    // Pairs of start and length. The first two cover the header and the slots of ids 0 to 2; the
    // loops add the 14 slots of ids 8194 to 8207 and eight whole records, whose lengths come from
    // their own first word. No length may be zero, since it is used as a divisor below.
    std::vector<std::pair<std::size_t, std::size_t>> live { { 0, 80 }, { layout.slot(0), 12 } };
    for (std::uint32_t oid = 8194; oid < 8208; ++oid)
        live.emplace_back(layout.slot(oid), 4);
    for (std::uint32_t oid : { 1u, 8194u, 8195u, 8196u, 8197u, 8199u, 8203u, 8207u })
        live.emplace_back(layout.record(oid), u32(original, layout.record(oid)));

    std::mt19937 gen(7);
    int refused = 0;
    for (int round = 0; round < 3000; ++round) {
        Bytes bytes = original;
        // One to four bytes change per round: round 0 changes one, round 7 changes four. Each
        // round begins with the undamaged bytes, so the changes do not pile up.
        for (int k = 0; k < 1 + round % 4; ++k) {
            // The region is drawn first and the byte within it second, so a 4-byte slot is hit
            // about as often as a whole record.
            const auto& [start, length] = live[gen() % live.size()];
            bytes[start + gen() % length] = static_cast<std::uint8_t>(gen());
        }
        // Both outcomes are accepted, rows or a FastDbError. Any other exception leaves the test
        // body and fails it, and the fixed seed makes that round come back in the next run.
        try {
            fastdb::read(bytes);
        } catch (const FastDbError&) {
            ++refused;
        }
    }
    // Shows that at least some of the damage reached the reader's checks; otherwise a reader that
    // accepted everything would pass.
    EXPECT_GT(refused, 0);
}

} // namespace
