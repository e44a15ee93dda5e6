// SPDX-License-Identifier: GPL-3.0-or-later
// The settings records as every window reads and writes them: nothing for
// an empty table, the first row otherwise, a save that adds the row only
// when there is none, and the commit left to the caller.
#include "Settings.h"
#include "TempFolderTest.h"
#include "orvelCursor.h"
#include "orvelDatabase.h"

#include <vector>

namespace {

// Two different records of each kind, neither the defaults, so a save that
// writes some fields only or a load that returns defaults shows.
template <class T>
struct Samples;

template <>
struct Samples<Config> {
    static Config first()
    {
        Config c;
        c.no = 24123;
        c.resultDate = 1700000000;
        c.g6 = 1000000;
        c.g35 = 1234;
        c.g3 = 50;
        c.unitPrice = 25;
        return c;
    }
    static Config second()
    {
        Config c = first();
        c.no = 24124;
        c.g55 = 9;
        c.unitPrice = Config::kMaxUnitPrice;
        return c;
    }
    static std::optional<Config> load(orvelDatabase& db) { return loadConfig(db); }
    static void save(orvelDatabase& db, const Config& c) { saveConfig(db, c); }
};

template <>
struct Samples<BackupRecord> {
    static BackupRecord first()
    {
        BackupRecord b;
        b.lastBackupDate = 1700000000;
        b.everyday = true;
        b.lastBackup = 3;
        b.totalBackup = 7;
        b.path = "/備份/第一";
        b.backupPath = true;
        return b;
    }
    static BackupRecord second()
    {
        BackupRecord b = first();
        b.everytime = true;
        b.lastBackup = 4;
        b.path2 = "/備份/第二";
        b.backupPath2 = true;
        return b;
    }
    static std::optional<BackupRecord> load(orvelDatabase& db) { return loadBackupSettings(db); }
    static void save(orvelDatabase& db, const BackupRecord& b) { saveBackupSettings(db, b); }
};

template <class T>
class SettingsTest : public TempFolderTest {
protected:
    using S = Samples<T>;
    void SetUp() override
    {
        TempFolderTest::SetUp();
        ASSERT_TRUE(db.open("Pelorin"));
    }
    std::vector<T> rows()
    {
        orvelCursor<T> c(db);
        std::vector<T> all;
        for (bool more = c.select() > 0; more; more = c.next())
            all.push_back(c.get());
        return all;
    }
    orvelDatabase db;
};

using Records = ::testing::Types<Config, BackupRecord>;
TYPED_TEST_SUITE(SettingsTest, Records);

TYPED_TEST(SettingsTest, AMissingRowLoadsAsNothingAndSavingAddsItOnce)
{
    using S = typename TestFixture::S;
    EXPECT_FALSE(S::load(this->db));
    EXPECT_FALSE(this->db.inTransaction()) << "loading writes nothing";

    S::save(this->db, S::first());
    S::save(this->db, S::second());
    this->db.commit();
    EXPECT_EQ(this->rows(), std::vector<TypeParam>({ S::second() }));
    EXPECT_EQ(S::load(this->db), S::second());
}

TYPED_TEST(SettingsTest, TheFirstRowIsTheOneReadAndWritten)
{
    // A file edited by another tool may hold a second row: it stays as it is.
    using S = typename TestFixture::S;
    insert(this->db, S::first());
    insert(this->db, TypeParam {});
    this->db.commit();
    EXPECT_EQ(S::load(this->db), S::first());

    S::save(this->db, S::second());
    this->db.commit();
    EXPECT_EQ(this->rows(), std::vector<TypeParam>({ S::second(), TypeParam {} }));
}

TYPED_TEST(SettingsTest, SavingLeavesTheCommitToTheCaller)
{
    using S = typename TestFixture::S;
    for (const bool rowBefore : { false, true }) {
        SCOPED_TRACE(rowBefore ? "over a row" : "into an empty table");
        this->db.forChange().exec("DELETE FROM " + std::string(RecordTraits<TypeParam>::table));
        if (rowBefore)
            insert(this->db, S::first());
        this->db.commit();

        S::save(this->db, S::second());
        EXPECT_TRUE(this->db.inTransaction());
        this->db.rollback();
        EXPECT_EQ(S::load(this->db), rowBefore ? std::optional(S::first()) : std::nullopt);
    }
}

} // namespace
