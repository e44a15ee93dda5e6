// SPDX-License-Identifier: GPL-3.0-or-later
// The checking logic, linked without Qt Widgets: the bet check, the history
// check, the scans both result windows run, the pricing and the result
// models with their typed roles.
#include "AwardTable.h"
#include "BetScan.h"
#include "BetTable.h"
#include "CheckRoles.h"
#include "DrawCheck.h"
#include "DrawNumber.h"
#include "DrawStore.h"
#include "HistoryCheck.h"
#include "HistoryResultModel.h"
#include "HistoryScan.h"
#include "Pricing.h"
#include "RecordBuilders.h"
#include "ResultModel.h"
#include "TempFolderTest.h"
#include "orvelCursor.h"
#include "orvelDatabase.h"

#include <QAbstractItemModelTester>
#include <QStringList>

#include <limits>
#include <random>
#include <string>

namespace {

// Writes the six markers as digits in the order of the bet's numbers, so a whole outcome compares
// as one string: the bet 1 2 3 7 20 21 against the draw 1 to 6 with special 7 gives "111200".
std::string markers(const BetOutcome& o)
{
    std::string s;
    for (int j = 0; j < 6; ++j)
        s += static_cast<char>('0' + static_cast<int>(o.marker(j)));
    return s;
}

// The rule as it reads, number by number; the fast checker must agree with
// it on any data, odd data included.
BetOutcome checkLiterally(const Draw& d, const MarkRecord& b)
{
    const int numbers[6] = { b.m1, b.m2, b.m3, b.m4, b.m5, b.m6 };
    BetOutcome out;
    int hits = 0;
    for (int j = 0; j < 6; ++j) {
        int marker = 0;
        // The inner loop has no break, so a number standing twice in the draw hits twice: a bet's
        // 5 against a draw with 5 5 adds 2 to the hits while its marker stays 1.
        for (std::int8_t m : d.main) {
            // The draw's 0 stands for a missing number. Testing it here also keeps a 0 in the bet
            // from hitting, since a hit needs both to be equal.
            if (m != 0 && numbers[j] == m) {
                ++hits;
                marker = 1;
            }
        }
        // Comes after the main numbers because 2 must overwrite 1: a number drawn both as main and
        // as special keeps its hit but shows as special. The special alone sets the flag and adds
        // nothing to the hits.
        if (d.special != 0 && numbers[j] == d.special) {
            out.specialHit = true;
            marker = 2;
        }
        // Two bits per number, the first bet number lowest. Markers 1 1 1 2 0 0 give 1 + 4 + 16 +
        // 128 = 149. Six numbers need 12 bits, so 16 are enough.
        out.markers = static_cast<std::uint16_t>(out.markers | (marker << (2 * j)));
    }
    // At most 36, when six equal bet numbers meet six equal drawn ones, so the narrowing to 8 bits
    // loses nothing.
    out.hits = static_cast<std::uint8_t>(hits);
    return out;
}

// ---------------------------------------------------------------- the check

struct CheckCase {
    const char* name;
    Draw draw;
    MarkRecord bet;
    // Main numbers hit, without the special, which has its own field below: "five and special" is
    // 5 and true, not 6.
    int hits;
    bool special;
    const char* markers;
    PrizeClass prize;
};

TEST(DrawCheck, CasesByName)
{
    const Draw d = drawnNumbers(1, 2, 3, 4, 5, 6, 7);
    // The case with special 300 carries a 44 in its bet on purpose: 300 modulo 256 is 44, so a
    // checker that cut the special to 8 bits would report a special hit there. The zero and
    // duplicate cases pin down what the literal rule does with such data.
    const CheckCase cases[] = {
        { "no hit", d, bet(11, 12, 13, 14, 15, 16), 0, false, "000000", PrizeClass::None },
        { "six", d, bet(1, 2, 3, 4, 5, 6), 6, false, "111111", PrizeClass::Six },
        { "five and special", d, bet(1, 2, 3, 4, 5, 7), 5, true, "111112", PrizeClass::FiveSpecial },
        { "five", d, bet(1, 2, 3, 4, 5, 40), 5, false, "111110", PrizeClass::Five },
        { "four and special", d, bet(1, 2, 3, 4, 7, 40), 4, true, "111120", PrizeClass::FourSpecial },
        { "four", d, bet(1, 2, 3, 4, 39, 40), 4, false, "111100", PrizeClass::Four },
        { "three and special", d, bet(1, 2, 3, 7, 20, 21), 3, true, "111200", PrizeClass::ThreeSpecial },
        { "three", d, bet(4, 5, 6, 20, 21, 22), 3, false, "111000", PrizeClass::Three },
        { "two and special is no class", d, bet(1, 2, 7, 20, 21, 22), 2, true, "112000", PrizeClass::None },
        { "special alone", d, bet(7, 20, 21, 22, 23, 24), 0, true, "200000", PrizeClass::None },
        { "missing main numbers hit nothing", drawnNumbers(1, 2, 0, 0, 0, 0, 7), bet(1, 2, 3, 4, 5, 6), 2,
          false, "110000", PrizeClass::None },
        { "a zero in the bet meets no zero of the draw", drawnNumbers(0, 0, 0, 0, 0, 9, 0),
          bet(0, 9, 10, 11, 12, 13), 1, false, "010000", PrizeClass::None },
        { "no special number, no special hit", drawnNumbers(1, 2, 3, 4, 5, 6, 0), bet(1, 2, 3, 20, 21, 22), 3,
          false, "111000", PrizeClass::Three },
        { "duplicate in the draw counts twice", drawnNumbers(5, 5, 8, 9, 10, 11, 0),
          bet(5, 20, 21, 22, 23, 24), 2, false, "100000", PrizeClass::None },
        { "duplicate in the bet counts twice", d, bet(1, 1, 1, 20, 21, 22), 3, false, "111000",
          PrizeClass::Three },
        { "all duplicates: 36 hits, winning, no class", drawnNumbers(5, 5, 5, 5, 5, 5, 0),
          bet(5, 5, 5, 5, 5, 5), 36, false, "111111", PrizeClass::None },
        { "special also drawn as main: hit and marker 2", drawnNumbers(1, 2, 3, 4, 5, 7, 7),
          bet(7, 20, 21, 22, 23, 24), 1, true, "200000", PrizeClass::None },
        { "special beyond 8 bits equals no bet number", drawnNumbers(1, 2, 3, 4, 5, 6, 300),
          bet(44, 1, 2, 3, 20, 21), 3, false, "011100", PrizeClass::Three },
        { "negative numbers compare as numbers", drawnNumbers(-5, 1, 2, 3, 4, 6, -1),
          bet(-5, -1, 20, 21, 22, 23), 1, true, "120000", PrizeClass::None },
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        const BetOutcome o = DrawChecker(c.draw).check(c.bet);
        EXPECT_EQ(o.hits, c.hits);
        EXPECT_EQ(o.specialHit, c.special);
        EXPECT_EQ(markers(o), c.markers);
        // Winning follows from the hits alone and not from the prize class: the case with 36 hits
        // is winning although its class is None.
        EXPECT_EQ(o.winning(), c.hits >= 3);
        EXPECT_EQ(o.prizeClass(), c.prize);
    }
}

TEST(DrawCheck, AgreesWithTheLiteralRuleOnRandomOddData)
{
    // A fixed seed repeats the same data on each run of a build, so the round named in a failure
    // can be found again. Another compiler or library may produce other data, because
    // distributions and the order of evaluating arguments are not fixed by the standard.
    std::mt19937 rng(20240611);
    // A narrow range makes duplicates and zeros frequent; a few draws get
    // numbers and specials at the edges of their types.
    std::uniform_int_distribution<int> small(-2, 9);
    // Drawn as int although the range is that of 8 bits, since the standard distribution does not
    // accept character-sized types.
    std::uniform_int_distribution<int> any8(-128, 127);
    std::uniform_int_distribution<int> any16(-32768, 32767);
    for (int round = 0; round < 2000; ++round) {
        // One round in ten is wide, 200 of the 2000. Over the full range equal numbers are rare,
        // so the narrow rounds do most of the work on hits and duplicates.
        const bool wide = round % 10 == 0;
        auto pick = [&] { return wide ? any8(rng) : small(rng); };
        const Draw d =
            drawnNumbers(pick(), pick(), pick(), pick(), pick(), pick(), wide ? any16(rng) : small(rng));
        const DrawChecker checker(d);
        for (int i = 0; i < 50; ++i) {
            const MarkRecord b = bet(pick(), pick(), pick(), pick(), pick(), pick());
            // Compares hits, special flag and markers as one value. ASSERT ends the test at the
            // first difference; up to 100,000 comparisons could otherwise flood the output.
            ASSERT_EQ(checker.check(b), checkLiterally(d, b)) << "round " << round;
        }
    }
}

TEST(DrawCheck, PrizeClassesInTheirFixedOrder)
{
    // Keys and labels run parallel to kPrizeClasses, best class first, with a half for the
    // special: 55 is five and the special. The loop runs to kPrizeClassCount, so a further class
    // needs an entry in both arrays or the loop reads past their end.
    const int keys[] = { 6, 55, 5, 45, 4, 35, 3 };
    const char* labels[] = { "6個字", "5.5個字", "5個字", "4.5個字", "4個字", "3.5個字", "3個字" };
    for (std::size_t i = 0; i < kPrizeClassCount; ++i) {
        EXPECT_EQ(prizeClassKey(kPrizeClasses[i]), keys[i]);
        EXPECT_EQ(prizeClassLabel(kPrizeClasses[i]), labels[i]);
    }
}

// ---------------------------------------------------------------- the model

TEST(ResultModel, CellTextsMarkersAndCaptions)
{
    ResultModel model;
    // Created before the rows are set, so that it also watches the model's signals during setRows.
    // In Fatal mode a breach of the model rules aborts the test program at once.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const DrawChecker checker(drawnNumbers(1, 2, 3, 4, 5, 6, 7));
    const MarkRecord b = bet(1, 2, 3, 7, 20, 21);
    const MarkRecord miss = bet(11, 12, 13, 14, 15, 16);
    // The positions 2 and 7 differ from the row indexes 0 and 1, which shows that the label column
    // prints the bet's stored position and not its row.
    model.setRows({ { 2, b, checker.check(b) }, { 7, miss, checker.check(miss) } });

    ASSERT_EQ(model.rowCount(), 2);
    ASSERT_EQ(model.columnCount(), 15);
    // Columns 0 to 7 are the label, six numbers and the hits; 8 to 13 repeat the markers as text
    // and 14 is the winning flag. Three hits and the special read as 3.5, here with a space that
    // the class labels do not have.
    const QStringList first { "第 2 注", "1", "2", "3", "7", "20", "21", "3.5 個字",
                              "1",       "1", "1", "2", "0", "0",  "1" };
    const QStringList second { "第 7 注", "11", "12", "13", "14", "15", "16", "0 個字",
                               "0",       "0",  "0",  "0",  "0",  "0",  "0" };
    for (int c = 0; c < 15; ++c) {
        EXPECT_EQ(model.index(0, c).data().toString(), first[c]) << c;
        EXPECT_EQ(model.index(1, c).data().toString(), second[c]) << c;
    }
    const QStringList captions { "注數",    "第 1 個", "第 2 個", "第 3 個",
                                 "第 4 個", "第 5 個", "第 6 個", "中獎數目" };
    for (int c = 0; c < 15; ++c)
        EXPECT_EQ(model.headerData(c, Qt::Horizontal).toString(), c < 8 ? captions[c] : QString()) << c;

    model.setRows({});
    EXPECT_EQ(model.rowCount(), 0);
}

// ---------------------------------------------------------------- the history check

std::string markers(const DrawOutcome& o)
{
    // The places are those of the past draw's numbers, its special last, and not those of the
    // query. Seven digits here against six for a bet.
    std::string s;
    for (int p = 0; p < 7; ++p)
        s += static_cast<char>('0' + static_cast<int>(o.marker(p)));
    return s;
}

// The rule as it reads: each of the draw's seven numbers against the seven
// query numbers in turn, every equality counting; a 0 in the query is a
// number not picked and equals nothing.
DrawOutcome checkHistoryLiterally(const Draw& q, const Award& a)
{
    const int numbers[7] = { a.m1, a.m2, a.m3, a.m4, a.m5, a.m6, a.special };
    const int query[7] = { q.main[0], q.main[1], q.main[2], q.main[3], q.main[4], q.main[5], q.special };
    DrawOutcome out;
    int hits = 0;
    for (int p = 0; p < 7; ++p) {
        int marker = 0;
        for (int k = 0; k < 7; ++k) {
            // No break here either: a query number standing twice counts twice. Testing the query
            // for 0 is enough, as a 0 in the past draw could equal nothing but a 0 in the query.
            if (query[k] != 0 && numbers[p] == query[k]) {
                ++hits;
                // The marker tells which query number was met, not where it stood in the past
                // draw: the past draw 7 6 5 4 3 2 with special 1 gives "2111111". The query's
                // special is compared last, so its 2 wins over a 1.
                marker = k == 6 ? 2 : 1;
            }
        }
        out.markers = static_cast<std::uint16_t>(out.markers | (marker << (2 * p)));
    }
    // Unlike in the bet check, the special counts as a full hit here, so all seven in common give
    // 7. Duplicates can raise this to 49, which still fits 8 bits.
    out.hits = static_cast<std::uint8_t>(hits);
    return out;
}

struct HistoryCase {
    const char* name;
    Draw query;
    Award past;
    // Includes matches with either special number; there is no separate flag for them as in
    // CheckCase.
    int hits;
    const char* markers;
};

TEST(HistoryCheck, CasesByName)
{
    const Draw q = drawnNumbers(1, 2, 3, 4, 5, 6, 7);
    // As with the bets, the query special 300 meets a past draw holding 44 twice, which it would
    // equal if it were cut to 8 bits. The expected "0111000" has no marker at either place.
    const HistoryCase cases[] = {
        { "nothing in common", q, draw(1, 11, 12, 13, 14, 15, 16, 17), 0, "0000000" },
        { "all seven in the same roles", q, draw(1, 1, 2, 3, 4, 5, 6, 7), 7, "1111112" },
        { "all seven in other roles", q, draw(1, 7, 6, 5, 4, 3, 2, 1), 7, "2111111" },
        { "past special equal to a query main number is red and counts", q,
          draw(1, 11, 12, 13, 14, 15, 16, 3), 1, "0000001" },
        { "past main number equal to the query special is navy and counts", q,
          draw(1, 7, 12, 13, 14, 15, 16, 17), 1, "2000000" },
        { "two in common, not winning", q, draw(1, 1, 12, 13, 14, 15, 16, 2), 2, "1000001" },
        { "three in common, winning", q, draw(1, 1, 12, 13, 14, 15, 2, 3), 3, "1000011" },
        { "no special in the query: at most six, no navy", drawnNumbers(1, 2, 3, 4, 5, 6, 0),
          draw(1, 1, 2, 3, 4, 5, 6, 7), 6, "1111110" },
        { "a query 0 is not picked: it meets no 0 of a typed draw", drawnNumbers(0, 0, 0, 0, 0, 9, 0),
          draw(1, 0, 9, 10, 11, 12, 13, 0), 1, "0100000" },
        { "query special beyond 8 bits equals nothing", drawnNumbers(1, 2, 3, 4, 5, 6, 300),
          draw(1, 44, 1, 2, 3, 20, 21, 44), 3, "0111000" },
        { "negative numbers compare as numbers", drawnNumbers(-5, 1, 2, 3, 4, 6, -1),
          draw(1, -5, -1, 20, 21, 22, 23, 24), 2, "1200000" },
    };
    for (const HistoryCase& c : cases) {
        SCOPED_TRACE(c.name);
        const DrawOutcome o = HistoryChecker(c.query).check(c.past);
        EXPECT_EQ(o.hits, c.hits);
        EXPECT_EQ(markers(o), c.markers);
        EXPECT_EQ(o.winning(), c.hits >= 3);
    }
}

TEST(HistoryCheck, AgreesWithTheLiteralRuleOnRandomOddData)
{
    std::mt19937 rng(20240612);
    std::uniform_int_distribution<int> small(-2, 9);
    std::uniform_int_distribution<int> any8(-128, 127);
    std::uniform_int_distribution<int> any16(-32768, 32767);
    for (int round = 0; round < 2000; ++round) {
        const bool wide = round % 10 == 0;
        auto pick = [&] { return wide ? any8(rng) : small(rng); };
        const Draw q =
            drawnNumbers(pick(), pick(), pick(), pick(), pick(), pick(), wide ? any16(rng) : small(rng));
        const HistoryChecker checker(q);
        for (int i = 0; i < 50; ++i) {
            // The past special comes from pick() and stays within 8 bits, while the query's may
            // use 16 in the wide rounds. Many of those query specials therefore lie outside
            // anything the past draw can hold and must match nothing.
            const Award a = draw(i, pick(), pick(), pick(), pick(), pick(), pick(), pick());
            ASSERT_EQ(checker.check(a), checkHistoryLiterally(q, a)) << "round " << round;
        }
    }
}

// ---------------------------------------------------------------- scans and pricing

class ScanTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        // The override hides the base version, which would not run without this call. If opening
        // the database fails, the fatal assertion in SetUp keeps the test body from running.
        TempFolderTest::SetUp();
        ASSERT_TRUE(db.open("Pelorin"));
    }
    // GoogleTest builds a new fixture for each test, so no test sees the records of another. As a
    // member of the derived class it is destroyed before the base part.
    orvelDatabase db;
};

