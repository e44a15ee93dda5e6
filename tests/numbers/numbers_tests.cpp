// SPDX-License-Identifier: GPL-3.0-or-later
// The number kernel against plain computations: subsets listed by a naive
// recursion, hits counted bit by bit, every block of a run marked off.
#include "BitSlices.h"
#include "BlockRunner.h"
#include "Combinadic.h"
#include "NumberSet.h"
#include "Subsets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <mutex>
#include <numeric>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using Subset = std::vector<int>;

// Every k-subset of the pool, in lexicographic order of positions, by the
// textbook recursion: each position takes every value after the previous.
void listSubsets(const Subset& pool, std::size_t k, std::size_t from, Subset& chosen,
                 std::vector<Subset>& out)
{
    if (chosen.size() == k) {
        out.push_back(chosen);
        return;
    }
    for (std::size_t i = from; i + (k - chosen.size()) <= pool.size(); ++i) {
        chosen.push_back(pool[i]);
        listSubsets(pool, k, i + 1, chosen, out);
        chosen.pop_back();
    }
}

std::vector<Subset> allSubsets(const Subset& pool, int k)
{
    std::vector<Subset> out;
    Subset chosen;
    listSubsets(pool, static_cast<std::size_t>(k), 0, chosen, out);
    return out;
}

Subset oneTo(int n)
{
    Subset s(static_cast<std::size_t>(n));
    std::iota(s.begin(), s.end(), 1);
    return s;
}

Subset at(int n, int k, std::uint64_t rank)
{
    Subset s(static_cast<std::size_t>(k));
    subsetAt(n, rank, s);
    return s;
}

std::vector<Subset> walk(const Subset& pool, int k, std::uint64_t first, std::uint64_t count)
{
    std::vector<Subset> out;
    forEachSubset(pool, k, first, count,
                  [&](std::span<const int> s) { out.emplace_back(s.begin(), s.end()); });
    return out;
}

TEST(Combinadic, BinomialsAreThoseOfPascalsTriangleAndZeroOutsideIt)
{
    EXPECT_EQ(choose(50, 6), 15'890'700u);
    EXPECT_EQ(choose(63, 6), 67'945'521u);
    EXPECT_EQ(choose(64, 32), 1'832'624'140'942'590'534u);
    EXPECT_EQ(choose(7, 0), 1u);
    EXPECT_EQ(choose(0, 0), 1u);
    for (const auto& [n, k] : { std::pair { 5, 6 }, { 5, -1 }, { -1, 0 }, { 65, 1 } })
        EXPECT_EQ(choose(n, k), 0u) << n << " " << k;
}

// Every subset of a few small pools: the walk lists them as the recursion
// does, and each one's rank is its place in that list and gives it back.
TEST(Combinadic, RanksAreThePlacesInLexicographicOrderAndUnrankInverts)
{
    for (const auto& [n, k] : { std::pair { 0, 0 },
                                { 1, 1 },
                                { 4, 0 },
                                { 5, 2 },
                                { 8, 3 },
                                { 6, 6 },
                                { 11, 5 },
                                { 13, 6 },
                                { 12, 12 } }) {
        const std::vector<Subset> expected = allSubsets(oneTo(n), k);
        ASSERT_EQ(expected.size(), choose(n, k)) << n << " " << k;
        ASSERT_EQ(walk(oneTo(n), k, 0, expected.size() + 5), expected) << n << " " << k;
        for (std::uint64_t r = 0; r < expected.size(); ++r) {
            ASSERT_EQ(subsetRank(n, expected[r]), r) << n << " " << k;
            ASSERT_EQ(at(n, k, r), expected[r]) << n << " " << k << " rank " << r;
        }
    }
}

// The whole number space of the game and of a set: the ends, and random
// ranks whose subsets rank back to them and come before their successors'.
TEST(Combinadic, RoundTripsAtTheEndsAndRandomPointsOfLargeSpaces)
{
    std::mt19937_64 rng(5);
    for (const int n : { 50, 63 }) {
        const std::uint64_t count = choose(n, 6);
        EXPECT_EQ(at(n, 6, 0), (Subset { 1, 2, 3, 4, 5, 6 }));
        EXPECT_EQ(at(n, 6, 1), (Subset { 1, 2, 3, 4, 5, 7 }));
        EXPECT_EQ(at(n, 6, count - 1), (Subset { n - 5, n - 4, n - 3, n - 2, n - 1, n }));
        EXPECT_EQ(at(n, 6, count - 2), (Subset { n - 6, n - 4, n - 3, n - 2, n - 1, n }));
        std::uniform_int_distribution<std::uint64_t> rank(0, count - 2);
        for (int i = 0; i < 2000; ++i) {
            const std::uint64_t r = rank(rng);
            const Subset s = at(n, 6, r);
            ASSERT_TRUE(std::is_sorted(s.begin(), s.end()) && s.front() >= 1 && s.back() <= n) << r;
            ASSERT_EQ(std::adjacent_find(s.begin(), s.end()), s.end()) << r;
            ASSERT_EQ(subsetRank(n, s), r);
            ASSERT_LT(s, at(n, 6, r + 1)) << r;
            ASSERT_EQ(at(n, 6, subsetRank(n, s)), s);
        }
    }
}

