// SPDX-License-Identifier: GPL-3.0-or-later
// The wheels, the sources of bets the bet list appends from, and the bet
// list editor that appends generated bets and deletes ranges of them,
// linked without Qt Widgets.
#include "BetListEditor.h"
#include "BetListModel.h"
#include "BetSource.h"
#include "Combinations.h"
#include "RecordBuilders.h"
#include "TempFolderTest.h"
#include "Wheels.h"
#include "orvelCursor.h"
#include "orvelDatabase.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <QAbstractItemModelTester>

#include <algorithm>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <numeric>
#include <ostream>
#include <set>
#include <sstream>
#include <string_view>

namespace {

std::vector<int> range(int first, int last)
{
    std::vector<int> v(static_cast<std::size_t>(last - first + 1));
    std::iota(v.begin(), v.end(), first);
    return v;
}

// ---- the wheels ----------------------------------------------------------

struct WheelSize {
    int k;
    std::size_t rows;
};

class WheelShape : public ::testing::TestWithParam<WheelSize> { };

TEST_P(WheelShape, EveryRowIsSixDifferentAscendingIndexesWithinTheChosenNumbers)
{
    const auto [k, rows] = GetParam();
    const auto wheel = wheelFor(k);
    ASSERT_EQ(wheel.size(), rows);
    std::set<WheelRow> distinct;
    for (std::size_t r = 0; r < wheel.size(); ++r) {
        const WheelRow& row = wheel[r];
        SCOPED_TRACE("row " + std::to_string(r + 1));
        EXPECT_GE(row.front(), 1);
        EXPECT_LE(row.back(), k);
        for (std::size_t i = 1; i < row.size(); ++i)
            EXPECT_LT(row[i - 1], row[i]);
        distinct.insert(row);
    }
    EXPECT_EQ(distinct.size(), rows) << "a row repeats";

    // Expanding over 1..k gives the indexes themselves as bet numbers.
    const auto bets = expandWheel(k, range(1, k));
    ASSERT_EQ(bets.size(), rows);
    for (std::size_t r = 0; r < rows; ++r) {
        const WheelRow& w = wheel[r];
        EXPECT_EQ(bets[r], bet(w[0], w[1], w[2], w[3], w[4], w[5])) << "row " << r + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(AllWheels, WheelShape,
                         ::testing::Values(WheelSize { 12, 10 }, WheelSize { 16, 38 }, WheelSize { 20, 100 }),
                         [](const auto& info) { return "k" + std::to_string(info.param.k); });

TEST(Wheels, TwelveChosenNumbersGiveTheDocumentedBets)
{
    const std::vector<int> chosen { 5, 8, 13, 17, 21, 26, 30, 33, 38, 41, 44, 47 };
    const auto bets = expandWheel(12, chosen);
    ASSERT_EQ(bets.size(), 10u);
    EXPECT_EQ(bets[0], bet(5, 8, 13, 17, 21, 26));
    EXPECT_EQ(bets[1], bet(5, 8, 13, 30, 33, 38));
    EXPECT_EQ(bets[9], bet(13, 21, 26, 30, 41, 44));
}

TEST(Wheels, SixteenChosenNumbersGiveTheDocumentedBets)
{
    const auto bets = expandWheel(16, range(1, 16));
    ASSERT_EQ(bets.size(), 38u);
    EXPECT_EQ(bets[7], bet(1, 2, 3, 12, 13, 16));
    EXPECT_EQ(bets.back(), bet(11, 12, 13, 14, 15, 16));
}

TEST(Wheels, TwentyChosenNumbersIndexTheSortedChoice)
{
    // The highest chosen numbers, so an index off by one would leave 1..50.
    const auto bets = expandWheel(20, range(31, 50));
    ASSERT_EQ(bets.size(), 100u);
    EXPECT_EQ(bets.front(), bet(31, 32, 33, 34, 35, 36));
    EXPECT_EQ(bets[50], bet(36, 38, 39, 47, 48, 50)); // row 51: 6 8 9 17 18 20
    EXPECT_EQ(bets.back(), bet(45, 46, 47, 48, 49, 50));
}

// Every row of the three wheels against a copy of their tables kept as
// test data, apart from the program's own: all 148 rows, in order.
TEST(Wheels, EveryRowMatchesTheTablesKeptAsTestData)
{
    std::ifstream in(PELORIN_TEST_DATA "/wheels.txt");
    ASSERT_TRUE(in) << "test data missing";
    std::map<int, std::vector<WheelRow>> expected;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        int k = 0, row = 0;
        WheelRow r {};
        fields >> k >> row;
        for (auto& index : r) {
            int v = 0;
            fields >> v;
            index = static_cast<std::int8_t>(v);
        }
        ASSERT_FALSE(fields.fail()) << line;
        ASSERT_EQ(row, static_cast<int>(expected[k].size()) + 1) << "rows out of order: " << line;
        expected[k].push_back(r);
    }
    std::size_t total = 0;
    for (int k : kWheelSizes) {
        const auto wheel = wheelFor(k);
        const auto& rows = expected[k];
        ASSERT_EQ(wheel.size(), rows.size()) << k;
        for (std::size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(wheel[i], rows[i]) << "wheel " << k << " row " << i + 1;
        total += rows.size();
    }
    EXPECT_EQ(total, 148u);
}

TEST(Wheels, RefusesSizesAndChoicesThatDoNotFit)
{
    for (int k : { 0, 6, 13, 50 })
        EXPECT_THROW((void)wheelFor(k), WheelError) << k;

    EXPECT_THROW((void)expandWheel(12, range(1, 11)), WheelError);
    EXPECT_THROW((void)expandWheel(12, range(1, 16)), WheelError);
    std::vector<int> unsorted = range(1, 12);
    std::swap(unsorted[3], unsorted[4]);
    EXPECT_THROW((void)expandWheel(12, unsorted), WheelError);
    std::vector<int> repeated = range(1, 12);
    repeated[5] = repeated[4];
    EXPECT_THROW((void)expandWheel(12, repeated), WheelError);
    EXPECT_THROW((void)expandWheel(12, range(40, 51)), WheelError);
    EXPECT_THROW((void)expandWheel(12, range(0, 11)), WheelError);
}

// ---- the sources of bets ------------------------------------------------

using Bets = std::vector<MarkRecord>;

// The wheel's bets read straight from its table: row r's indexes into the
// chosen numbers, one bet a row.
Bets fromTable(int k, const std::vector<int>& chosen)
{
    Bets bets;
    for (const WheelRow& row : wheelFor(k)) {
        const auto c = [&](int column) { return chosen[static_cast<std::size_t>(row[column] - 1)]; };
        bets.push_back(bet(c(0), c(1), c(2), c(3), c(4), c(5)));
    }
    return bets;
}

const Bets kMadeBets { bet(1, 2, 3, 4, 5, 6), bet(7, 8, 9, 10, 11, 12), bet(1, 2, 3, 4, 5, 6),
                       bet(45, 46, 47, 48, 49, 50) };

// Whatever the chunk size, remaining() says beforehand exactly how many bets
// next() hands out, each chunk is full but the last, the chunks join into
// the source's bets, and an ended source gives nothing.
TEST(BetSources, RemainingMatchesWhatNextGivesAtEveryChunkSize)
{
    const std::vector<int> twelve { 5, 8, 13, 17, 21, 26, 30, 33, 38, 41, 44, 47 };
    struct Row {
        const char* what;
        std::function<std::unique_ptr<BetSource>()> make;
        Bets expected;
    };
    const Row rows[] = {
        { "wheel of 12", [&] { return std::make_unique<WheelBets>(12, twelve); }, fromTable(12, twelve) },
        { "wheel of 16", [] { return std::make_unique<WheelBets>(16, range(1, 16)); },
          fromTable(16, range(1, 16)) },
        { "wheel of 20", [] { return std::make_unique<WheelBets>(20, range(31, 50)); },
          fromTable(20, range(31, 50)) },
        { "bets already made", [] { return std::make_unique<BetSpan>(kMadeBets); }, kMadeBets },
        { "no bets", [] { return std::make_unique<BetSpan>(std::span<const MarkRecord> {}); }, {} },
        { "multiple of 8", [] { return std::make_unique<EntryBets>(EntryBets::multiple(range(3, 10))); },
          expandMultiple(range(3, 10)) },
        { "banker entry",
          [] {
              return std::make_unique<EntryBets>(
                  EntryBets::banker(std::vector<int> { 5, 12 }, range(20, 26)));
          },
          expandBanker(std::vector<int> { 5, 12 }, range(20, 26)) },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const std::size_t total = r.expected.size();
        EXPECT_EQ(r.make()->remaining(), total);
        for (const std::size_t chunk :
             { std::size_t { 1 }, std::size_t { 3 }, std::max<std::size_t>(total, 2) - 1, total + 1,
               std::size_t { 65'536 } }) {
            SCOPED_TRACE("chunks of " + std::to_string(chunk));
            const auto source = r.make();
            Bets buffer(chunk);
            Bets joined;
            for (std::size_t made; (made = source->next(buffer)) > 0;) {
                ASSERT_EQ(made, std::min(chunk, total - joined.size()));
                joined.insert(joined.end(), buffer.begin(),
                              buffer.begin() + static_cast<std::ptrdiff_t>(made));
                ASSERT_EQ(source->remaining(), total - joined.size());
            }
            EXPECT_EQ(joined, r.expected);
            EXPECT_EQ(source->remaining(), 0u);
            EXPECT_EQ(source->next(buffer), 0u) << "an ended source gives nothing";
        }
    }
}

// A wheel's source copies the chosen numbers: the picker's list may be gone
// by the time the bets are written.
TEST(BetSources, AWheelKeepsItsOwnCopyOfTheChosenNumbers)
{
    std::vector<int> chosen = range(21, 32);
    WheelBets wheel(12, chosen);
    const Bets expected = fromTable(12, chosen);
    std::fill(chosen.begin(), chosen.end(), 0);
    EXPECT_EQ(allBetsOf(wheel), expected);
}

// ---- the bet list editor -------------------------------------------------

// QAbstractItemModelTester whose findings fail the running test. One finding
// is expected and let through: column 0 is the row label "第 r 注", made from
// the row's position, so after a removal the row that moves up shows its new
// number where the tester wants the old label.
class CheckedModelTester {
public:
    explicit CheckedModelTester(QAbstractItemModel* model)
    {
        s_previous = qInstallMessageHandler(&CheckedModelTester::handle);
        m_tester = std::make_unique<QAbstractItemModelTester>(
            model, QAbstractItemModelTester::FailureReportingMode::Warning);
    }
    ~CheckedModelTester()
    {
        m_tester.reset();
        qInstallMessageHandler(s_previous);
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (context.category && std::string_view(context.category) == "qt.modeltest") {
            if (!message.contains(QLatin1String("Expected (c.next)")))
                ADD_FAILURE() << message.toStdString();
            return;
        }
        s_previous(type, context, message);
    }

    static inline QtMessageHandler s_previous = nullptr;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

class BetListEditorTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        ASSERT_TRUE(db.open("Pelorin"));
        tester = std::make_unique<CheckedModelTester>(&model);
    }

    // Stores bets the way an earlier session would have, then loads the list.
    void storeAndLoad(const std::vector<MarkRecord>& bets)
    {
        for (const MarkRecord& b : bets)
            insert(db, b);
        db.commit();
        editor.load();
    }

    // A database may hold any ids, inserted in any order (the open check
    // accepts them all); the list shows them in id order.
    void storeWithIds(const std::vector<StoredBet>& bets)
    {
        SQLite::Statement st(
            db.forChange(),
            "INSERT INTO MarkRecord (id, m1, m2, m3, m4, m5, m6) VALUES (?, ?, ?, ?, ?, ?, ?)");
        for (const auto& [id, b] : bets) {
            st.bind(1, static_cast<std::int64_t>(id));
            int column = 2;
            for (const int n : { b.m1, b.m2, b.m3, b.m4, b.m5, b.m6 })
                st.bind(column++, n);
            st.exec();
            st.reset();
        }
        db.commit();
        editor.load();
    }

    // What another connection sees: only committed bets, in table order.
    std::vector<MarkRecord> committedBets()
    {
        SQLite::Database other((folder() / "Pelorin.mem").string());
        SQLite::Statement st(other, "SELECT m1, m2, m3, m4, m5, m6 FROM MarkRecord ORDER BY id");
        std::vector<MarkRecord> out;
        while (st.executeStep())
            out.push_back(bet(st.getColumn(0), st.getColumn(1), st.getColumn(2), st.getColumn(3),
                              st.getColumn(4), st.getColumn(5)));
        return out;
    }

    // What the list shows, read through the model's cell texts.
    std::vector<MarkRecord> listedBets()
    {
        std::vector<MarkRecord> out;
        for (int r = 0; r < model.rowCount(); ++r) {
            EXPECT_EQ(model.index(r, BetListModel::LabelColumn).data().toString(),
                      QStringLiteral("第 %1 注").arg(r + 1));
            int n[6];
            for (int c = 0; c < 6; ++c)
                n[c] = model.index(r, BetListModel::FirstNumberColumn + c).data().toString().toInt();
            out.push_back(bet(n[0], n[1], n[2], n[3], n[4], n[5]));
        }
        return out;
    }

    void expectListAndTable(const std::vector<MarkRecord>& expected)
    {
        EXPECT_FALSE(db.inTransaction()) << "left uncommitted";
        EXPECT_EQ(listedBets(), expected);
        EXPECT_EQ(committedBets(), expected);
    }

    orvelDatabase db;
    BetListModel model;
    BetListEditor editor { db, model };
    std::unique_ptr<CheckedModelTester> tester;
};

const MarkRecord A = bet(1, 2, 3, 4, 5, 6);
const MarkRecord B = bet(7, 8, 9, 10, 11, 12);
const MarkRecord C = bet(13, 14, 15, 16, 17, 18);
const MarkRecord D = bet(19, 20, 21, 22, 23, 24);
const MarkRecord E = bet(25, 26, 27, 28, 29, 30);

TEST_F(BetListEditorTest, AppendedWheelComesAfterTheExistingBetsInListAndTable)
{
    std::vector<MarkRecord> existing;
    for (int i = 0; i < 30; ++i)
        existing.push_back(i % 2 ? B : A);
    storeAndLoad(existing);

    const auto wheel = expandWheel(20, range(11, 30));
    EXPECT_EQ(editor.append(wheel), 30);

    std::vector<MarkRecord> expected = existing;
    expected.insert(expected.end(), wheel.begin(), wheel.end());
    ASSERT_EQ(model.rowCount(), 130);
    EXPECT_EQ(model.index(129, BetListModel::LabelColumn).data().toString(), QStringLiteral("第 130 注"));
    expectListAndTable(expected);
}

TEST_F(BetListEditorTest, AppendingTheSameWheelTwiceAddsItsBetsTwice)
{
    const std::vector<int> chosen { 5, 8, 13, 17, 21, 26, 30, 33, 38, 41, 44, 47 };
    const auto wheel = expandWheel(12, chosen);
    EXPECT_EQ(editor.append(wheel), 0);
    EXPECT_EQ(editor.append(wheel), 10);
    std::vector<MarkRecord> expected = wheel;
    expected.insert(expected.end(), wheel.begin(), wheel.end());
    expectListAndTable(expected);
}

struct RemoveCase {
    const char* name;
    int top;
    int count;
    std::vector<MarkRecord> left;
};

void PrintTo(const RemoveCase& c, std::ostream* os)
{
    *os << c.name;
}

class BetListEditorRemove : public BetListEditorTest, public ::testing::WithParamInterface<RemoveCase> { };

TEST_P(BetListEditorRemove, RemovesExactlyTheGivenRows)
{
    const RemoveCase& c = GetParam();
    storeAndLoad({ A, B, C, D, E });
    EXPECT_EQ(editor.removeRows(c.top, c.count), ListEdit::Done);
    expectListAndTable(c.left);

    // Later bets still come after the survivors.
    editor.append(std::vector<MarkRecord> { A });
    std::vector<MarkRecord> after = c.left;
    after.push_back(A);
    expectListAndTable(after);
}

INSTANTIATE_TEST_SUITE_P(FiveBets, BetListEditorRemove,
                         ::testing::Values(RemoveCase { "ThirdAlone", 2, 1, { A, B, D, E } },
                                           RemoveCase { "SecondToThird", 1, 2, { A, D, E } },
                                           RemoveCase { "LastTwo", 3, 2, { A, B, C } },
                                           RemoveCase { "First", 0, 1, { B, C, D, E } },
                                           RemoveCase { "All", 0, 5, {} }),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BetListEditorTest, RemovingRowsOutsideTheListChangesNothing)
{
    storeAndLoad({ A, B, C });
    // As Qt's models answer false: nothing removed, whatever the rows.
    for (const auto& [first, count] : { std::pair { 2, 2 }, std::pair { -1, 1 }, std::pair { 0, 0 },
                                        std::pair { 3, 1 }, std::pair { 1, -1 } })
        EXPECT_EQ(editor.removeRows(first, count), ListEdit::ListOutOfStep) << first << ", " << count;
    expectListAndTable({ A, B, C });
}

TEST_F(BetListEditorTest, ListOutOfStepWithTheTableIsReloadedInsteadOfDeletingOtherBets)
{
    storeAndLoad({ A, B, C, D, E });
    // Another hand removes C behind the list's back.
    {
        orvelCursor<MarkRecord> cursor(db, CursorType::forUpdate);
        ASSERT_EQ(cursor.select(), 5u);
        ASSERT_TRUE(cursor.seek(2));
        cursor.remove();
        db.commit();
    }
    EXPECT_EQ(editor.removeRows(1, 3), ListEdit::ListOutOfStep); // rows B..D of the stale list
    expectListAndTable({ A, B, D, E });
}

// Any source goes through the same chunked transaction: one chunk more
// than fits in one is heard after each chunk, a cancel after the first
// leaves list and table as they were, and going on appends every bet.
TEST_F(BetListEditorTest, ASourceOfMoreThanAChunkIsWrittenInOneTransactionThatACancelUndoes)
{
    storeAndLoad({ A });
    std::vector<MarkRecord> bets(BetListEditor::kEntryChunk + 1, C);
    bets.back() = D;

    std::vector<std::uint64_t> heard;
    BetSpan cancelled(bets);
    EXPECT_EQ(editor.appendEntry(cancelled,
                                 [&heard](std::uint64_t written) {
                                     heard.push_back(written);
                                     return false;
                                 }),
              std::nullopt);
    EXPECT_EQ(heard, (std::vector<std::uint64_t> { BetListEditor::kEntryChunk }));
    expectListAndTable({ A });

    heard.clear();
    BetSpan source(bets);
    EXPECT_EQ(editor.appendEntry(source,
                                 [&heard](std::uint64_t written) {
                                     heard.push_back(written);
                                     return true;
                                 }),
              1);
    EXPECT_EQ(heard,
              (std::vector<std::uint64_t> { BetListEditor::kEntryChunk, BetListEditor::kEntryChunk + 1 }));
    std::vector<MarkRecord> expected { A };
    expected.insert(expected.end(), bets.begin(), bets.end());
    expectListAndTable(expected);
}

constexpr RecordId kTopId = std::numeric_limits<RecordId>::max();

// Once the largest id is taken SQLite gives new rows free ids at random;
// the bets of a multiple entry of seven numbers must still come last, in
// list, table and after a reload, and a block of them is deleted exactly.
struct TopIdCase {
    const char* name;
    RecordId firstId;
    RecordId secondId; // the largest id before the append
    RecordId secondIdAfter; // lower when it left no room above it
    bool throughEntry; // appendEntry rather than append
};

void PrintTo(const TopIdCase& c, std::ostream* os)
{
    *os << c.name;
}

class BetListEditorTopId : public BetListEditorTest, public ::testing::WithParamInterface<TopIdCase> { };

TEST_P(BetListEditorTopId, NewBetsComeLastAndARangeOfThemIsDeletedExactly)
{
    const TopIdCase& c = GetParam();
    storeWithIds({ { c.firstId, A }, { c.secondId, B } });
    const std::vector<int> numbers = range(1, 7);
    const auto multiple = expandMultiple(numbers);
    ASSERT_EQ(multiple.size(), 7u);
    if (c.throughEntry) {
        EntryBets entry = EntryBets::multiple(numbers);
        EXPECT_EQ(editor.appendEntry(entry, [](std::uint64_t) { return true; }), 2);
    } else {
        EXPECT_EQ(editor.append(multiple), 2);
    }
    std::vector<MarkRecord> expected { A, B };
    expected.insert(expected.end(), multiple.begin(), multiple.end());
    expectListAndTable(expected);
    EXPECT_EQ(model.betAt(1).id, c.secondIdAfter);

    // Rows 3 to 6.
    EXPECT_EQ(editor.removeRows(2, 4), ListEdit::Done);
    expected.erase(expected.begin() + 2, expected.begin() + 6);
    expectListAndTable(expected);
    editor.load();
    EXPECT_EQ(listedBets(), expected) << "a reload shows the list as it was";
}

INSTANTIATE_TEST_SUITE_P(LargestIds, BetListEditorTopId,
                         ::testing::Values(TopIdCase { "Taken", 1, kTopId, 2, false },
                                           TopIdCase { "TakenThroughAnEntry", 1, kTopId, 2, true },
                                           TopIdCase { "ThreeLeftForSeven", 1, kTopId - 3, 2, false },
                                           TopIdCase { "ExactlySevenLeft", 1, kTopId - 7, kTopId - 7, false },
                                           TopIdCase { "BothAtTheTop", kTopId - 1, kTopId, 2, false },
                                           TopIdCase { "NegativeLargest", -6, -5, -5, false }),
                         [](const auto& info) { return std::string(info.param.name); });

// Whatever order the shown ids are in, the rows' own ids are deleted: a
// run of consecutive ids as one range, any other id alone.
TEST_F(BetListEditorTest, RemovesTheShownIdsWhateverTheirOrder)
{
    storeWithIds({ { 1, A }, { 2, B }, { 3, C }, { 10, D }, { kTopId, E } });
    model.setBets({ { kTopId, E }, { 3, C }, { 10, D }, { 1, A }, { 2, B } });
    EXPECT_EQ(editor.removeRows(0, 4), ListEdit::Done);
    EXPECT_EQ(listedBets(), std::vector<MarkRecord> { B });
    EXPECT_EQ(committedBets(), std::vector<MarkRecord> { B });
}

} // namespace