TEST_F(ScanTest, BetScanCountsEveryBetAndKeepsTheRowsAtTheThreshold)
{
    const MarkRecord bets[] = {
        bet(11, 12, 13, 14, 15, 16), // 1: 0
        bet(1, 2, 3, 7, 20, 21), // 2: 3 + special, class 35
        bet(1, 2, 7, 20, 21, 22), // 3: 2 + special, no class
        bet(1, 2, 3, 4, 5, 6), // 4: 6, class 6
        bet(1, 2, 3, 4, 5, 7), // 5: 5 + special, class 55
        bet(1, 2, 3, 20, 21, 22), // 6: 3, class 3
    };
    BetTable(db).append(bets);
    db.commit();
    const Draw d = drawnNumbers(1, 2, 3, 4, 5, 6, 7);
    // Four of the six bets reach a class. Bet 1 hits nothing, and bet 3 with two and the special
    // has no class, although it passes a threshold of 2.
    PrizeCounts expected {};
    expected[static_cast<std::size_t>(PrizeClass::Six)] = 1;
    expected[static_cast<std::size_t>(PrizeClass::FiveSpecial)] = 1;
    expected[static_cast<std::size_t>(PrizeClass::ThreeSpecial)] = 1;
    expected[static_cast<std::size_t>(PrizeClass::Three)] = 1;
    // A row is kept when its main hits reach the threshold. Bet 5, with five and the special, is
    // therefore missing at 6, where bet 4 alone remains; at 0 even the bet without a hit is
    // listed.
    const struct {
        int threshold;
        std::vector<std::uint32_t> positions;
    } rows[] = { { 0, { 1, 2, 3, 4, 5, 6 } }, { 2, { 2, 3, 4, 5, 6 } }, { 3, { 2, 4, 5, 6 } }, { 6, { 4 } } };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.threshold);
        const BetScanResult scan = scanStoredBets(db, d, r.threshold);
        EXPECT_EQ(scan.scanned, 6u);
        EXPECT_EQ(scan.counts, expected) << "counts do not depend on the threshold";
        std::vector<std::uint32_t> positions;
        for (const CheckedBet& b : scan.rows)
            positions.push_back(b.position);
        EXPECT_EQ(positions, r.positions);

        // The window checks the bets it read once: the same rows and counts.
        const std::optional<std::vector<MarkRecord>> read =
            readStoredBets(db, 0, [](std::size_t) { return true; });
        ASSERT_TRUE(read);
        const BetScanResult checked = checkBets(*read, d, r.threshold);
        EXPECT_EQ(checked.scanned, scan.scanned);
        EXPECT_EQ(checked.counts, scan.counts);
        // Fatal, because the loop below indexes both lists by the same position.
        ASSERT_EQ(checked.rows.size(), scan.rows.size());
        for (std::size_t i = 0; i < scan.rows.size(); ++i) {
            EXPECT_EQ(checked.rows[i].position, scan.rows[i].position);
            EXPECT_EQ(checked.rows[i].bet, scan.rows[i].bet);
            EXPECT_EQ(checked.rows[i].outcome, scan.rows[i].outcome);
        }
    }
    const BetScanResult none = scanStoredBets(db, drawnNumbers(40, 41, 42, 43, 44, 45, 46), 3);
    EXPECT_TRUE(none.rows.empty());
    EXPECT_EQ(none.counts, PrizeCounts {});
}