TEST(Combinadic, RefusesWhatIsNoSubsetAndRanksPastTheEnd)
{
    for (const Subset& s :
         { Subset { 2, 1, 3 }, Subset { 1, 1, 3 }, Subset { 0, 1, 2 }, Subset { 1, 2, 11 } })
        EXPECT_THROW(subsetRank(10, s), std::invalid_argument) << s[0] << " " << s[1] << " " << s[2];
    EXPECT_THROW(subsetRank(2, Subset { 1, 2, 3 }), std::invalid_argument);
    EXPECT_THROW(subsetRank(64, Subset { 1 }), std::invalid_argument);
    Subset three(3);
    EXPECT_THROW(subsetAt(10, choose(10, 3), three), std::out_of_range);
    EXPECT_THROW(subsetAt(2, 0, three), std::invalid_argument);
}

// A pool of numbers that are not 1..n: the walk from any rank is the tail
// of the walk from 0, blocks of it add up to the whole, and each subset's
// set holds its numbers.
TEST(SubsetCursor, WalksFromAnyRankAndInBlocksAsTheWholeWalkDoes)
{
    const Subset pool { 3, 7, 8, 12, 20, 21, 33, 40, 41, 63 };
    const std::vector<Subset> all = allSubsets(pool, 4);
    ASSERT_EQ(walk(pool, 4, 0, all.size()), all);
    for (const std::uint64_t first :
         { std::uint64_t { 1 }, std::uint64_t { 57 }, all.size() - 1, all.size() })
        EXPECT_EQ(walk(pool, 4, first, all.size()),
                  std::vector<Subset>(all.begin() + static_cast<long>(first), all.end()))
            << first;
    std::vector<Subset> blocks;
    for (std::uint64_t first = 0; first < all.size(); first += 17) {
        const std::vector<Subset> block = walk(pool, 4, first, 17);
        blocks.insert(blocks.end(), block.begin(), block.end());
    }
    EXPECT_EQ(blocks, all);

    for (SubsetCursor c(pool, 4, 100); !c.atEnd(); c.next()) {
        NumberSet expected = 0;
        for (int n : c.numbers())
            expected |= NumberSet { 1 } << n;
        ASSERT_EQ(c.set(), expected) << c.rank();
    }
}

TEST(SubsetCursor, WalksEveryBetOfTheGameOnceInOrder)
{
    const Subset pool = oneTo(50);
    std::uint64_t count = 0;
    Subset previous;
    bool ordered = true;
    for (SubsetCursor c(pool, 6); !c.atEnd(); c.next(), ++count) {
        const std::span<const int> s = c.numbers();
        ordered =
            ordered && std::lexicographical_compare(previous.begin(), previous.end(), s.begin(), s.end());
        previous.assign(s.begin(), s.end());
    }
    EXPECT_EQ(count, 15'890'700u);
    EXPECT_TRUE(ordered);
    EXPECT_EQ(previous, (Subset { 45, 46, 47, 48, 49, 50 }));
}

TEST(SubsetCursor, RefusesAPoolThatIsNoneAndAStartPastTheEnd)
{
    EXPECT_THROW(SubsetCursor(Subset { 1, 3, 2 }, 2), std::invalid_argument);
    EXPECT_THROW(SubsetCursor(Subset { 1, 3, 3 }, 2), std::invalid_argument);
    EXPECT_THROW(SubsetCursor(Subset { 1, 2, 3 }, 4), std::invalid_argument);
    EXPECT_THROW(SubsetCursor(Subset { 1, 2, 3 }, -1), std::invalid_argument);
    EXPECT_THROW(SubsetCursor(oneTo(64), 1), std::invalid_argument);
    EXPECT_THROW(SubsetCursor(Subset { 1, 2, 3 }, 2, 4), std::out_of_range);
    EXPECT_TRUE(SubsetCursor(Subset { 1, 2, 3 }, 2, 3).atEnd());
}

