// SPDX-License-Identifier: GPL-3.0-or-later
// Wheels: the lower bounds against values worked by hand and sizes known
// to be the fewest, the verifier against a plain count over every p-subset,
// and the search on small cases whose best sizes are known, every wheel it
// returns proved again here by the plain count.
#include "WheelBounds.h"
#include "WheelSearch.h"
#include "WheelVerify.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

// Every r-subset of `numbers` in lexicographic order, by recursion.
void listSubsets(const std::vector<int>& numbers, int r, std::size_t from, NumberSet chosen,
                 std::vector<NumberSet>& out)
{
    if (r == 0) {
        out.push_back(chosen);
        return;
    }
    for (std::size_t i = from; i + static_cast<std::size_t>(r) <= numbers.size(); ++i)
        listSubsets(numbers, r - 1, i + 1, chosen | bitOf(numbers[i]), out);
}

struct PlainLevel {
    bool applies = false;
    int t = 0;
    std::array<std::uint64_t, 7> reaching {};
    std::vector<WheelHole> holes; // every one, in lexicographic order, for the level's own t + 1
};

// The plain count: each p-subset holding the bankers against each bet by popcount.
PlainLevel plainLevel(int n, int p, NumberSet bankers, const std::vector<NumberSet>& bets, int holeT)
{
    PlainLevel level;
    const int b = std::popcount(bankers);
    level.applies = p <= n && p >= b;
    level.t = p;
    if (!level.applies)
        return level;
    std::vector<int> free;
    for (int x = 1; x <= n; ++x)
        if (!(bankers & bitOf(x)))
            free.push_back(x);
    std::vector<NumberSet> subsets;
    listSubsets(free, p - b, 0, bankers, subsets);
    for (NumberSet s : subsets) {
        int best = 0;
        for (NumberSet bet : bets)
            best = std::max(best, std::popcount(bet & s));
        ++level.reaching[static_cast<std::size_t>(best)];
        level.t = std::min(level.t, best);
        if (best < holeT)
            level.holes.push_back({ s, best });
    }
    return level;
}

NumberSet randomSubset(std::mt19937_64& rng, int n, int size, NumberSet within)
{
    NumberSet s = 0;
    while (std::popcount(s) < size) {
        const int x = static_cast<int>(rng() % static_cast<std::uint64_t>(n)) + 1;
        if (within & bitOf(x))
            s |= bitOf(x);
    }
    return s;
}

NumberSet oneTo(int n)
{
    NumberSet s = 0;
    for (int x = 1; x <= n; ++x)
        s |= bitOf(x);
    return s;
}

// --- bounds -----------------------------------------------------------------