TEST_F(ScanTest, HistoryScanFollowsTheRegisterOrderAndTheThreshold)
{
    // Stored out of order, with draw 3 twice: the scan lists by draw number,
    // equal numbers in the order they were stored.
    insert(db, draw(5, 1, 2, 3, 4, 5, 6, 7));
    insert(db, draw(3, 7, 6, 5, 4, 3, 2, 1));
    insert(db, draw(1, 1, 2, 10, 11, 12, 13, 14));
    insert(db, draw(3, 1, 2, 3, 10, 11, 12, 13));
    db.commit();
    const Draw q = drawnNumbers(1, 2, 3, 4, 5, 6, 7);
    // Shortens a scan to "number:hits" strings. The two rows of draw 3 differ in their hits, 7 and
    // 3, so the strings also show which of them comes first.
    auto summary = [&](int threshold) {
        std::vector<std::string> out;
        for (const CheckedDraw& d : scanStoredDraws(db, q, threshold).rows)
            out.push_back(std::to_string(d.draw.no) + ":" + std::to_string(d.outcome.hits));
        return out;
    };
    EXPECT_EQ(summary(0), (std::vector<std::string> { "1:2", "3:7", "3:3", "5:7" }));
    EXPECT_EQ(summary(3), (std::vector<std::string> { "3:7", "3:3", "5:7" }));
    EXPECT_EQ(summary(7), (std::vector<std::string> { "3:7", "5:7" }));
    // Counts the draws looked at, not those kept: all four, although two pass the threshold of 7.
    EXPECT_EQ(scanStoredDraws(db, q, 7).scanned, 4u);
}

