// SPDX-License-Identifier: GPL-3.0-or-later
// The back-test against a plain computation: every bet checked against every
// draw by DrawChecker, one at a time, summed by hand.
#include "AmountFormat.h"
#include "AwardTable.h"
#include "BackTest.h"
#include "BackTestModel.h"
#include "DrawCheck.h"
#include "DrawFixtures.h"
#include "RecordBuilders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <numeric>
#include <random>

namespace {

struct Expected {
    std::vector<BackTestDraw> draws;
    std::vector<Cents> won;
    std::vector<PrizeClass> best;
};

// A draw in which some bet hit a class of unknown dividend is left out of
// the totals, and so out of what every bet won and reached.
Expected bruteForce(const std::vector<MarkRecord>& bets, const std::vector<Award>& draws)
{
    Expected e;
    e.won.assign(bets.size(), Cents());
    e.best.assign(bets.size(), PrizeClass::None);
    for (const Award& a : draws) {
        const DrawChecker checker(Draw { { a.m1, a.m2, a.m3, a.m4, a.m5, a.m6 }, a.special });
        const Dividend dividends[7] = { a.g6, a.g55, a.g5, a.g45, a.g4, a.g35, a.g3 };
        std::vector<PrizeClass> classes;
        BackTestDraw d;
        bool unknown = false;
        CentsSum winnings = 0;
        for (const MarkRecord& b : bets) {
            const PrizeClass c = checker.check(b).prizeClass();
            classes.push_back(c);
            if (c == PrizeClass::None)
                continue;
            const auto k = static_cast<std::size_t>(c);
            ++d.counts[k];
            if (dividends[k])
                winnings += dividends[k]->count();
            else
                unknown = true;
        }
        if (!unknown) {
            d.winnings = winnings;
            for (std::size_t i = 0; i < bets.size(); ++i) {
                if (classes[i] == PrizeClass::None)
                    continue;
                e.won[i] += *dividends[static_cast<std::size_t>(classes[i])];
                e.best[i] = std::min(e.best[i], classes[i]);
            }
        }
        e.draws.push_back(d);
    }
    return e;
}

// A draw counted in the totals although one of its dividends is unknown
// (nobody hit that class), with something won in it.
bool countedDespiteAnUnknownDividend(const Award& a, const BackTestDraw& d)
{
    const Dividend dividends[7] = { a.g6, a.g55, a.g5, a.g45, a.g4, a.g35, a.g3 };
    return d.winnings
        && std::any_of(std::begin(dividends), std::end(dividends), [](Dividend g) { return !g; })
        && std::any_of(d.counts.begin(), d.counts.end(), [](std::int64_t c) { return c > 0; });
}

// Bets and draws from a narrow range, so that every class is hit often;
// every tenth bet and every seventh draw is odd (a number twice, 0, or out
// of 1..50), and about a fifth of the dividends are unknown.
struct RandomCase {
    std::vector<MarkRecord> bets;
    std::vector<Award> draws;
};

RandomCase randomCase(unsigned seed, int betCount, int drawCount)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> odd(-3, 70);
    auto sixOf = [&](int top) {
        std::vector<int> pool(static_cast<std::size_t>(top));
        std::iota(pool.begin(), pool.end(), 1);
        std::shuffle(pool.begin(), pool.end(), rng);
        pool.resize(7);
        return pool;
    };
    RandomCase rc;
    for (int i = 0; i < betCount; ++i) {
        if (i % 10 == 3) {
            rc.bets.push_back(bet(odd(rng), odd(rng) % 12, 5, 5, odd(rng), odd(rng) % 9));
            continue;
        }
        const auto p = sixOf(12);
        rc.bets.push_back(bet(p[0], p[1], p[2], p[3], p[4], p[5]));
    }
    // In cents, so that halves and odd cents are summed too.
    std::uniform_int_distribution<int> dividend(0, 10'000'000);
    for (int k = 0; k < drawCount; ++k) {
        Award a;
        if (k % 7 == 5) {
            a = draw(k + 1, 4, 4, odd(rng) % 12, 0, 9, odd(rng), odd(rng) % 13);
        } else {
            const auto p = sixOf(12);
            a = draw(k + 1, p[0], p[1], p[2], p[3], p[4], p[5], k % 11 == 0 ? 0 : p[6]);
        }
        for (Dividend* g : { &a.g6, &a.g55, &a.g5, &a.g45, &a.g4, &a.g35, &a.g3 })
            if (rng() % 5 != 0)
                *g = Cents::fromCents(dividend(rng));
        rc.draws.push_back(a);
    }
    return rc;
}