TEST(WheelBounds, MatchValuesWorkedByHand)
{
    struct Case {
        int n, p, t, bankers;
        std::uint64_t bound;
    };
    const Case cases[] = {
        // Schönheim C(10,6,3): ⌈8/4⌉ = 2, ⌈9·2/5⌉ = 4, ⌈10·4/6⌉ = 7.
        { 10, 3, 3, 0, 7 },
        // C(7,6,t) = t + 1: the bound is exact there.
        { 7, 3, 3, 0, 4 },
        { 7, 4, 4, 0, 5 },
        { 7, 5, 5, 0, 6 },
        // C(12,6,3): ⌈10/4⌉ = 3, ⌈11·3/5⌉ = 7, ⌈12·7/6⌉ = 14.
        { 12, 3, 3, 0, 14 },
        // Counting, 中 6 保 3 on 13: C(13,6) = 1716 over what one bet
        // reaches, 20·35 + 15·21 + 6·7 + 1 = 1058: ⌈1716/1058⌉ = 2.
        { 13, 6, 3, 0, 2 },
        // 中 5 保 4 on 11: C(11,5) = 462 over C(6,4)·C(5,1) + C(6,5) = 81, ⌈462/81⌉ = 6.
        { 11, 5, 4, 0, 6 },
        // Two bankers, 中 3 保 3 on 10: Schönheim C(8,4,1) = ⌈8/4⌉ = 2.
        { 10, 3, 3, 2, 2 },
        // Three bankers meet every such draw in three already.
        { 20, 6, 3, 3, 1 },
        // The largest products: 中 6 保 6 on 50 is every six-set, C(50,6).
        { 50, 6, 6, 0, 15890700 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(wheelLowerBound(c.n, c.p, c.t, c.bankers), c.bound)
            << c.n << " " << c.p << " " << c.t << " " << c.bankers;
}

TEST(WheelBounds, NeverAboveTheFewestKnown)
{
    // Sizes proved to be the fewest (La Jolla Covering Repository and the
    // lottery table): a bound above one would be wrong.
    struct Case {
        int n, p, t;
        std::uint64_t fewest;
    };
    const Case cases[] = { { 9, 3, 3, 7 },   { 11, 3, 3, 11 },  { 12, 3, 3, 15 },  { 9, 4, 4, 12 },
                           { 11, 4, 4, 32 }, { 12, 5, 5, 132 }, { 13, 5, 5, 245 }, { 10, 6, 3, 2 },
                           { 9, 5, 3, 2 },   { 12, 5, 3, 2 } };
    for (const Case& c : cases)
        EXPECT_LE(wheelLowerBound(c.n, c.p, c.t), c.fewest) << c.n << " " << c.p << " " << c.t;
}

TEST(WheelBounds, RefuseSizesThatMakeNoWheel)
{
    EXPECT_THROW(wheelLowerBound(10, 3, 2), std::invalid_argument);
    EXPECT_THROW(wheelLowerBound(10, 3, 4), std::invalid_argument);
    EXPECT_THROW(wheelLowerBound(10, 7, 3), std::invalid_argument);
    EXPECT_THROW(wheelLowerBound(6, 3, 3), std::invalid_argument);
    EXPECT_THROW(wheelLowerBound(10, 3, 3, 6), std::invalid_argument);
    EXPECT_THROW(wheelLowerBound(64, 3, 3), std::invalid_argument);
}

// --- verifier ---------------------------------------------------------------

void expectSameAsPlain(int n, NumberSet bankers, const std::vector<NumberSet>& bets, int holeP, int holeT,
                       std::size_t holeLimit, unsigned threads)
{
    WheelVerifyOptions options;
    options.holeP = holeP;
    options.holeT = holeT;
    options.holeLimit = holeLimit;
    options.threads = threads;
    const WheelReport report = verifyWheel(n, bankers, bets, options);
    for (int p = kLeastWheelP; p <= 6; ++p) {
        const PlainLevel plain = plainLevel(n, p, bankers, bets, holeT);
        const WheelLevel& level = report.level(p);
        ASSERT_EQ(level.applies, plain.applies) << p;
        if (!plain.applies)
            continue;
        EXPECT_EQ(level.t, plain.t) << "p " << p;
        EXPECT_EQ(level.reaching, plain.reaching) << "p " << p;
        if (p == holeP) {
            std::vector<WheelHole> first = plain.holes;
            first.resize(std::min(first.size(), holeLimit));
            EXPECT_EQ(report.holes, first) << "p " << p;
        }
    }
}

TEST(WheelVerify, AgreesWithThePlainCountOnRandomWheels)
{
    std::mt19937_64 rng(20261219);
    for (int round = 0; round < 60; ++round) {
        const int n = 7 + round % 8;
        const int b = round % 4 == 3 ? 1 + static_cast<int>(rng() % 3) : 0;
        const NumberSet bankers = b ? randomSubset(rng, n, b, oneTo(n)) : 0;
        std::vector<NumberSet> bets;
        const int count = 1 + static_cast<int>(rng() % 12);
        for (int i = 0; i < count; ++i)
            // Now and then a bet without the bankers: it counts as it is.
            bets.push_back(i == 0 && round % 8 == 7
                               ? randomSubset(rng, n, 6, oneTo(n))
                               : bankers | randomSubset(rng, n, 6 - b, oneTo(n) & ~bankers));
        const int holeP = 3 + round % 4;
        const int holeT = std::min(holeP, 2 + round % 5);
        SCOPED_TRACE(testing::Message() << "round " << round << " n " << n << " bankers " << b);
        expectSameAsPlain(n, bankers, bets, holeP, holeT, round % 3 == 0 ? 1000 : 3, 2);
    }
}

// Enough p-subsets for dozens of blocks on four threads: the tallies and
// the first holes come together from every worker in order.
TEST(WheelVerify, AgreesWithThePlainCountOverManyBlocks)
{
    std::mt19937_64 rng(5);
    std::vector<NumberSet> bets;
    for (int i = 0; i < 70; ++i)
        bets.push_back(randomSubset(rng, 28, 6, oneTo(28)));
    expectSameAsPlain(28, 0, bets, 6, 3, 40, 4);
}

TEST(WheelVerify, OneBetOnSevenNumbers)
{
    // {1..6} on 7: a p-subset holding 7 meets the bet in p − 1, the others in p.
    const std::vector<NumberSet> bets { oneTo(6) };
    WheelVerifyOptions options;
    options.holeP = 6;
    options.holeT = 6;
    options.holeLimit = 10;
    const WheelReport report = verifyWheel(7, 0, bets, options);
    EXPECT_EQ(report.level(3).t, 2);
    EXPECT_EQ(report.level(3).reaching[2], 15u); // C(6,2) with the 7
    EXPECT_EQ(report.level(3).reaching[3], 20u);
    EXPECT_EQ(report.level(6).t, 5);
    EXPECT_EQ(report.level(6).reaching[5], 6u);
    EXPECT_EQ(report.level(6).reaching[6], 1u);
    ASSERT_EQ(report.holes.size(), 6u);
    EXPECT_EQ(report.holes.front().numbers, oneTo(5) | bitOf(7));
    EXPECT_EQ(report.holes.front().best, 5);
    EXPECT_TRUE(coversAll(7, 6, 5, 0, bets));
    EXPECT_FALSE(coversAll(7, 6, 6, 0, bets));
    // With 7 a banker every draw counted holds it.
    EXPECT_EQ(verifyWheel(7, bitOf(7), bets).level(4).t, 3);
}

TEST(WheelVerify, CoversAllAgreesWithTheReport)
{
    std::mt19937_64 rng(11);
    for (int round = 0; round < 40; ++round) {
        const int n = 8 + round % 6;
        const NumberSet bankers = round % 5 == 4 ? bitOf(1 + round % n) : 0;
        std::vector<NumberSet> bets;
        for (int i = 0; i < 3 + round % 9; ++i)
            bets.push_back(bankers | randomSubset(rng, n, 6 - std::popcount(bankers), oneTo(n) & ~bankers));
        const WheelReport report = verifyWheel(n, bankers, bets);
        for (int p = 3; p <= 6; ++p)
            for (int t = 2; t <= p; ++t)
                EXPECT_EQ(coversAll(n, p, t, bankers, bets), report.level(p).t >= t)
                    << round << " " << p << " " << t;
    }
}

TEST(WheelVerify, StopsWhenCancelledAndRefusesNumbersOutsideThePool)
{
    std::atomic<bool> cancel { true };
    const std::vector<NumberSet> bets { oneTo(6) };
    WheelVerifyOptions options;
    options.cancel = &cancel;
    EXPECT_TRUE(verifyWheel(40, 0, bets, options).cancelled);
    EXPECT_THROW(verifyWheel(5, 0, bets), std::invalid_argument);
    EXPECT_THROW(verifyWheel(10, bitOf(11), bets), std::invalid_argument);
}

// --- search -----------------------------------------------------------------

WheelSearchOptions searchOf(int n, int p, int t, WheelEffort effort, unsigned threads)
{
    WheelSearchOptions o;
    o.n = n;
    o.p = p;
    o.t = t;
    o.effort = effort;
    o.threads = threads;
    return o;
}

// The plain proof of a searched wheel and its bookkeeping.
void expectProvedWheel(const WheelSearchOptions& o, const WheelSearchResult& r)
{
    const PlainLevel plain = plainLevel(o.n, o.p, o.bankers, r.bets, o.t);
    EXPECT_GE(plain.t, o.t);
    EXPECT_GE(r.bets.size(), r.lowerBound);
    EXPECT_EQ(r.lowerBound, wheelLowerBound(o.n, o.p, o.t, std::popcount(o.bankers)));
    EXPECT_TRUE(std::is_sorted(r.bets.begin(), r.bets.end()));
    for (NumberSet bet : r.bets) {
        EXPECT_EQ(std::popcount(bet), 6);
        EXPECT_EQ(bet & ~oneTo(o.n), 0u);
        EXPECT_EQ(bet & o.bankers, o.bankers);
    }
}

TEST(WheelSearch, ReachesTheFewestOnSmallCases)
{
    struct Case {
        int n, p, t;
        std::size_t fewest;
    };
    const Case cases[] = { { 7, 3, 3, 4 },   { 7, 4, 4, 5 },   { 7, 5, 5, 6 },  { 8, 3, 3, 4 },
                           { 10, 3, 3, 10 }, { 12, 3, 3, 15 }, { 13, 6, 3, 2 }, { 8, 4, 4, 7 } };
    for (const Case& c : cases) {
        // Where the bound is below the fewest the runs use all of it.
        WheelSearchOptions o = searchOf(c.n, c.p, c.t, { .milliseconds = 3000, .iterations = 100000 }, 2);
        o.seed = 3;
        const WheelSearchResult r = searchWheel(o);
        SCOPED_TRACE(testing::Message() << c.n << " " << c.p << " " << c.t);
        EXPECT_EQ(r.bets.size(), c.fewest);
        expectProvedWheel(o, r);
    }
}

TEST(WheelSearch, BankersAreInEveryBetAndTheGuaranteeHoldsWithThemDrawn)
{
    struct Case {
        int n, p, t;
        NumberSet bankers;
    };
    const Case cases[] = { { 12, 5, 4, bitOf(3) | bitOf(8) },
                           { 15, 4, 3, bitOf(15) },
                           { 11, 6, 5, bitOf(1) | bitOf(2) | bitOf(11) },
                           { 20, 6, 3, bitOf(4) | bitOf(5) | bitOf(6) } };
    for (const Case& c : cases) {
        WheelSearchOptions o = searchOf(c.n, c.p, c.t, { .milliseconds = 1500, .iterations = 100000 }, 2);
        o.bankers = c.bankers;
        const WheelSearchResult r = searchWheel(o);
        SCOPED_TRACE(testing::Message() << c.n << " " << c.p << " " << c.t);
        ASSERT_FALSE(r.bets.empty());
        expectProvedWheel(o, r);
        EXPECT_GE(r.report.level(c.p).t, c.t);
    }
}

TEST(WheelSearch, SameSeedAndThreadsGiveTheSameWheel)
{
    WheelSearchOptions o = searchOf(14, 4, 4, { .iterations = 30000 }, 3);
    o.seed = 9;
    const WheelSearchResult first = searchWheel(o);
    const WheelSearchResult second = searchWheel(o);
    EXPECT_EQ(first.bets, second.bets);
    expectProvedWheel(o, first);
    o.seed = 10;
    expectProvedWheel(o, searchWheel(o));
}

TEST(WheelSearch, KeepsItsBestWhenASizeResistsAndItBeginsAgain)
{
    // 10 is the fewest for 10 numbers and the bound 7: each run sits at 9
    // past the 400,000 moves after which it begins again from its wheel of
    // 10, and what it returns must still be that wheel, whole.
    WheelSearchOptions o = searchOf(10, 3, 3, { .iterations = 450000 }, 2);
    o.seed = 5;
    const WheelSearchResult r = searchWheel(o);
    EXPECT_EQ(r.bets.size(), 10u);
    EXPECT_EQ(r.lowerBound, 7u);
    expectProvedWheel(o, r);
}

TEST(WheelSearch, ReportsProgressAndStopsWhenCancelled)
{
    WheelSearchOptions o = searchOf(20, 5, 4, { .milliseconds = 60000 }, 2);
    std::atomic<bool> cancel { false };
    o.cancel = &cancel;
    std::vector<std::size_t> sizes;
    // The progress runs on this thread: after a few reports of a cover, stop.
    o.progress = [&](std::size_t best) {
        sizes.push_back(best);
        if (best != 0 && sizes.size() >= 5)
            cancel = true;
    };
    const auto began = std::chrono::steady_clock::now();
    const WheelSearchResult r = searchWheel(o);
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(20));
    EXPECT_TRUE(r.cancelled);
    ASSERT_FALSE(r.bets.empty());
    expectProvedWheel(o, r);
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.back(), r.bets.size());
}

TEST(WheelSearch, RefusesWhatMakesNoSearch)
{
    WheelSearchOptions o = searchOf(10, 3, 3, {}, 1);
    EXPECT_THROW(searchWheel(o), std::invalid_argument); // no budget
    o.effort.iterations = 10;
    o.bankers = bitOf(11);
    EXPECT_THROW(searchWheel(o), std::invalid_argument);
    o.bankers = oneTo(6);
    EXPECT_THROW(searchWheel(o), std::invalid_argument);
}

} // namespace