TEST(Pricing, AmountsAndTotalInSixtyFourBits)
{
    PrizeCounts counts {};
    counts[static_cast<std::size_t>(PrizeClass::Six)] = 2;
    counts[static_cast<std::size_t>(PrizeClass::Three)] = 100000;
    Dividends dividends {};
    // 2 x 2,147,483,647 = 4,294,967,294 no longer fits 32 bits, so the product must be formed in
    // 64. With 100,000 x -40 = -4,000,000 the total is 4,290,967,294; the negative dividend is
    // carried through as it is.
    dividends[static_cast<std::size_t>(PrizeClass::Six)] = std::numeric_limits<std::int32_t>::max();
    dividends[static_cast<std::size_t>(PrizeClass::FiveSpecial)] = 1000; // no bets in that class
    dividends[static_cast<std::size_t>(PrizeClass::Three)] = -40;
    const Pricing p = priceCounts(counts, dividends);
    EXPECT_EQ(p.amounts[static_cast<std::size_t>(PrizeClass::Six)], 4294967294LL);
    EXPECT_EQ(p.amounts[static_cast<std::size_t>(PrizeClass::FiveSpecial)], 0);
    EXPECT_EQ(p.amounts[static_cast<std::size_t>(PrizeClass::Three)], -4000000);
    EXPECT_EQ(p.total, 4294967294LL - 4000000);
}

