// SPDX-License-Identifier: GPL-3.0-or-later
#include "WheelVerify.h"

#include "BitSlices.h"
#include "Combinadic.h"
#include "Subsets.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace {

// Ranks per block: large enough that taking a block costs nothing beside
// it, small enough that a cancel stops the walk within milliseconds and
// that the last blocks spread over the threads.
constexpr std::size_t kBlockRanks = std::size_t { 1 } << 14;

void requireWithin(int n, NumberSet bankers, std::span<const NumberSet> bets)
{
    if (n < 1 || n > kMostRankedNumbers)
        throw std::invalid_argument("a wheel's pool is 1 to 63 numbers");
    const NumberSet outside = ~poolOf(n);
    if (bankers & outside)
        throw std::invalid_argument("the bankers are numbers of the pool");
    for (NumberSet bet : bets)
        if (bet & outside)
            throw std::invalid_argument("a wheel's bets are numbers of the pool");
}

// The most hits any bet has with the six numbers (0 for a padding slot),
// from the bets' runs: the count rises only while some bet of a run holds
// one more, and stops at `most` (the p-subset's size, no bet can do better).
int bestHits(const BitSlices& slices, const std::array<int, kBetSize>& w, int most)
{
    int best = 0;
    for (std::size_t r = 0; r < slices.runCount() && best < most; ++r) {
        const std::uint64_t* words = slices.words(r);
        const SliceCount count =
            sliceCount(words[w[0]], words[w[1]], words[w[2]], words[w[3]], words[w[4]], words[w[5]]);
        while (best < most && atLeast(best + 1, count) != 0)
            ++best;
    }
    return best;
}

// A p-subset's count split in two: the prefix (bankers and all but the
// last free number) counted once per run, then the last number added to it
// per subset. In lexicographic order the prefix stays while the last number
// walks up, so most subsets cost one word added to a three-bit count per
// run instead of a count of six words.
class PrefixCounts {
public:
    explicit PrefixCounts(const BitSlices& slices)
        : m_slices(slices)
        , m_counts(slices.runCount())
    {
    }

    void setPrefix(const std::array<int, kBetSize>& w)
    {
        for (std::size_t r = 0; r < m_counts.size(); ++r) {
            const std::uint64_t* words = m_slices.words(r);
            m_counts[r] = sliceCount(words[w[0]], words[w[1]], words[w[2]], words[w[3]], words[w[4]], 0);
        }
    }

    // The most hits any bet has with the prefix and `last`.
    int bestWith(int last) const
    {
        std::uint64_t one = 0, two = 0, three = 0, four = 0, five = 0, six = 0;
        for (std::size_t r = 0; r < m_counts.size(); ++r) {
            const std::uint64_t w = m_slices.words(r)[last];
            const SliceCount& c = m_counts[r];
            const std::uint64_t carry = c.ones & w;
            const SliceCount s { c.ones ^ w, c.twos ^ carry, c.fours | (c.twos & carry) };
            one |= atLeast<1>(s);
            two |= atLeast<2>(s);
            three |= atLeast<3>(s);
            four |= atLeast<4>(s);
            five |= atLeast<5>(s);
            six |= atLeast<6>(s);
        }
        if (three)
            return six ? 6 : five ? 5 : four ? 4 : 3;
        return two ? 2 : one ? 1 : 0;
    }

private:
    const BitSlices& m_slices;
    std::vector<SliceCount> m_counts;
};

struct Tally {
    std::array<std::uint64_t, kBetSize + 1> reaching {};
    std::vector<std::pair<std::uint64_t, WheelHole>> holes; // by rank
};

} // namespace

