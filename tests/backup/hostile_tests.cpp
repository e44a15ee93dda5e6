// SPDX-License-Identifier: GPL-3.0-or-later
// Files from outside are never trusted.
//  - Every hostile archive kept with the fuzz seeds, and every split archive
//    with a volume missing, out of order or foreign, is refused by the
//    restore, and the database it would have replaced stays byte for byte
//    as it was, with nothing left beside it.
//  - Results files of every kind of damage give per-line faults or nothing
//    at all, never a wrong draw, a crash or a long wait.
#include "ArchiveReader.h"
#include "ArchiveWriter.h"
#include "AwardTable.h"
#include "BetTable.h"
#include "DatabaseBackup.h"
#include "DrawFileParser.h"
#include "DrawFixtures.h"
#include "DrawImport.h"
#include "DrawImportText.h"
#include "RecordBuilders.h"
#include "TestSupport.h"
#include "orvelDatabase.h"

#include <QFile>

#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <set>

namespace {

std::string bytesOf(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

std::set<std::string> namesIn(const std::filesystem::path& folder)
{
    std::set<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        out.insert(e.path().filename().string());
    return out;
}

class HostileArchive : public TempFolderTest, public ::testing::WithParamInterface<const char*> { };

TEST_P(HostileArchive, IsRefusedAndTheDatabaseStaysAsItWas)
{
    {
        orvelDatabase db;
        ASSERT_TRUE(db.open("Pelorin"));
        const std::vector<MarkRecord> bets(30, MarkRecord { 1, 2, 3, 4, 5, 6 });
        BetTable(db).append(bets);
        db.commit();
    }
    const auto database = folder() / "Pelorin.mem";
    const std::string before = bytesOf(database);
    const auto namesBefore = namesIn(folder());

    ArchiveReader reader;
    reader.setSizeBound(4u << 20);
    reader.events.onNeedDisk = [](int) { return false; };
    const auto archive = std::filesystem::path(PELORIN_ARCHIVE_SEEDS) / GetParam();
    ASSERT_TRUE(std::filesystem::exists(archive));
    const ArchiveResult result = restoreDatabase(reader, archive, database);

    EXPECT_FALSE(result.ok());
    EXPECT_EQ(bytesOf(database), before);
    EXPECT_EQ(namesIn(folder()), namesBefore);
}

// good.mbf is a sound archive of a database that is not the program's, so
// it is refused too, for what it holds rather than how it is packed.
INSTANTIATE_TEST_SUITE_P(KeptSeeds, HostileArchive,
                         ::testing::Values("random.mbf", "truncated.mbf", "flipped.mbf", "parent-entry.mbf",
                                           "folder-entry.mbf", "two-entries.mbf", "wrong-entry.mbf",
                                           "bomb.mbf", "good.mbf"),
                         [](const auto& info) {
                             std::string name = info.param;
                             name = name.substr(0, name.find('.'));
                             for (char& c : name)
                                 if (c == '-')
                                     c = '_';
                             return name;
                         });

// A split archive of the program's own database with one volume missing, two
// volumes swapped, or a volume of another backup in its place: refused, the
// database untouched, every volume still there.
using Damage = std::function<void(const std::filesystem::path& archive, const std::filesystem::path& other)>;

struct SplitCase {
    const char* name;
    Damage damage;
};

class HostileSplitArchive : public TempFolderTest, public ::testing::WithParamInterface<SplitCase> { };

TEST_P(HostileSplitArchive, IsRefusedAndTheDatabaseStaysAsItWas)
{
    namespace fs = std::filesystem;
    const fs::path database = folder() / "Pelorin.mem";
    const fs::path archive = folder() / "set.mbf";
    const fs::path other = folder() / "other" / "set.mbf";
    fs::create_directory(other.parent_path());
    {
        orvelDatabase db;
        ASSERT_TRUE(db.open("Pelorin"));
        std::mt19937 rng(5);
        for (const fs::path& target : { other, archive }) {
            std::vector<MarkRecord> bets(2000);
            for (MarkRecord& b : bets)
                b = MarkRecord {
                    static_cast<std::int8_t>(1 + rng() % 8),  static_cast<std::int8_t>(9 + rng() % 8),
                    static_cast<std::int8_t>(17 + rng() % 8), static_cast<std::int8_t>(25 + rng() % 8),
                    static_cast<std::int8_t>(33 + rng() % 8), static_cast<std::int8_t>(41 + rng() % 8)
                };
            BetTable(db).append(bets);
            db.commit();
            ArchiveWriter writer;
            writer.setMaxSize(kSmallestVolume);
            writer.events.onNeedDisk = [](int) { return true; };
            ASSERT_TRUE(backupDatabase(db, target, writer).ok());
            db.commit();
        }
    }
    ASSERT_TRUE(fs::exists(volumePath(archive, 4))) << "too few volumes to swap";
    {
        // Whole, it restores.
        ArchiveReader whole;
        whole.events.onNeedDisk = [](int) { return true; };
        ASSERT_TRUE(extractDatabase(whole, archive, "Pelorin.mem", folder() / "control.mem").ok());
        fs::remove(folder() / "control.mem");
    }
    GetParam().damage(archive, other);
    const std::string before = bytesOf(database);
    const auto namesBefore = namesIn(folder());

    ArchiveReader reader;
    int lastAsked = 0;
    reader.events.onNeedDisk = [&](int volume) {
        // The user goes on once per volume and gives up when asked again.
        const bool first = volume != lastAsked;
        lastAsked = volume;
        return first;
    };
    const ArchiveResult result = restoreDatabase(reader, archive, database);

    EXPECT_FALSE(result.ok());
    EXPECT_EQ(bytesOf(database), before);
    EXPECT_EQ(namesIn(folder()), namesBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Volumes, HostileSplitArchive,
    ::testing::Values(SplitCase { "MissingVolume",
                                  [](const auto& archive, const auto&) {
                                      std::filesystem::remove(volumePath(archive, 3));
                                  } },
                      SplitCase { "SwappedVolumes",
                                  [](const auto& archive, const auto&) {
                                      std::filesystem::rename(volumePath(archive, 2), "swap");
                                      std::filesystem::rename(volumePath(archive, 3), volumePath(archive, 2));
                                      std::filesystem::rename("swap", volumePath(archive, 3));
                                  } },
                      SplitCase { "VolumeOfAnotherBackup",
                                  [](const auto& archive, const auto& other) {
                                      std::filesystem::copy_file(
                                          volumePath(other, 2), volumePath(archive, 2),
                                          std::filesystem::copy_options::overwrite_existing);
                                  } }),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Results files

QByteArray hostileFile(const char* name)
{
    QFile f(QStringLiteral(PELORIN_FIXTURES "/draws/hostile/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

using LineFaults = std::vector<std::pair<int, DrawLineFault>>;

LineFaults faultsOf(const DrawFile& file)
{
    LineFaults out;
    for (const DrawLineError& e : file.errors)
        out.emplace_back(e.line, e.fault);
    return out;
}

std::vector<std::pair<int, Award>> drawsOf(const DrawFile& file)
{
    std::vector<std::pair<int, Award>> out;
    for (const FileDraw& d : file.draws)
        out.emplace_back(d.line, d.draw);
    return out;
}

struct DrawFileCase {
    const char* name;
    const char* file;
    std::vector<std::pair<int, Award>> draws; // line, draw
    std::optional<LineFaults> faults; // none: every line is refused, however
};

class HostileDrawFile : public ::testing::TestWithParam<DrawFileCase> { };

TEST_P(HostileDrawFile, GivesTheSoundLinesAndAFaultForEveryOther)
{
    const DrawFileCase& c = GetParam();
    const DrawFile file = parseDrawFile(hostileFile(c.file));
    EXPECT_EQ(drawsOf(file), c.draws);
    if (c.faults) {
        EXPECT_EQ(faultsOf(file), *c.faults);
    } else {
        EXPECT_FALSE(file.errors.empty());
    }
    // Whatever a line held, its fault reads as a short sentence.
    for (const DrawLineError& e : file.errors)
        EXPECT_LT(drawLineErrorText(e).size(), 120) << "line " << e.line;
}

using F = DrawLineFault;

INSTANTIATE_TEST_SUITE_P(
    Fixtures, HostileDrawFile,
    ::testing::Values(
        DrawFileCase { "BinaryJunk", "binary_junk.bin", {}, std::nullopt },
        // Mostly UTF-8 with one Big5 line: each line reads in its own
        // encoding, the UTF-8 caption and label and the Big5 label alike.
        DrawFileCase { "MixedUtf8AndBig5",
                       "mixed_utf8_big5.csv",
                       { { 2, dated(draw(101, 1, 9, 17, 25, 33, 41, 49), QDate(2024, 1, 2)) },
                         { 3, dated(draw(102, 2, 10, 18, 26, 34, 42, 50), QDate(2024, 1, 4)) },
                         { 4, dated(draw(103, 3, 11, 19, 27, 35, 43, 1), QDate(2024, 1, 6)) },
                         { 5, dated(draw(104, 4, 12, 20, 28, 36, 44, 2), QDate(2024, 1, 8)) } },
                       LineFaults {} },
        // Two exported files joined: the second caption is a faulty line,
        // the marks before draw lines are ignored.
        DrawFileCase { "ByteOrderMarksInTheMiddle",
                       "bom_in_middle.csv",
                       { { 2, draw(201, 1, 2, 3, 4, 5, 6, 7) },
                         { 3, draw(202, 8, 9, 10, 11, 12, 13, 14) },
                         { 5, draw(203, 15, 16, 17, 18, 19, 20, 21) },
                         { 6, draw(204, 22, 23, 24, 25, 26, 27, 28) } },
                       LineFaults { { 4, F::DrawNumberNotWhole } } },
        DrawFileCase { "NulBytes",
                       "nul_bytes.csv",
                       { { 1, draw(301, 1, 2, 3, 4, 5, 6, 7) }, { 6, draw(305, 8, 9, 10, 11, 12, 13, 14) } },
                       LineFaults { { 2, F::NumberNotWhole },
                                    { 3, F::FieldCount },
                                    { 4, F::DrawNumberNotWhole },
                                    { 5, F::NumberNotWhole } } },
        // Numbers of thousands of digits, and numbers that a 32- or 64-bit
        // value would wrap to 7; leading zeros alone change nothing.
        DrawFileCase { "OverlongNumbers",
                       "overlong_numbers.csv",
                       { { 4, draw(402, 1, 2, 3, 4, 5, 6, 7) } },
                       LineFaults { { 1, F::DrawNumberRange },
                                    { 2, F::DrawNumberRange },
                                    { 3, F::NumberRange },
                                    { 5, F::NumberRange },
                                    { 6, F::NumberRange } } },
        DrawFileCase { "CarriageReturnLineEnds",
                       "cr_only.csv",
                       { { 2, draw(501, 1, 2, 3, 4, 5, 6, 7) }, { 4, draw(502, 8, 9, 10, 11, 12, 13, 14) } },
                       LineFaults {} }),
    [](const auto& info) { return std::string(info.param.name); });

// A line of 10 MB (generated here rather than kept): one fault for it, the
// next line still read, in well under the time a user would wait.
TEST(HostileDrawFileLines, ATenMegabyteLineIsOneFault)
{
    constexpr qsizetype kTenMegabytes = 10 << 20;
    struct Case {
        const char* name;
        QByteArray before, repeated, after;
        LineFaults faults;
        int fieldCount;
    };
    const Case cases[] = {
        { "millions of fields",
          "",
          "1,",
          "\n601,1,2,3,4,5,6,7\n",
          { { 1, F::FieldCount } },
          int(kTenMegabytes / 2) },
        { "one endless field after a caption",
          "期數,第 1 個,第 2 個,第 3 個,第 4 個,第 5 個,第 6 個,特別號碼\n",
          "x",
          "\n601,1,2,3,4,5,6,7\n",
          { { 2, F::FieldCount } },
          1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = c.before;
        bytes.reserve(kTenMegabytes + 100);
        while (bytes.size() < c.before.size() + kTenMegabytes)
            bytes += c.repeated;
        bytes += c.after;
        const DrawFile file = parseDrawFile(bytes);
        EXPECT_EQ(faultsOf(file), c.faults);
        ASSERT_EQ(file.errors.size(), 1u);
        EXPECT_EQ(file.errors.front().detail, c.fieldCount);
        ASSERT_EQ(file.draws.size(), 1u);
        EXPECT_EQ(file.draws.front().draw, draw(601, 1, 2, 3, 4, 5, 6, 7));
    }
}

class HostileDrawImport : public TempFolderTest { };

// Through the register's import: a file with nothing sound is said so with
// a short text and only an OK button, and nothing reaches the register.
TEST_F(HostileDrawImport, NothingIsWrittenAndTheQuestionStaysShort)
{
    orvelDatabase db;
    ASSERT_TRUE(db.open("Pelorin"));
    QByteArray longLine(8 << 20, '7');
    longLine += "\n";
    for (const QByteArray& bytes : { hostileFile("binary_junk.bin"), longLine }) {
        QFile out(QStringLiteral("hostile.csv"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        out.close();
        QString question;
        const auto shown = answerYesNo(Qt::Key_Return, &question);
        EXPECT_EQ(importDrawFile(nullptr, db, QStringLiteral("hostile.csv")), 0);
        EXPECT_TRUE(*shown);
        EXPECT_TRUE(question.endsWith(QStringLiteral("沒有新的期數可匯入.")))
            << question.left(200).toStdString();
        EXPECT_LT(question.size(), 1000);
        EXPECT_TRUE(AwardTable(db).loadAll().empty());
    }
}

} // namespace