// ---------------------------------------------------------------- the models' roles

TEST(ResultModel, RolesCarryTheMarkersAndTheWinningFlag)
{
    ResultModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const DrawChecker checker(drawnNumbers(1, 2, 3, 4, 5, 6, 7));
    const MarkRecord b = bet(1, 2, 3, 7, 20, 21);
    const MarkRecord two = bet(1, 7, 20, 21, 22, 23);
    model.setRows({ { 2, b, checker.check(b) }, { 3, two, checker.check(two) } });
    // Indexed with c - 1, since the numbers start in column 1, after the label.
    const int expected[] = { 1, 1, 1, 2, 0, 0 };
    for (int c = ResultModel::FirstNumberColumn; c <= ResultModel::LastNumberColumn; ++c) {
        EXPECT_EQ(model.index(0, c).data(HitMarkerRole).toInt(), expected[c - 1]) << c;
        EXPECT_FALSE(model.index(0, c).data(WinningRole).isValid()) << c;
    }
    EXPECT_EQ(model.index(0, ResultModel::HitsColumn).data(WinningRole), QVariant(true));
    // A losing row must answer with a valid false. An invalid value is what the number cells give,
    // meaning that the role does not apply to them.
    EXPECT_EQ(model.index(1, ResultModel::HitsColumn).data(WinningRole), QVariant(false));
    EXPECT_FALSE(model.index(0, ResultModel::HitsColumn).data(HitMarkerRole).isValid());
    EXPECT_FALSE(model.index(0, ResultModel::LabelColumn).data(HitMarkerRole).isValid());
}