WheelReport verifyWheel(int n, NumberSet bankers, std::span<const NumberSet> bets,
                        const WheelVerifyOptions& options)
{
    requireWithin(n, bankers, bets);
    const BitSlices slices(bets);
    const std::vector<int> fixed = numbersOf(bankers);
    const std::vector<int> free = numbersOf(poolOf(n) & ~bankers);
    const int b = static_cast<int>(fixed.size());

    BlockRunner runner({ options.threads, options.progress, options.cancel });
    for (int p = kLeastWheelP; p <= kBetSize; ++p)
        if (p <= n && p >= b)
            runner.addToTotal(choose(static_cast<int>(free.size()), p - b));

    WheelReport report;
    for (int p = kLeastWheelP; p <= kBetSize; ++p) {
        WheelLevel& level = report.levels.at(static_cast<std::size_t>(p - kLeastWheelP));
        level.p = p;
        level.t = p;
        level.applies = p <= n && p >= b;
        if (!level.applies || report.cancelled)
            continue;
        const int r = p - b;
        const std::uint64_t count = choose(static_cast<int>(free.size()), r);
        const bool listHoles = options.holeP == p && options.holeLimit > 0;
        std::vector<Tally> tallies(runner.workersFor(count, kBlockRanks));
        report.cancelled =
            runner.runPass(count, kBlockRanks, [&](std::size_t first, std::size_t end, unsigned worker) {
                Tally& tally = tallies[worker];
                // The bankers first, then the free numbers; slots past p
                // read word 0, which no bet holds.
                std::array<int, kBetSize> w {};
                std::copy(fixed.begin(), fixed.end(), w.begin());
                PrefixCounts prefix(slices);
                // With no free number at all the bankers are the subset.
                bool fresh = true;
                std::uint64_t rank = first;
                for (SubsetCursor c(free, r, first); rank < end; c.next(), ++rank) {
                    const std::span<const int> chosen = c.numbers();
                    int best = 0;
                    if (r == 0) {
                        best = bestHits(slices, w, p);
                    } else {
                        if (fresh || !std::equal(chosen.begin(), chosen.end() - 1, w.begin() + b)) {
                            std::copy(chosen.begin(), chosen.end() - 1, w.begin() + b);
                            prefix.setPrefix(w);
                            fresh = false;
                        }
                        best = prefix.bestWith(chosen.back());
                    }
                    ++tally.reaching[static_cast<std::size_t>(best)];
                    if (listHoles && best < options.holeT && tally.holes.size() < options.holeLimit) {
                        tally.holes.push_back({ rank, { bankers | c.set(), best } });
                    }
                    if ((rank & 1023) == 0 && runner.cancelled())
                        break;
                }
                runner.advance(end - first);
            });
        std::vector<std::pair<std::uint64_t, WheelHole>> holes;
        for (const Tally& tally : tallies) {
            for (std::size_t h = 0; h < tally.reaching.size(); ++h)
                level.reaching[h] += tally.reaching[h];
            holes.insert(holes.end(), tally.holes.begin(), tally.holes.end());
        }
        // Each worker kept its own first holes, and its blocks come in rank
        // order, so the first of all are among them.
        std::sort(holes.begin(), holes.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        holes.resize(std::min(holes.size(), options.holeLimit));
        for (const auto& hole : holes)
            report.holes.push_back(hole.second);
        const auto least = std::find_if(level.reaching.begin(), level.reaching.end(),
                                        [](std::uint64_t c) { return c != 0; });
        if (least != level.reaching.end())
            level.t = static_cast<int>(least - level.reaching.begin());
    }
    runner.finish();
    return report;
}

bool coversAll(int n, int p, int t, NumberSet bankers, std::span<const NumberSet> bets)
{
    requireWithin(n, bankers, bets);
    const std::vector<int> fixed = numbersOf(bankers);
    const std::vector<int> free = numbersOf(poolOf(n) & ~bankers);
    const int b = static_cast<int>(fixed.size());
    if (p < b || p > n || p > kBetSize)
        return true;
    if (t > p)
        return false;
    const BitSlices slices(bets);
    std::array<int, kBetSize> w {};
    std::copy(fixed.begin(), fixed.end(), w.begin());
    for (SubsetCursor c(free, p - b); !c.atEnd(); c.next()) {
        const std::span<const int> chosen = c.numbers();
        std::copy(chosen.begin(), chosen.end(), w.begin() + b);
        if (bestHits(slices, w, t) < t)
            return false;
    }
    return true;
}