void expectSame(const BackTestResult& r, const Expected& e, const char* what)
{
    ASSERT_FALSE(r.cancelled) << what;
    ASSERT_EQ(r.draws.size(), e.draws.size()) << what;
    for (std::size_t k = 0; k < e.draws.size(); ++k) {
        EXPECT_EQ(r.draws[k].counts, e.draws[k].counts) << what << ", draw " << k;
        EXPECT_EQ(r.draws[k].winnings, e.draws[k].winnings) << what << ", draw " << k;
    }
    EXPECT_EQ(r.betWon, e.won) << what;
    EXPECT_EQ(r.betBest, e.best) << what;
    // The bets' winnings are the totals' winnings, draw for draw.
    const BackTestLedger ledger = backTestLedger(r.draws, r.betWon.size(), 0);
    const CentsSum betsWon = std::accumulate(r.betWon.begin(), r.betWon.end(), CentsSum { 0 },
                                             [](CentsSum sum, Cents won) { return sum + won.count(); });
    EXPECT_TRUE(betsWon == ledger.winnings) << what;
}

} // namespace

TEST(BackTest, AgreesWithDrawCheckerOnRandomAndOddDataForAnyThreadCount)
{
    // Sizes around the block size, so that blocks end inside the list and
    // odd bets fall on both sides of a block edge.
    const struct {
        unsigned seed;
        int bets;
        int draws;
    } cases[] = { { 1, 1, 1 }, { 2, 7, 40 }, { 3, 300, 130 }, { 4, 2600, 70 }, { 5, 5000, 9 } };
    bool secondPassShown = false;
    for (const auto& c : cases) {
        const RandomCase rc = randomCase(c.seed, c.bets, c.draws);
        const Expected e = bruteForce(rc.bets, rc.draws);
        // Something must be won and something unknown, else the case shows little.
        ASSERT_TRUE(
            std::any_of(e.draws.begin(), e.draws.end(), [](const BackTestDraw& d) { return !d.winnings; })
            || c.bets < 10);
        for (std::size_t k = 0; k < rc.draws.size(); ++k)
            secondPassShown = secondPassShown || countedDespiteAnUnknownDividend(rc.draws[k], e.draws[k]);
        for (unsigned threads : { 1u, 2u, 3u, 8u }) {
            BackTestOptions options;
            options.threads = threads;
            const std::string what =
                "seed " + std::to_string(c.seed) + ", threads " + std::to_string(threads);
            expectSame(runBackTest(rc.bets, rc.draws, options), e, what.c_str());
        }
    }
    EXPECT_TRUE(secondPassShown) << "no case has a draw counted despite an unknown dividend";
}