TEST(HistoryResultModel, CellTextsMarkersRolesAndCaptions)
{
    HistoryResultModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const HistoryChecker checker(drawnNumbers(1, 2, 3, 4, 5, 6, 7));
    // Meets the query in 7, 2 and 3: the 7 is the query's special and gets marker 2, the 3 is this
    // draw's own special and gets 1. Both count in full, so the text says 3 and never a half.
    const Award a = draw(123, 7, 12, 2, 30, 31, 32, 3);
    const Award b = draw(124, 40, 41, 42, 43, 44, 45, 46);
    model.setRows({ { a, checker.check(a) }, { b, checker.check(b) } });

    ASSERT_EQ(model.rowCount(), 2);
    // The label, seven numbers, the hits, seven marker texts and the winning flag: 1 + 7 + 1 + 7 +
    // 1. A marker text stands eight columns after its number, the distance kMarkerOffset is
    // checked for below.
    ASSERT_EQ(model.columnCount(), 17);
    const QStringList first { "第 123 期", "7", "12", "2", "30", "31", "32", "3", "3 個字",
                              "2",         "0", "1",  "0", "0",  "0",  "1",  "1" };
    const QStringList second { "第 124 期", "40", "41", "42", "43", "44", "45", "46", "0 個字",
                               "0",         "0",  "0",  "0",  "0",  "0",  "0",  "0" };
    for (int c = 0; c < 17; ++c) {
        EXPECT_EQ(model.index(0, c).data().toString(), first[c]) << c;
        EXPECT_EQ(model.index(1, c).data().toString(), second[c]) << c;
    }
    // The roles say what the hidden texts say.
    for (int c = HistoryResultModel::FirstNumberColumn; c <= HistoryResultModel::SpecialColumn; ++c)
        EXPECT_EQ(QString::number(model.index(0, c).data(HitMarkerRole).toInt()),
                  first[c + HistoryResultModel::kMarkerOffset])
            << c;
    EXPECT_EQ(model.index(0, HistoryResultModel::HitsColumn).data(WinningRole), QVariant(true));
    EXPECT_EQ(model.index(1, HistoryResultModel::HitsColumn).data(WinningRole), QVariant(false));

    const QStringList captions { "期數",    "第 1 個", "第 2 個",  "第 3 個", "第 4 個",
                                 "第 5 個", "第 6 個", "特別號碼", "中獎數目" };
    for (int c = 0; c < 17; ++c)
        EXPECT_EQ(model.headerData(c, Qt::Horizontal).toString(), c < 9 ? captions[c] : QString()) << c;
    model.setRows({});
    EXPECT_EQ(model.rowCount(), 0);
}