TEST(NumberSet, MaskOfSixDifferentNumbersFrom1To63AndNothingElse)
{
    const struct {
        const char* name;
        int numbers[kBetSize];
        NumberSet mask;
    } cases[] = {
        { "ascending", { 1, 2, 3, 4, 5, 6 }, 0b111'1110 },
        { "any order", { 6, 2, 5, 1, 4, 3 }, 0b111'1110 },
        { "63, the last a set holds", { 63, 1, 2, 3, 4, 5 }, NumberSet { 1 } << 63 | 0b11'1110 },
        { "a number twice", { 1, 2, 3, 4, 5, 1 }, 0 },
        { "the same six times", { 7, 7, 7, 7, 7, 7 }, 0 },
        { "0", { 0, 1, 2, 3, 4, 5 }, 0 },
        { "64", { 1, 2, 3, 4, 5, 64 }, 0 },
        { "negative", { 1, 2, -3, 4, 5, 6 }, 0 },
        { "-64", { -64, 1, 2, 3, 4, 5 }, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(maskOf(c.numbers), c.mask) << c.name;
    EXPECT_EQ(bitOf(0), 0u);
    EXPECT_EQ(bitOf(64), 0u);
    EXPECT_EQ(bitOf(50), NumberSet { 1 } << 50);
}

// Random words of every density, so that counts of 0 and 6 come often: each
// form of the count against the bits counted one by one.
TEST(BitSlices, AtLeastAndExactlyKOfSixWordsForEveryK)
{
    std::mt19937_64 rng(3);
    auto word = [&](int density) {
        std::uint64_t w = rng();
        for (int i = 0; i < density; ++i)
            w = i % 2 == 0 ? w & rng() : w | rng();
        return density % 2 == 0 ? w : ~w;
    };
    for (int trial = 0; trial < 3000; ++trial) {
        std::uint64_t w[kBetSize];
        for (std::uint64_t& x : w)
            x = word(trial % 5);
        const SliceCount n = sliceCount(w[0], w[1], w[2], w[3], w[4], w[5]);
        std::uint64_t threeOrMore = 0;
        for (int bit = 0; bit < 64; ++bit) {
            int count = 0;
            for (std::uint64_t x : w)
                count += static_cast<int>(x >> bit & 1);
            for (int k = -1; k <= kBetSize + 1; ++k) {
                ASSERT_EQ(atLeast(k, n) >> bit & 1, count >= k ? 1u : 0u) << "k " << k << " count " << count;
                ASSERT_EQ(exactly(k, n) >> bit & 1, count == k ? 1u : 0u) << "k " << k << " count " << count;
            }
            if (count >= 3)
                threeOrMore |= std::uint64_t { 1 } << bit;
        }
        ASSERT_EQ(atLeast<3>(w[0], w[1], w[2], w[3], w[4], w[5]), threeOrMore);
        ASSERT_EQ(atLeast<0>(n), atLeast(0, n));
        ASSERT_EQ(atLeast<1>(n), atLeast(1, n));
        ASSERT_EQ(atLeast<2>(n), atLeast(2, n));
        ASSERT_EQ(atLeast<4>(n), atLeast(4, n));
        ASSERT_EQ(atLeast<5>(n), atLeast(5, n));
        ASSERT_EQ(atLeast<6>(n), atLeast(6, n));
    }
}

// Sets (some empty, one with the no-number bit 0) sliced, then a draw's six
// words: the sets found with k or more hits are those whose popcount says so.
TEST(BitSlices, HoldEachSetAndFindTheSetsWithKHits)
{
    std::mt19937_64 rng(9);
    std::vector<NumberSet> sets;
    for (int i = 0; i < 64 * 3 + 5; ++i) {
        Subset s = at(12, 6, rng() % choose(12, 6));
        sets.push_back(i % 9 == 4 ? 0 : maskOf(std::span<const int, kBetSize>(s.data(), kBetSize)));
    }
    sets[7] |= 1; // not a number: left out
    const BitSlices slices(sets);
    ASSERT_EQ(slices.runCount(), 4u);
    for (std::size_t i = 0; i < sets.size(); ++i)
        for (int n = 0; n < 64; ++n)
            ASSERT_EQ(slices.words(i / 64)[n] >> (i % 64) & 1, n != 0 && (sets[i] >> n & 1) ? 1u : 0u)
                << i << " " << n;
    for (int trial = 0; trial < 50; ++trial) {
        const Subset d = at(12, 6, rng() % choose(12, 6));
        const NumberSet drawn = maskOf(std::span<const int, kBetSize>(d.data(), kBetSize));
        for (std::size_t r = 0; r < slices.runCount(); ++r) {
            const std::uint64_t* w = slices.words(r);
            const SliceCount n = sliceCount(w[d[0]], w[d[1]], w[d[2]], w[d[3]], w[d[4]], w[d[5]]);
            for (int k = 0; k <= kBetSize; ++k) {
                std::uint64_t expected = 0;
                for (std::size_t j = 0; j < 64 && r * 64 + j < sets.size(); ++j)
                    if (std::popcount(sets[r * 64 + j] & drawn) >= k)
                        expected |= std::uint64_t { 1 } << j;
                if (k == 0) // every position, the 59 past the last set of the last run too
                    expected = ~std::uint64_t { 0 };
                ASSERT_EQ(atLeast(k, n), expected) << "run " << r << " k " << k;
            }
        }
    }
}

// Every item in exactly one block, each block as long as asked (the last
// shorter), on the workers promised; the progress on the calling thread,
// never going back, ending at done == total.
TEST(BlockRunner, RunsEveryBlockOnceOnAnyThreadCount)
{
    for (const unsigned threads : { 1u, 2u, 3u, 8u, 0u }) {
        for (const auto& [items, blockSize] : { std::pair<std::size_t, std::size_t> { 0, 4 },
                                                { 1, 5 },
                                                { 64, 64 },
                                                { 65, 64 },
                                                { 10'007, 13 } }) {
            std::vector<std::atomic<int>> seen(items);
            std::atomic<bool> wrongBlock { false };
            std::atomic<unsigned> mostWorker { 0 };
            BlockRunOptions options;
            options.threads = threads;
            const std::thread::id caller = std::this_thread::get_id();
            std::uint64_t lastDone = 0;
            std::uint64_t lastTotal = 1;
            bool onCaller = true;
            bool backwards = false;
            options.progress = [&](std::uint64_t done, std::uint64_t total) {
                onCaller = onCaller && std::this_thread::get_id() == caller;
                backwards = backwards || done < lastDone;
                lastDone = done;
                lastTotal = total;
            };
            const bool cancelled = runInBlocks(
                items, blockSize, options, [&](std::size_t first, std::size_t end, unsigned worker) {
                    if (first % blockSize != 0 || end != std::min(first + blockSize, items))
                        wrongBlock = true;
                    unsigned most = mostWorker.load();
                    while (worker > most && !mostWorker.compare_exchange_weak(most, worker)) { }
                    for (std::size_t i = first; i < end; ++i)
                        ++seen[i];
                });
            const std::string what = std::to_string(items) + " items in blocks of "
                + std::to_string(blockSize) + " on " + std::to_string(threads) + " threads";
            EXPECT_FALSE(cancelled) << what;
            EXPECT_FALSE(wrongBlock) << what;
            EXPECT_EQ(
                std::count_if(seen.begin(), seen.end(), [](const std::atomic<int>& s) { return s != 1; }), 0)
                << what;
            EXPECT_LT(mostWorker.load(), BlockRunner(options).workersFor(items, blockSize)) << what;
            EXPECT_TRUE(onCaller) << what;
            EXPECT_FALSE(backwards) << what;
            EXPECT_EQ(lastDone, items) << what;
            EXPECT_EQ(lastTotal, items) << what;
        }
    }
    BlockRunOptions four;
    four.threads = 4;
    EXPECT_EQ(BlockRunner(four).workersFor(10, 4), 3u); // one per block at most
    EXPECT_EQ(BlockRunner(four).workersFor(0, 4), 1u);
    EXPECT_THROW(BlockRunner(four).workersFor(10, 0), std::invalid_argument);
}

// Cancelled by the first block's work: the workers take no further block
// and the run says so. Cancelled before it starts: no block runs at all,
// and the closing report still comes, with nothing done.
TEST(BlockRunner, StopsWhenCancelledAndSaysSo)
{
    constexpr std::size_t kBlocks = 100'000;
    std::atomic<bool> cancel { false };
    std::atomic<std::size_t> blocks { 0 };
    BlockRunOptions options;
    options.threads = 4;
    options.cancel = &cancel;
    std::uint64_t lastDone = 1;
    std::uint64_t lastTotal = 0;
    options.progress = [&](std::uint64_t done, std::uint64_t total) {
        lastDone = done;
        lastTotal = total;
    };
    EXPECT_TRUE(runInBlocks(kBlocks, 1, options, [&](std::size_t, std::size_t, unsigned) {
        ++blocks;
        cancel = true;
    }));
    EXPECT_GE(blocks.load(), 1u);
    EXPECT_LT(blocks.load(), kBlocks / 2);
    EXPECT_EQ(lastDone, blocks.load());
    EXPECT_EQ(lastTotal, kBlocks);

    blocks = 0;
    lastTotal = 0;
    EXPECT_TRUE(runInBlocks(kBlocks, 1, options, [&](std::size_t, std::size_t, unsigned) { ++blocks; }));
    EXPECT_EQ(blocks.load(), 0u);
    EXPECT_EQ(lastDone, 0u);
    EXPECT_EQ(lastTotal, kBlocks);
}

} // namespace
