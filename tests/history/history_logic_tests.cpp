// SPDX-License-Identifier: GPL-3.0-or-later
// The register's list and its editor, linked without Qt Widgets.
#include "AwardListModel.h"
#include "AwardTable.h"
#include "RecordBuilders.h"
#include "RegisterEditor.h"
#include "TempFolderTest.h"
#include "orvelCursor.h"
#include "orvelDatabase.h"

#include <QAbstractItemModelTester>

namespace {

// The tests change the register through the editor and then compare two views of it: listed()
// reads the model's rows, stored() reads the table again. An open transaction afterwards would
// mean that the editor left a change uncommitted or a refused one pending. Other tests write to
// the database directly after editor.load(), so that the list no longer matches the table and the
// editor has to notice. The editor works on the fixture's database and model, which are declared
// before it and so outlive it.
class RegisterEditorTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        ASSERT_TRUE(db.open("Pelorin"));
        // Attached before any load, so the tester also watches the model being filled. In Fatal
        // mode a wrong row signal or index aborts the run at once instead of failing a later
        // comparison.
        tester = std::make_unique<QAbstractItemModelTester>(
            &model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    std::vector<int> listed() const
    {
        std::vector<int> out;
        for (int r = 0; r < model.drawCount(); ++r)
            out.push_back(model.drawAt(r).award.no);
        return out;
    }
    // Reads in draw number order, the order the list keeps, so the two vectors can be compared
    // directly.
    std::vector<int> stored()
    {
        std::vector<int> out;
        for (const StoredAward& a : AwardTable(db).loadByNo())
            out.push_back(a.award.no);
        return out;
    }

    orvelDatabase db;
    AwardListModel model;
    std::unique_ptr<QAbstractItemModelTester> tester;
    RegisterEditor editor { db, model };
};

TEST_F(RegisterEditorTest, AddsInDrawNumberOrderAndKeepsNextNumberAfterDeletingAll)
{
    editor.load();
    EXPECT_EQ(editor.nextNo(), 1);
    for (int no : { 3, 9, 1 })
        editor.add(drawFrom(no, no));
    EXPECT_EQ(listed(), std::vector<int>({ 1, 3, 9 }));
    // The highest number is 9, so the next is 10, although 1 was added last.
    EXPECT_EQ(editor.nextNo(), 10);
    // A number already stored comes after the one stored before it.
    const RecordId second3 = editor.add(drawFrom(3, 20)).value();
    EXPECT_EQ(listed(), std::vector<int>({ 1, 3, 3, 9 }));
    // The number 3 now stands in rows 1 and 2, so only the id tells which of them is the new draw.
    EXPECT_EQ(model.rowOfId(second3), 2);
    EXPECT_FALSE(db.inTransaction()) << "every change is committed";

    EXPECT_EQ(editor.removeRows(0, 4), ListEdit::Done);
    EXPECT_TRUE(stored().empty());
    EXPECT_EQ(model.drawCount(), 0);
    // The table is empty, yet the answer is still 10 and not 1: the next number does not come from
    // the remaining rows alone.
    EXPECT_EQ(editor.nextNo(), 10);
}

TEST_F(RegisterEditorTest, RemovesExactlyTheRowsOfTheRun)
{
    for (int no = 1; no <= 10; ++no)
        insert(db, drawFrom(no, no));
    // Committed before the editor starts, so the transaction check at the end speaks only of the
    // editor's own work.
    db.commit();
    editor.load();
    // Rows count from 0, so three rows from row 2 are the draws 3, 4 and 5.
    EXPECT_EQ(editor.removeRows(2, 3), ListEdit::Done);
    EXPECT_EQ(stored(), std::vector<int>({ 1, 2, 6, 7, 8, 9, 10 }));
    EXPECT_EQ(listed(), stored());
    EXPECT_FALSE(db.inTransaction());
}

TEST_F(RegisterEditorTest, RowsNotAllInTheListRemoveNothing)
{
    for (int no = 1; no <= 3; ++no)
        insert(db, drawFrom(no, no));
    db.commit();
    // With rows 0 to 2 loaded, the pairs below are a run one row past the end, a start before the
    // first row, an empty run, a start just past the last row and a negative count.
    editor.load();
    // As Qt's models answer false: nothing removed, whatever the rows.
    for (const auto& [first, count] : { std::pair { 2, 2 }, std::pair { -1, 1 }, std::pair { 0, 0 },
                                        std::pair { 3, 1 }, std::pair { 1, -1 } })
        EXPECT_EQ(editor.removeRows(first, count), ListEdit::ListOutOfStep) << first << ", " << count;
    EXPECT_EQ(stored(), std::vector<int>({ 1, 2, 3 }));
    EXPECT_EQ(listed(), stored());
    EXPECT_FALSE(db.inTransaction());
}

TEST_F(RegisterEditorTest, AddingToAFullRegisterStoresNothing)
{
    // Filled directly through the table to one below the limit, with copies of one draw, so that a
    // single add reaches the limit and the next one must be refused.
    std::vector<Award> draws(kMaxRegisterDraws - 1, drawFrom(1, 1));
    AwardTable(db).append(draws);
    db.commit();
    editor.load();
    EXPECT_FALSE(editor.isFull());
    EXPECT_TRUE(editor.add(drawFrom(2, 1)).has_value()) << "the last place is taken";
    EXPECT_TRUE(editor.isFull());
    EXPECT_EQ(editor.add(drawFrom(3, 1)), std::nullopt);
    EXPECT_EQ(AwardTable(db).count(), kMaxRegisterDraws);
    EXPECT_EQ(model.drawCount(), static_cast<int>(kMaxRegisterDraws));
    EXPECT_FALSE(db.inTransaction());
}

TEST_F(RegisterEditorTest, UpdatesTheDrawTheRowShowsOrNothingWhenItChangedMeanwhile)
{
    for (int no = 1; no <= 3; ++no)
        insert(db, drawFrom(no, no));
    db.commit();
    editor.load();
    Award edited = model.drawAt(1).award;
    edited.drawDate = 1'700'000'000;
    edited.g6 = 8'000'000_units;
    edited.g3 = 4'005_cents; // 40.05: the cents are kept
    EXPECT_EQ(editor.updateRow(1, edited), ListEdit::Done);
    EXPECT_EQ(AwardTable(db).loadAll().at(1), edited);
    EXPECT_EQ(model.drawAt(1).award, edited) << "the list shows it at once";
    EXPECT_FALSE(db.inTransaction());

    // A draw added before it moves the row but not the draw behind it: the
    // draw the user saw is still there under its id.
    insert(db, drawFrom(0, 30));
    db.commit();
    edited.g3 = 41_units;
    // The list was not reloaded, so its row 1 is still draw 2, although draw 0 has moved that draw
    // to index 2 in the table. The update has to go by the row's id, not by its position.
    EXPECT_EQ(editor.updateRow(1, edited), ListEdit::Done);
    EXPECT_EQ(AwardTable(db).loadByNo().at(2).award, edited);

    // The row's draw itself changed behind the list's back: nothing written.
    editor.load();
    db.forChange().exec("UPDATE Award SET m1 = 44 WHERE no = 2");
    db.commit();
    // Taken after the outside change, so the comparison shows that the refused update wrote
    // nothing and left that change in place.
    const std::vector<Award> before = AwardTable(db).loadAll();
    edited.g3 = 42_units;
    EXPECT_EQ(editor.updateRow(2, edited), ListEdit::ListOutOfStep);
    EXPECT_EQ(AwardTable(db).loadAll(), before);
    EXPECT_EQ(model.drawAt(2).award.m1, 44) << "the list was reloaded";
    EXPECT_EQ(editor.updateRow(7, edited), ListEdit::ListOutOfStep) << "no such row";
    EXPECT_FALSE(db.inTransaction());
}

// A change made behind the list's back. It leaves the commit to the test, and being a plain
// function pointer it takes only lambdas that capture nothing.
struct OutOfStepCase {
    const char* name;
    void (*change)(orvelDatabase&);
};

class RegisterOutOfStepTest : public RegisterEditorTest,
                              public ::testing::WithParamInterface<OutOfStepCase> { };

TEST_P(RegisterOutOfStepTest, RemovesNothingAndReloads)
{
    for (int no = 1; no <= 6; ++no)
        insert(db, drawFrom(no, no));
    db.commit();
    editor.load();
    GetParam().change(db);
    db.commit();
    const std::vector<int> before = stored();
    // In the loaded list rows 1 and 2 are the draws 2 and 3. One mismatch within the run is enough
    // to refuse all of it, so no row is removed.
    EXPECT_EQ(editor.removeRows(1, 2), ListEdit::ListOutOfStep);
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(listed(), before) << "the list was reloaded";
    EXPECT_FALSE(db.inTransaction());
}

// Each case spoils the run of draws 2 and 3 differently: draw 0 shifts the rows so that they hold
// 1 and 2, deleting 3 moves 4 into its place, changing m1 keeps the number but not the content,
// and the last delete leaves one row, so neither position exists.
INSTANTIATE_TEST_SUITE_P(
    Changes, RegisterOutOfStepTest,
    ::testing::Values(
        OutOfStepCase { "a_draw_inserted_before_the_run",
                        [](orvelDatabase& d) { insert(d, drawFrom(0, 30)); } },
        OutOfStepCase { "a_draw_of_the_run_removed",
                        [](orvelDatabase& d) { d.forChange().exec("DELETE FROM Award WHERE no = 3"); } },
        OutOfStepCase {
            "a_number_of_the_run_changed",
            [](orvelDatabase& d) { d.forChange().exec("UPDATE Award SET m1 = 44 WHERE no = 2"); } },
        OutOfStepCase { "rows_beyond_the_table",
                        [](orvelDatabase& d) { d.forChange().exec("DELETE FROM Award WHERE no >= 2"); } }),
    [](const ::testing::TestParamInfo<OutOfStepCase>& info) { return std::string(info.param.name); });

} // namespace
