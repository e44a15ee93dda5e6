// Archives from outside are never trusted: every hostile archive kept with
// the fuzz seeds is refused by the restore, and the database it would have
// replaced stays byte for byte as it was, with nothing left beside it.
#include "ArchiveReader.h"
#include "BetTable.h"
#include "DatabaseBackup.h"
#include "TestSupport.h"
#include "orvelDatabase.h"

#include <fstream>
#include <iterator>
#include <set>

namespace {

std::string bytesOf(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> namesIn(const std::filesystem::path& folder)
{
    std::set<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        out.insert(e.path().filename().string());
    return out;
}

class HostileArchive : public TempFolderTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(HostileArchive, IsRefusedAndTheDatabaseStaysAsItWas)
{
    {
        orvelDatabase db;
        ASSERT_TRUE(db.open("Pelorin"));
        const std::vector<MarkRecord> bets(30, MarkRecord{1, 2, 3, 4, 5, 6});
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
                                           "folder-entry.mbf", "two-entries.mbf", "wrong-entry.mbf", "bomb.mbf",
                                           "good.mbf"),
                         [](const auto& info) {
                             std::string name = info.param;
                             name = name.substr(0, name.find('.'));
                             for (char& c : name)
                                 if (c == '-')
                                     c = '_';
                             return name;
                         });

} // namespace
