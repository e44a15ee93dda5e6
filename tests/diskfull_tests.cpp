// A disk that fills up under the program: the write that does not fit fails
// with an error, nothing of it stays, every earlier commit survives, and the
// list and the table still agree.
#include "BetListEditor.h"
#include "BetListModel.h"
#include "SmallDisk.h"
#include "TestSupport.h"
#include "orvelDatabase.h"

#include <SQLiteCpp/Database.h>

namespace {

TEST_F(TempFolderTest, AFullDiskFailsTheCommitAndKeepsEveryEarlierOne)
{
    SmallDisk disk(folder() / "small", 192 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a tmpfs needs root";

    int committed = 0;
    bool failed = false;
    {
        orvelDatabase db;
        ASSERT_TRUE(db.open("Pelorin"));
        BetListModel model;
        BetListEditor editor(db, model);
        editor.load();
        const std::vector<MarkRecord> chunk(200, MarkRecord{1, 2, 3, 4, 5, 6});
        for (int i = 0; i < 1000 && !failed; ++i) {
            try {
                editor.append(chunk);
            } catch (const std::exception&) {
                failed = true;
            }
        }
        ASSERT_TRUE(failed) << "the disk never filled up";
        committed = model.betCount();
        ASSERT_GT(committed, 0);

        // The failed write left nothing behind: list and table agree.
        EXPECT_FALSE(db.inTransaction());
        EXPECT_EQ(db.forRead().execAndGet("SELECT count(*) FROM MarkRecord").getInt(), committed);
    }
    orvelDatabase reopened;
    ASSERT_TRUE(reopened.open("Pelorin"));
    EXPECT_EQ(reopened.forRead().execAndGet("PRAGMA integrity_check").getString(), "ok");
    EXPECT_EQ(reopened.forRead().execAndGet("SELECT count(*) FROM MarkRecord").getInt(), committed);
}

} // namespace