// ------------------------------------------------ "存入記錄" of the check

// The rules that the window table does not reach: which of several rows of
// one draw number is chosen, the register's size limit, and that a plan of
// an update keeps the stored order of the numbers.
TEST(DrawStorePlan, ChoosesTheRowWithTheSameNumbersAmongRowsOfOneNumber)
{
    DrawToStore checked;
    checked.no = 9;
    checked.date = 1'700'000'000;
    checked.draw = drawnNumbers(1, 2, 3, 4, 5, 6, 7);
    checked.dividends = { 0, 0, 0, 0, 0, 0, 40 };
    // Row 1 has the right draw number but an 8 for the 6, row 3 the right numbers under another
    // draw number. Row 2 alone agrees in both, though its main numbers are stored in reverse.
    const std::vector<StoredAward> stored = {
        { 1, draw(9, 1, 2, 3, 4, 5, 8, 7) },
        { 2, draw(9, 6, 5, 4, 3, 2, 1, 7) },
        { 3, draw(10, 1, 2, 3, 4, 5, 6, 7) },
    };
    const auto plan = std::get<DrawStorePlan>(planDrawStore(stored, checked));
    EXPECT_EQ(plan.action, DrawStorePlan::Action::UpdateDateAndDividends);
    ASSERT_TRUE(plan.existing);
    EXPECT_EQ(plan.existing->id, 2);
    // Starts from the stored row, so the order 6 5 4 3 2 1 must survive the update. Apart from the
    // date, g3 is the one field changed: the dividends given as 0 leave theirs as they were.
    Award expected = draw(9, 6, 5, 4, 3, 2, 1, 7);
    expected.drawDate = 1'700'000'000;
    expected.g3 = Cents::fromCents(4'000); // the check window's 40 whole units
    EXPECT_EQ(plan.record, expected);

    // Without such a row the first row of the number is offered.
    checked.draw = drawnNumbers(11, 12, 13, 14, 15, 16, 17);
    const auto ask = std::get<DrawStorePlan>(planDrawStore(stored, checked));
    EXPECT_EQ(ask.action, DrawStorePlan::Action::AskToReplace);
    // Row 1 is offered because it is the first with number 9, not because its numbers are closest.
    EXPECT_EQ(ask.existing->id, 1);

    // The special number counts: the same six with another special differ.
    EXPECT_FALSE(sameNumbers(draw(1, 1, 2, 3, 4, 5, 6, 7), draw(1, 1, 2, 3, 4, 5, 6, 8)));
    // Neither the draw number, 1 against 2, nor the order of the main numbers matters to the
    // comparison.
    EXPECT_TRUE(sameNumbers(draw(1, 1, 2, 3, 4, 5, 6, 7), draw(2, 6, 5, 4, 3, 2, 1, 7)));
}

TEST(DrawStorePlan, AFullRegisterRefusesANewRowButStillUpdates)
{
    std::vector<StoredAward> stored;
    for (std::size_t i = 0; i < kMaxRegisterDraws; ++i)
        stored.push_back(
            { static_cast<RecordId>(i + 1), draw(static_cast<int>(i) + 1, 1, 2, 3, 4, 5, 6, 7) });
    DrawToStore checked;
    checked.draw = drawnNumbers(1, 2, 3, 4, 5, 6, 7);
    // One past the highest stored number, so no row can be updated and a new one would be needed,
    // which the full register refuses.
    checked.no = static_cast<std::int32_t>(kMaxRegisterDraws) + 1;
    const auto refused = planDrawStore(stored, checked);
    ASSERT_TRUE(std::holds_alternative<DrawStoreRefusal>(refused));
    EXPECT_EQ(std::get<DrawStoreRefusal>(refused).kind, DrawStoreRefusal::Kind::RegisterFull);
    // Number 5 is stored with these same numbers, so the plan is an update and adds no row; the
    // limit does not apply.
    checked.no = 5;
    EXPECT_EQ(std::get<DrawStorePlan>(planDrawStore(stored, checked)).action,
              DrawStorePlan::Action::UpdateDateAndDividends);
}

// ------------------------------------------------ draw numbers as typed

TEST(DrawNumber, ReadingNamesTheFault)
{
    struct Case {
        const char* text;
        std::int32_t no;
        std::optional<DrawNoFault> fault;
    };
    // A value past the 32-bit maximum counts as NotWhole, like letters, because it cannot be read
    // at all. 0 and -5 can be read and fail afterwards as OutOfRange. Leading blanks are accepted,
    // but blanks alone are Missing.
    const Case cases[] = {
        { "24123", 24123, std::nullopt },           { " 7", 7, std::nullopt },
        { "2147483647", 2147483647, std::nullopt }, { "", 0, DrawNoFault::Missing },
        { "   ", 0, DrawNoFault::Missing },         { "abc", 0, DrawNoFault::NotWhole },
        { "24x", 0, DrawNoFault::NotWhole },        { "2147483648", 0, DrawNoFault::NotWhole },
        { "0", 0, DrawNoFault::OutOfRange },        { "-5", -5, DrawNoFault::OutOfRange },
    };
    for (const Case& c : cases) {
        const DrawNoReading r = readDrawNo(QString::fromUtf8(c.text));
        EXPECT_EQ(r.fault, c.fault) << c.text;
        // The number is compared for good readings only; what r.no holds beside a fault is not
        // checked here.
        if (!r.fault) {
            EXPECT_EQ(r.no, c.no) << c.text;
        }
    }
}

// The year form is what the results files give ("24/123" is 24123): a year
// from 01 and a draw from 1 to 999 within it. Only a plain number below
// 1000 beside such draws is doubted, and the newest of them is named.
TEST(DrawNumber, APlainNumberInARegisterNumberedByYearIsDoubted)
{
    // The last three digits are the draw and those before them the year: 1001 is year 01, draw 1,
    // and 99999 is year 99, draw 999.
    for (const int no : { 1001, 8003, 24123, 26045, 99999 })
        EXPECT_TRUE(isYearDrawNo(no)) << no;
    // 1000 and 24000 would be draw 0 of their year, 999 has no year, and 100001 would need a year
    // of three digits.
    for (const int no : { 0, 1, 999, 1000, 24000, 100001, -24123 })
        EXPECT_FALSE(isYearDrawNo(no)) << no;

    const std::vector<StoredAward> register_ = {
        { 1, draw(5, 1, 2, 3, 4, 5, 6, 7) },
        { 2, draw(25104, 1, 2, 3, 4, 5, 6, 7) },
        { 3, draw(26045, 1, 2, 3, 4, 5, 6, 7) },
        { 4, draw(123456, 1, 2, 3, 4, 5, 6, 7) }, // too long for a year: not newer
    };
    EXPECT_EQ(newestYearDrawNo(register_), 26045);
    EXPECT_EQ(yearNumberingDoubt(999, newestYearDrawNo(register_)), 26045);
    EXPECT_EQ(yearNumberingDoubt(1, 26045), 26045);
    // From 1000 on nothing is doubted, not even 24000 or 123457, which are no year numbers
    // themselves.
    for (const int no : { 1000, 26046, 24000, 123457 })
        EXPECT_EQ(yearNumberingDoubt(no, 26045), std::nullopt) << no;
    // Plain numbers throughout are a register of their own kind.
    const std::vector<StoredAward> plain = { { 1, draw(998, 1, 2, 3, 4, 5, 6, 7) } };
    EXPECT_EQ(newestYearDrawNo(plain), std::nullopt);
    // The empty result is passed on as it is: without a year-numbered draw to compare with, even
    // 999 raises no doubt.
    EXPECT_EQ(yearNumberingDoubt(999, newestYearDrawNo(plain)), std::nullopt);
    EXPECT_EQ(yearNumberingDoubt(999, newestYearDrawNo(std::vector<StoredAward> {})), std::nullopt);

    // The plan of 存入記錄 carries the doubt, whatever else it does.
    DrawToStore checked;
    checked.no = 999;
    checked.draw = drawnNumbers(1, 2, 3, 4, 5, 6, 7);
    // No stored row has number 999, so this plan is for a draw new to the register, and it still
    // names 26045 as the newest year-numbered draw.
    EXPECT_EQ(std::get<DrawStorePlan>(planDrawStore(register_, checked)).notYearNumbered, 26045);
    checked.no = 26046;
    EXPECT_EQ(std::get<DrawStorePlan>(planDrawStore(register_, checked)).notYearNumbered, std::nullopt);
}

} // namespace