TEST(BackTest, BestBetsCountOnlyTheDrawsTheTotalsCount)
{
    // Draw 1 pays 8,000,000 for the 6 of bet 0, but bet 1's 3 has no
    // dividend, so the draw is out of the totals: bet 0 is credited with
    // draw 2's 640 alone, bet 1 with nothing, and its 3 counts for neither.
    // Draw 3 knows no 6 dividend, which nobody hit: it counts, bet 2's 40
    // with it.
    const std::vector<MarkRecord> bets { bet(1, 2, 3, 4, 5, 6), bet(1, 2, 3, 20, 21, 22),
                                         bet(30, 31, 32, 40, 41, 42) };
    const std::vector<Award> draws {
        withDividendUnits(draw(1, 1, 2, 3, 4, 5, 6, 7), { 8'000'000, 500'000, 40'000, 9'600, 640, 320, {} }),
        withDividendUnits(draw(2, 1, 4, 5, 6, 10, 11, 12),
                          { 8'000'000, 500'000, 40'000, 9'600, 640, 320, 40 }),
        withDividendUnits(draw(3, 30, 31, 32, 43, 44, 45, 46),
                          { std::nullopt, 500'000, 40'000, 9'600, 640, 320, 40 }),
    };
    const BackTestResult r = runBackTest(bets, draws);
    const BackTestLedger ledger = backTestLedger(r.draws, bets.size(), 10);
    EXPECT_EQ(ledger.unknownCount, 1u);
    EXPECT_TRUE(ledger.winnings == (680_units).count());
    EXPECT_EQ(r.betWon, (std::vector<Cents> { 640_units, 0_units, 40_units }));
    EXPECT_EQ(r.betBest, (std::vector<PrizeClass> { PrizeClass::Four, PrizeClass::None, PrizeClass::Three }));
    EXPECT_EQ(topWinners(r, 20), (std::vector<std::size_t> { 0, 2 }));
}

TEST(BackTest, EmptyListOrNoDrawsGiveEmptyTotals)
{
    const RandomCase rc = randomCase(9, 5, 3);
    const BackTestResult noBets = runBackTest({}, rc.draws);
    ASSERT_EQ(noBets.draws.size(), 3u);
    for (const BackTestDraw& d : noBets.draws) {
        EXPECT_EQ(d.counts, PrizeCounts {});
        EXPECT_EQ(d.winnings, std::optional<CentsSum>(0));
    }
    const BackTestResult noDraws = runBackTest(rc.bets, {});
    EXPECT_TRUE(noDraws.draws.empty());
    EXPECT_EQ(noDraws.betWon, std::vector<Cents>(5));
    EXPECT_EQ(noDraws.betBest, std::vector<PrizeClass>(5, PrizeClass::None));
}

TEST(BackTest, ReportsProgressToTheEndAndStopsWhenCancelled)
{
    const RandomCase rc = randomCase(11, 20'000, 300);
    std::atomic<bool> cancel { false };
    std::uint64_t lastDone = 0;
    std::uint64_t lastTotal = 0;
    BackTestOptions options;
    options.threads = 2;
    options.cancel = &cancel;
    options.progress = [&](std::uint64_t done, std::uint64_t total) {
        EXPECT_GE(done, lastDone);
        lastDone = done;
        lastTotal = total;
    };
    EXPECT_FALSE(runBackTest(rc.bets, rc.draws, options).cancelled);
    // Every bet against every draw, and once more against each draw counted
    // although a dividend was unknown.
    const Expected e = bruteForce(rc.bets, rc.draws);
    std::uint64_t againDraws = 0;
    for (std::size_t k = 0; k < rc.draws.size(); ++k)
        againDraws += countedDespiteAnUnknownDividend(rc.draws[k], e.draws[k]);
    EXPECT_EQ(lastTotal, 20'000u * (300u + againDraws));
    EXPECT_EQ(lastDone, lastTotal);

    // Cancelled from the first progress report on: the workers stop at
    // their next look at the flag, with most of the work undone.
    lastDone = 0;
    options.progress = [&](std::uint64_t done, std::uint64_t) {
        lastDone = done;
        cancel = true;
    };
    const RandomCase big = randomCase(12, 200'000, 2'000);
    const BackTestResult r = runBackTest(big.bets, big.draws, options);
    EXPECT_TRUE(r.cancelled);
    EXPECT_TRUE(r.draws.empty());
    EXPECT_TRUE(r.betWon.empty());
    EXPECT_LT(lastDone, 200'000u * 2'000u / 2);

    // Cancelled before it starts.
    options.progress = {};
    EXPECT_TRUE(runBackTest(rc.bets, rc.draws, options).cancelled);
}

TEST(BackTest, SelectsAllTheLastNOrARangeOfDrawNumbers)
{
    std::vector<Award> draws;
    for (int no : { 1, 2, 3, 24001, 24002, 24103 })
        draws.push_back(draw(no, 1, 2, 3, 4, 5, 6, 7));
    using K = DrawSelection::Kind;
    const struct {
        const char* name;
        DrawSelection selection;
        std::size_t first, end;
    } cases[] = {
        { "all", { K::All, 0, 0, 0 }, 0, 6 },
        { "last 2", { K::Last, 2, 0, 0 }, 4, 6 },
        { "last 0", { K::Last, 0, 0, 0 }, 6, 6 },
        { "last more than stored", { K::Last, 99, 0, 0 }, 0, 6 },
        { "range of stored numbers", { K::Range, 0, 2, 24002 }, 1, 5 },
        { "range between stored numbers", { K::Range, 0, 4, 24050 }, 3, 5 },
        { "one draw", { K::Range, 0, 24103, 24103 }, 5, 6 },
        { "range past the end", { K::Range, 0, 30000, 40000 }, 6, 6 },
        { "range turned round", { K::Range, 0, 24002, 2 }, 0, 0 },
    };
    for (const auto& c : cases) {
        const DrawRange r = selectDraws(draws, c.selection);
        EXPECT_EQ(r.first, c.first) << c.name;
        EXPECT_EQ(r.end, c.end) << c.name;
    }
}

TEST(BackTest, LedgerLeavesDrawsOfUnknownWinningsOutOfTheMoney)
{
    // Winnings in cents; the stake per bet in whole units.
    std::vector<BackTestDraw> draws(4);
    draws[0].winnings = 10'050;
    draws[1].counts[6] = 1; // hit a class of unknown dividend
    draws[2].winnings = 0;
    draws[3].winnings = 300'000'000'000; // beyond 32 bits
    const BackTestLedger l = backTestLedger(draws, 2, 10);
    EXPECT_EQ(l.drawCount, 4u);
    EXPECT_EQ(l.betCount, 2u);
    EXPECT_EQ(l.unknownCount, 1u);
    EXPECT_EQ(l.stakePerDraw, 2'000);
    ASSERT_EQ(l.rows.size(), 4u);
    EXPECT_EQ(l.rows[0].net, std::optional<CentsSum>(8'050));
    EXPECT_EQ(l.rows[1].net, std::nullopt);
    EXPECT_EQ(l.rows[2].net, std::optional<CentsSum>(-2'000));
    EXPECT_EQ(l.rows[3].net, std::optional<CentsSum>(299'999'998'000));
    const CentsSum running[] = { 8'050, 8'050, 6'050, 300'000'004'050 };
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_EQ(l.rows[k].running, running[k]) << k;
    EXPECT_EQ(l.stake, 6'000);
    EXPECT_EQ(l.winnings, 300'000'010'050);
    EXPECT_EQ(l.net, 300'000'004'050);

    // A stake of a million per bet on a million bets stays exact.
    const BackTestLedger big = backTestLedger(draws, 1'000'000, Config::kMaxUnitPrice);
    EXPECT_EQ(big.stakePerDraw, 100'000'000'000'000);
    EXPECT_EQ(big.stake, 300'000'000'000'000);
}

// The extremes: the largest list, every bet winning the largest dividend in
// every draw the register holds, at the largest stake. Each sum is far past
// 64 bits and is shown to the cent, never as NAN.
TEST(BackTest, TheLargestSumsStayExactInTheLedgerTheSummaryAndTheGrid)
{
    constexpr std::int64_t bets = 15'890'700;
    std::vector<BackTestDraw> draws(kMaxRegisterDraws);
    for (BackTestDraw& d : draws) {
        d.counts[0] = bets;
        d.winnings = CentsSum { bets } * kMaxDividend.count();
    }
    const BackTestLedger l = backTestLedger(draws, bets, Config::kMaxUnitPrice);
    EXPECT_EQ(BackTestModel::summaryText(l),
              QStringLiteral("共 100,000 期, 每期 15,890,700 注. 投注: 1,589,070,000,000,000,000  "
                             "派彩: 3,412,501,838,938,290,000,000  淨額: 3,410,912,768,938,290,000,000"));

    BackTestResult result;
    result.draws = draws;
    const std::vector<Award> awards(draws.size(), draw(1, 1, 2, 3, 4, 5, 6, 7));
    BackTestModel model;
    model.setResult(awards, result, l);
    const auto cell = [&](int row, int column) { return model.index(row, column).data().toString(); };
    EXPECT_EQ(cell(0, BackTestModel::WinningsColumn), QStringLiteral("34,125,018,389,382,900"));
    EXPECT_EQ(cell(0, BackTestModel::NetColumn), QStringLiteral("34,109,127,689,382,900"));
    EXPECT_EQ(cell(model.rowCount() - 1, BackTestModel::RunningColumn),
              QStringLiteral("3,410,912,768,938,290,000,000"));
}

// Odd cents add up exactly over the draws, in what each bet won and in the
// draw's winnings: three bets of the draw's six numbers, every class at a
// dividend with cents, the largest in one of them.
TEST(BackTest, CentsAddUpExactlyPerBetAndPerDraw)
{
    const std::vector<MarkRecord> bets(3, bet(1, 2, 3, 4, 5, 6));
    std::vector<Award> draws;
    draws.push_back(withDividends(draw(1, 1, 2, 3, 4, 5, 6, 7), { kMaxDividend, {}, {}, {}, {}, {}, {} }));
    draws.push_back(
        withDividends(draw(2, 1, 2, 3, 4, 5, 6, 7), { 31'988'250_cents, {}, {}, {}, {}, {}, {} }));
    draws.push_back(withDividends(draw(3, 1, 2, 3, 4, 5, 6, 7), { 1_cents, {}, {}, {}, {}, {}, {} }));
    const BackTestResult r = runBackTest(bets, draws);
    const Cents each = Cents::fromCents(kMaxDividend.count() + 31'988'250 + 1);
    EXPECT_EQ(r.betWon, std::vector<Cents>(3, each));
    ASSERT_EQ(r.draws.size(), 3u);
    EXPECT_EQ(r.draws[0].winnings, std::optional<CentsSum>(CentsSum { 3 } * kMaxDividend.count()));
    EXPECT_EQ(r.draws[1].winnings, std::optional<CentsSum>(95'964'750));
    EXPECT_EQ(r.draws[2].winnings, std::optional<CentsSum>(3));
    const BackTestLedger l = backTestLedger(r.draws, bets.size(), 1);
    EXPECT_EQ(FormatCents(l.net), QStringLiteral("6,443,410,579.53"));
}

TEST(BackTest, TopWinnersByWonThenBestClassThenListOrder)
{
    BackTestResult r;
    for (std::int64_t won : { 50, 0, 200, 50, 50, 0, 200 })
        r.betWon.push_back(Cents::fromCents(won));
    r.betBest = { PrizeClass::Three, PrizeClass::None, PrizeClass::Four, PrizeClass::FourSpecial,
                  PrizeClass::Three, PrizeClass::Six,  PrizeClass::Four };
    // Bet 5 reached 6個字 at a dividend of 0: listed, after those that won.
    EXPECT_EQ(topWinners(r, 20), (std::vector<std::size_t> { 2, 6, 3, 0, 4, 5 }));
    EXPECT_EQ(topWinners(r, 3), (std::vector<std::size_t> { 2, 6, 3 }));
}
