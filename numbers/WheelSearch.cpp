// SPDX-License-Identifier: GPL-3.0-or-later
#include "WheelSearch.h"

#include "BlockRunner.h"
#include "Combinadic.h"
#include "Subsets.h"
#include "WheelBounds.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <span>
#include <stdexcept>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;
using Mask = std::uint64_t; // a set of pool positions 0..m − 1 (the reduced problem's own numbering)

// The tallies of every run together stay under this (bytes): two bytes a
// p-subset, 32 MB for C(50, 6), and room for the list of holes, so several
// runs always fit.
constexpr std::uint64_t kRunMemoryBudget = 400ull << 20;
// A tally counts the bets covering a target in 15 bits; the top bit says
// the target is on the list of uncovered ones.
constexpr std::uint16_t kListed = 0x8000;
constexpr std::uint16_t kCountBits = 0x7fff;
// No wheel larger than this is searched: the tallies could overflow, and a
// wheel that size is of no use to a player.
constexpr std::uint64_t kLargestWheel = 20000;
// Candidate bets the greedy start weighs for each bet it adds.
constexpr int kGreedyCandidates = 8;
// The repair's annealing: the temperature starts at kHot for each new
// size, cools by kCooling a move down to kCold, and warms again after
// kStall moves without a new low of holes. Tried on 20 numbers for 中 3 保 3,
// 中 6 保 3 and 中 5 保 4: hotter or colder ends did no better.
constexpr double kHot = 0.5;
constexpr double kCold = 0.2;
constexpr double kCooling = 0.9999;
constexpr std::uint64_t kStall = 100000;
// Every other run anneals hotter, between these. Cases that are still
// shrinking at the deadline (25 numbers for 中 3 保 3, 中 5 保 4) do best cold,
// cases that settle early and then stall a few bets above the best known
// (15 numbers for 中 4 保 4: 118 against 126-132 in 5 s; 20 numbers for
// 中 6 保 3: 13 against 14) need the hotter walk to leave their plateau.
// Narrow: 1 to 0.4, 2 to 0.35 or 0.8, or 3 to 0.7 lost most of the gain.
constexpr double kHotRunHot = 2;
constexpr double kHotRunCold = 0.5;
// A size that has gone this many moves without a cover is given up: the
// run starts again from its best wheel less another of its weak bets, as
// the holes left by one bet are a different, often easier, repair.
constexpr std::uint64_t kRestart = 4 * kStall;
// A move that was just undone may not come back for this many moves and up
// to as many more at random, unless it reaches a new low.
constexpr std::uint64_t kTenure = 10;
// The moves weighed per step: as many as cost some 20,000 target lookups,
// 4 to 64 of them.
constexpr std::uint64_t kLookupsPerStep = 20000;
constexpr std::uint64_t kFewestTries = 4;
constexpr std::uint64_t kMostTries = 64;

// The colex rank of a set of positions: the sum of C(x_i, i + 1) over its
// members x_0 < x_1 < …, a numbering of the p-subsets 0..C(m, p) − 1 that
// needs no sort.
std::uint32_t rankOf(Mask set)
{
    std::uint64_t rank = 0;
    for (std::size_t i = 1; set != 0; set &= set - 1, ++i)
        rank += kBinomials[static_cast<std::size_t>(std::countr_zero(set))][i];
    return static_cast<std::uint32_t>(rank);
}

// The ranks of a set of positions with one more position in it, for the
// added positions taken in ascending order: the members below the added
// one keep their place in the sum, those above move up one, so with both
// parts summed once for each place the added one can take, a rank costs
// two lookups instead of a walk over every member.
class RankWithOneMore {
public:
    explicit RankWithOneMore(Mask set)
    {
        for (; set != 0; set &= set - 1)
            m_members[m_count++] = static_cast<std::size_t>(std::countr_zero(set));
        for (std::size_t i = 0; i < m_count; ++i)
            m_below[i + 1] = m_below[i] + kBinomials[m_members[i]][i + 1];
        for (std::size_t i = m_count; i-- > 0;)
            m_above[i] = m_above[i + 1] + kBinomials[m_members[i]][i + 2];
    }
    // `added`, not a member, above every position asked for before.
    std::uint32_t with(int added)
    {
        const auto x = static_cast<std::size_t>(added);
        while (m_next < m_count && m_members[m_next] < x)
            ++m_next;
        return static_cast<std::uint32_t>(m_below[m_next] + kBinomials[x][m_next + 1] + m_above[m_next]);
    }

private:
    // The sets are the t-subsets of a bet and its swap, at most six.
    std::array<std::size_t, kBetSize> m_members {};
    std::array<std::uint64_t, kBetSize + 1> m_below {};
    std::array<std::uint64_t, kBetSize + 1> m_above {};
    std::size_t m_count = 0;
    std::size_t m_next = 0;
};

// rankOf's inverse for p-subsets of 0..m − 1.
Mask setOf(std::uint64_t rank, int p, int m)
{
    Mask set = 0;
    int c = m - 1;
    for (int i = p; i >= 1; --i, --c) {
        while (choose(c, i) > rank)
            --c;
        rank -= choose(c, i);
        set |= Mask { 1 } << c;
    }
    return set;
}

// Calls f(subset) for every r-subset of `set`.
template <class F>
void forEachSubsetOf(Mask set, int r, F&& f)
{
    // The small sizes come in every move's inner loop: no table for them.
    if (r == 0) {
        f(Mask { 0 });
        return;
    }
    if (r == 1) {
        for (; set != 0; set &= set - 1)
            f(set & -set);
        return;
    }
    if (r == 2) {
        for (; set != 0; set &= set - 1) {
            const Mask low = set & -set;
            for (Mask rest = set & (set - 1); rest != 0; rest &= rest - 1)
                f(low | (rest & -rest));
        }
        return;
    }
    if (r == 3) {
        for (; set != 0; set &= set - 1) {
            const Mask low = set & -set;
            for (Mask mid = set & (set - 1); mid != 0; mid &= mid - 1)
                for (Mask rest = mid & (mid - 1); rest != 0; rest &= rest - 1)
                    f(low | (mid & -mid) | (rest & -rest));
        }
        return;
    }
    // The larger ones, rarer, by the kernel's walk over the set's positions.
    std::array<int, 64> at {};
    std::size_t count = 0;
    for (; set != 0; set &= set - 1)
        at[count++] = std::countr_zero(set);
    if (r < 0 || static_cast<std::size_t>(r) > count)
        return;
    const std::span<const int> positions(at.data(), count);
    forEachSubset(positions, r, 0, choose(static_cast<int>(count), r), [&](std::span<const int> chosen) {
        Mask s = 0;
        for (int x : chosen)
            s |= Mask { 1 } << x;
        f(s);
    });
}

// The reduced problem: bets of k of m positions, every p-subset (a target)
// met in t or more by some bet.
struct Problem {
    int m = 0;
    int k = 0;
    int p = 0;
    int t = 0;
    Mask all = 0;
    std::uint64_t targets = 0;
    std::uint64_t bound = 0;
};

// What the runs share: the best size so far for the progress, the budget,
// and where the runs stop once one reached the bound (see Run::go).
struct Shared {
    Clock::time_point start;
    Clock::time_point deadline;
    bool hasDeadline = false;
    std::uint64_t iterationBudget = 0;
    const std::atomic<bool>* cancel = nullptr;
    std::atomic<std::size_t> best { 0 };
    std::atomic<std::uint64_t> stopAt { std::numeric_limits<std::uint64_t>::max() };

    void offer(std::size_t size)
    {
        std::size_t seen = best.load();
        while ((seen == 0 || size < seen) && !best.compare_exchange_weak(seen, size)) { }
    }
    bool cancelled() const { return cancel && cancel->load(std::memory_order_relaxed); }
};

class Run {
public:
    Run(const Problem& problem, Shared& shared, std::uint64_t seed, bool hot)
        : m_problem(problem)
        , m_shared(shared)
        , m_rng(seed)
        , m_cover(problem.targets, 0)
        , m_uncovered(problem.targets)
        , m_hot(hot ? kHotRunHot : kHot)
        , m_cold(hot ? kHotRunCold : kCold)
    {
        const std::uint64_t lookups = 2 * choose(problem.k - 1, problem.t - 1)
            * choose(problem.m - problem.k - 1, problem.p - problem.t);
        m_tries = std::clamp<std::uint64_t>(kLookupsPerStep / std::max<std::uint64_t>(lookups, 1),
                                            kFewestTries, kMostTries);
    }

    void go();

    std::vector<Mask> best;
    std::uint64_t bestIteration = 0;
    double bestSeconds = 0;
    std::uint64_t iterations = 0;

private:
    template <class F>
    void forEachCovered(Mask bet, F&& f) const;
    template <class F>
    void forEachSwapped(Mask bet, int out, int in, F&& f) const;

    void addBet(Mask bet);
    void removeBet(std::size_t i);
    void list(std::uint32_t target);
    std::uint64_t gainOf(Mask bet) const;
    std::int64_t deltaOf(Mask bet, int out, int in) const;
    void swap(std::size_t i, int out, int in);

    bool greedy();
    void dropWeakest();
    void restart();
    void startSize();
    std::uint32_t pickUncovered();
    void step();
    void record();
    bool outOfBudget() const;

    std::uint64_t below(std::uint64_t n) { return m_rng() % n; }
    int randomMember(Mask set)
    {
        for (std::uint64_t skip = below(static_cast<std::uint64_t>(std::popcount(set))); skip != 0; --skip)
            set &= set - 1;
        return std::countr_zero(set);
    }

    const Problem& m_problem;
    Shared& m_shared;
    std::mt19937_64 m_rng;
    std::vector<std::uint16_t> m_cover;
    std::vector<std::uint32_t> m_list;
    std::vector<Mask> m_bets;
    std::uint64_t m_uncovered;
    // Annealing: a worsening by d holes is taken with chance e^(−d / temperature).
    double m_temperature = kHot;
    double m_hot = kHot;
    double m_cold = kCold;
    std::uint64_t m_leastUncovered = 0;
    std::uint64_t m_sinceLeast = 0;
    std::uint64_t m_sinceCover = 0;
    // Tabu: per bet and position, the iteration until which the position
    // may not come back into the bet it just left.
    std::vector<std::uint64_t> m_tabu;
    std::vector<std::size_t> m_near;
    std::uint64_t m_tries = kMostTries;
};

// Every target a bet covers: i of its numbers and p − i of the others, for
// every i from t up.
template <class F>
void Run::forEachCovered(Mask bet, F&& f) const
{
    const Problem& q = m_problem;
    for (int i = q.t; i <= std::min(q.k, q.p); ++i)
        forEachSubsetOf(bet, i, [&](Mask s) {
            forEachSubsetOf(q.all & ~bet, q.p - i, [&](Mask u) { f(rankOf(s | u)); });
        });
}

// The targets a swap of `out` for `in` in a bet changes: those it loses
// hold `out`, exactly t − 1 more of the bet and not `in`; those it gains
// are the same with `in` for `out`. f(lost, gained) for each pair.
template <class F>
void Run::forEachSwapped(Mask bet, int out, int in, F&& f) const
{
    const Problem& q = m_problem;
    const Mask outBit = Mask { 1 } << out;
    const Mask inBit = Mask { 1 } << in;
    const Mask rest = bet & ~outBit;
    const Mask others = q.all & ~bet & ~inBit;
    if (q.p == q.t + 1) {
        // 中 t+1 保 t, the most asked of the larger draws: one number from
        // outside, its ranks built on those of the rest.
        forEachSubsetOf(rest, q.t - 1, [&](Mask s) {
            RankWithOneMore lost(s | outBit);
            RankWithOneMore gained(s | inBit);
            for (Mask u = others; u != 0; u &= u - 1) {
                const int y = std::countr_zero(u);
                f(lost.with(y), gained.with(y));
            }
        });
        return;
    }
    forEachSubsetOf(rest, q.t - 1, [&](Mask s) {
        forEachSubsetOf(others, q.p - q.t, [&](Mask u) { f(rankOf(s | u | outBit), rankOf(s | u | inBit)); });
    });
}

void Run::list(std::uint32_t target)
{
    if (!(m_cover[target] & kListed)) {
        m_cover[target] |= kListed;
        m_list.push_back(target);
    }
}

void Run::addBet(Mask bet)
{
    if (m_bets.size() >= kCountBits)
        throw std::length_error("a wheel of that size is not searched");
    forEachCovered(bet, [&](std::uint32_t r) {
        if ((m_cover[r] & kCountBits) == 0)
            --m_uncovered;
        ++m_cover[r];
    });
    m_bets.push_back(bet);
}

void Run::removeBet(std::size_t i)
{
    forEachCovered(m_bets[i], [&](std::uint32_t r) {
        if ((--m_cover[r] & kCountBits) == 0) {
            ++m_uncovered;
            list(r);
        }
    });
    m_bets[i] = m_bets.back();
    m_bets.pop_back();
}

std::uint64_t Run::gainOf(Mask bet) const
{
    std::uint64_t gain = 0;
    forEachCovered(bet, [&](std::uint32_t r) { gain += (m_cover[r] & kCountBits) == 0; });
    return gain;
}

std::int64_t Run::deltaOf(Mask bet, int out, int in) const
{
    std::int64_t delta = 0;
    forEachSwapped(bet, out, in, [&](std::uint32_t lost, std::uint32_t gained) {
        delta += (m_cover[lost] & kCountBits) == 1;
        delta -= (m_cover[gained] & kCountBits) == 0;
    });
    return delta;
}

void Run::swap(std::size_t i, int out, int in)
{
    forEachSwapped(m_bets[i], out, in, [&](std::uint32_t lost, std::uint32_t gained) {
        if ((--m_cover[lost] & kCountBits) == 0) {
            ++m_uncovered;
            list(lost);
        }
        if ((m_cover[gained] & kCountBits) == 0)
            --m_uncovered;
        ++m_cover[gained];
    });
    m_bets[i] ^= (Mask { 1 } << out) | (Mask { 1 } << in);
}

// Bets added one at a time until every target is covered, each the best
// of a few built around an uncovered target (t of its numbers, the rest at
// random), so each adds at least that target. False when cancelled first.
bool Run::greedy()
{
    const Problem& q = m_problem;
    while (m_uncovered != 0) {
        if (m_shared.cancelled())
            return false;
        std::uint64_t target = below(q.targets);
        while (m_cover[target] & kCountBits)
            target = target + 1 == q.targets ? 0 : target + 1;
        const Mask around = setOf(target, q.p, q.m);
        // Past the deadline the cover is only finished, as cheaply as it goes.
        const int candidates = outOfBudget() ? 1 : kGreedyCandidates;
        Mask chosen = 0;
        std::uint64_t chosenGain = 0;
        for (int c = 0; c < candidates; ++c) {
            Mask bet = 0;
            Mask from = around;
            for (int i = 0; i < q.t; ++i) {
                const int x = randomMember(from);
                bet |= Mask { 1 } << x;
                from &= ~(Mask { 1 } << x);
            }
            for (int i = q.t; i < q.k; ++i)
                bet |= Mask { 1 } << randomMember(q.all & ~bet);
            const std::uint64_t gain = candidates == 1 ? 1 : gainOf(bet);
            if (gain > chosenGain) {
                chosen = bet;
                chosenGain = gain;
            }
        }
        addBet(chosen);
        ++iterations;
    }
    return true;
}

// The bet whose loss uncovers the fewest targets goes; the targets it
// alone covered go on the list for the repair. Bets that cover nothing
// alone (the greedy start leaves many on large pools) all go in the same
// pass, since looking at every bet once costs as much as a few thousand
// moves there.
void Run::dropWeakest()
{
    std::size_t weakest = 0;
    std::uint64_t least = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t ties = 0;
    bool dropped = false;
    for (std::size_t i = 0; i < m_bets.size();) {
        std::uint64_t alone = 0;
        forEachCovered(m_bets[i], [&](std::uint32_t r) { alone += (m_cover[r] & kCountBits) == 1; });
        if (alone == 0 && m_bets.size() > 1) {
            removeBet(i); // the last bet comes to i: look at i again
            dropped = true;
            continue;
        }
        // Ties at random, so that a restart from the same wheel need not
        // open the same holes.
        if (alone < least) {
            least = alone;
            ties = 0;
        }
        if (alone == least && below(++ties) == 0)
            weakest = i;
        ++i;
    }
    if (!dropped)
        removeBet(weakest);
}

// The tallies built again for the best wheel, and one of its weak bets
// dropped.
void Run::restart()
{
    std::fill(m_cover.begin(), m_cover.end(), std::uint16_t { 0 });
    m_list.clear();
    m_bets.clear();
    m_uncovered = m_problem.targets;
    for (Mask bet : best)
        addBet(bet);
    dropWeakest();
    startSize();
}

// The annealing and the tabu begin afresh at each size.
void Run::startSize()
{
    m_tabu.assign(m_bets.size() * 64, 0);
    m_temperature = m_hot;
    m_leastUncovered = m_uncovered;
    m_sinceLeast = 0;
    m_sinceCover = 0;
}

// A random target of the list that is still uncovered; the covered ones met
// on the way leave it. Every uncovered target is on it: a target's count
// only falls to 0 in removeBet and swap, which list it.
std::uint32_t Run::pickUncovered()
{
    for (;;) {
        const std::size_t at = below(m_list.size());
        const std::uint32_t target = m_list[at];
        if ((m_cover[target] & kCountBits) == 0)
            return target;
        m_cover[target] &= kCountBits;
        m_list[at] = m_list.back();
        m_list.pop_back();
    }
}

// One move: the best of the moves that swap a number of a bet closest to a
// random uncovered target for one of the target's (all of them, or a sample
// when there are many; one covers the target when the bet held t − 1 of it),
// leaving out those that put a number back where it was just taken from
// unless they reach a new low of holes. Taken when it uncovers no more than
// it covers, or by the annealing's chance when it does.
void Run::step()
{
    const Problem& q = m_problem;
    const Mask target = setOf(pickUncovered(), q.p, q.m);
    int closest = -1;
    std::vector<std::size_t>& near = m_near;
    near.clear();
    for (std::size_t i = 0; i < m_bets.size(); ++i) {
        const int meet = std::popcount(m_bets[i] & target);
        if (meet > closest) {
            closest = meet;
            near.clear();
        }
        if (meet == closest)
            near.push_back(i);
    }
    const std::uint64_t outs = static_cast<std::uint64_t>(q.k - closest);
    const std::uint64_t ins = static_cast<std::uint64_t>(q.p - closest);
    const std::uint64_t all = near.size() * outs * ins;
    const bool sample = all > m_tries;
    const std::uint64_t tries = sample ? m_tries : all;
    std::int64_t bestDelta = std::numeric_limits<std::int64_t>::max();
    std::size_t bestBet = 0;
    int bestOut = 0, bestIn = 0;
    std::uint64_t ties = 0;
    for (std::uint64_t c = 0; c < tries; ++c) {
        const std::uint64_t pick = sample ? below(all) : c;
        const std::size_t i = near[pick / (outs * ins)];
        const Mask bet = m_bets[i];
        Mask outSet = bet & ~target;
        for (std::uint64_t s = pick / ins % outs; s != 0; --s)
            outSet &= outSet - 1;
        Mask inSet = target & ~bet;
        for (std::uint64_t s = pick % ins; s != 0; --s)
            inSet &= inSet - 1;
        const int out = std::countr_zero(outSet);
        const int in = std::countr_zero(inSet);
        const std::int64_t delta = deltaOf(bet, out, in);
        const bool tabu = m_tabu[i * 64 + static_cast<std::size_t>(in)] > iterations;
        if (tabu
            && static_cast<std::int64_t>(m_uncovered) + delta >= static_cast<std::int64_t>(m_leastUncovered))
            continue;
        if (delta < bestDelta) {
            bestDelta = delta;
            ties = 0;
        }
        if (delta == bestDelta && below(++ties) == 0) {
            bestBet = i;
            bestOut = out;
            bestIn = in;
        }
    }
    if (bestDelta == std::numeric_limits<std::int64_t>::max())
        return;
    if (bestDelta > 0) {
        const double chance = std::exp(-static_cast<double>(bestDelta) / m_temperature);
        if (std::generate_canonical<double, 53>(m_rng) >= chance)
            return;
    }
    swap(bestBet, bestOut, bestIn);
    m_tabu[bestBet * 64 + static_cast<std::size_t>(bestOut)] = iterations + kTenure + below(kTenure + 1);
}

void Run::record()
{
    if (!best.empty() && m_bets.size() >= best.size())
        return;
    best = m_bets;
    bestIteration = iterations;
    bestSeconds = std::chrono::duration<double>(Clock::now() - m_shared.start).count();
    m_shared.offer(best.size());
    if (best.size() <= m_problem.bound) {
        std::uint64_t seen = m_shared.stopAt.load();
        while (iterations < seen && !m_shared.stopAt.compare_exchange_weak(seen, iterations)) { }
    }
}

bool Run::outOfBudget() const
{
    if (m_shared.iterationBudget != 0 && iterations >= m_shared.iterationBudget)
        return true;
    return m_shared.hasDeadline && Clock::now() >= m_shared.deadline;
}

// Greedy, then shrink: each full cover is kept, then its weakest bet goes
// and the annealing repairs the holes. A run stops at its budget, at a
// cancel, or once it has passed the iteration at which some run reached the
// bound: any run that could still tie it would have done so by then, so
// the winner is the same whichever thread went faster.
void Run::go()
{
    if (!greedy())
        return;
    for (;;) {
        // A bet that covered nothing alone leaves no hole: drop the next.
        while (m_uncovered == 0) {
            record();
            if (best.size() <= m_problem.bound || m_bets.size() == 1 || m_shared.cancelled() || outOfBudget())
                return;
            dropWeakest();
            startSize();
        }
        if (iterations > m_shared.stopAt.load(std::memory_order_relaxed) || m_shared.cancelled()
            || ((iterations & 15) == 0 && outOfBudget()))
            return;
        step();
        ++iterations;
        // Cooling over some 10,000 moves, warming again when the holes have
        // not fallen to a new low for long.
        m_temperature = std::max(m_cold, m_temperature * kCooling);
        if (m_uncovered < m_leastUncovered) {
            m_leastUncovered = m_uncovered;
            m_sinceLeast = 0;
        } else if (++m_sinceLeast > kStall) {
            m_temperature = m_hot;
            m_sinceLeast = 0;
        }
        if (++m_sinceCover > kRestart && !best.empty())
            restart();
    }
}

} // namespace

WheelSearchResult searchWheel(const WheelSearchOptions& options)
{
    const int n = options.n;
    const int b = std::popcount(options.bankers);
    WheelSearchResult result;
    result.lowerBound = wheelLowerBound(n, options.p, options.t, b);
    if (options.bankers & ~poolOf(n))
        throw std::invalid_argument("the bankers are numbers of the pool");
    if (options.effort.milliseconds == 0 && options.effort.iterations == 0)
        throw std::invalid_argument("a search needs a time or an iteration budget");
    if (result.lowerBound > kLargestWheel)
        throw std::invalid_argument("a wheel of that size is not searched");

    // The free numbers, in order: reduced position j is free[j].
    const std::vector<int> free = numbersOf(poolOf(n) & ~options.bankers);
    Problem q;
    q.m = static_cast<int>(free.size());
    q.k = kBetSize - b;
    q.p = options.p - b;
    q.t = options.t - b;
    q.all = (Mask { 1 } << q.m) - 1;
    q.bound = result.lowerBound;

    std::vector<Mask> reduced;
    const Clock::time_point start = Clock::now();
    if (q.t <= 0) {
        // The bankers alone meet every such draw in t: any one bet will do.
        reduced.push_back((Mask { 1 } << q.k) - 1);
        result.runs = 0;
    } else {
        q.targets = choose(q.m, q.p);
        Shared shared;
        shared.start = start;
        shared.hasDeadline = options.effort.milliseconds != 0;
        shared.deadline = start + std::chrono::milliseconds(options.effort.milliseconds);
        shared.iterationBudget = options.effort.iterations;
        shared.cancel = options.cancel;
        const unsigned cores = BlockRunner({ options.threads, {}, nullptr }).threads();
        const std::uint64_t fit = std::max<std::uint64_t>(1, kRunMemoryBudget / (q.targets * 3 + 1));
        result.runs = static_cast<unsigned>(std::min<std::uint64_t>(cores, fit));
        std::vector<std::unique_ptr<Run>> runs;
        for (unsigned r = 0; r < result.runs; ++r)
            runs.push_back(
                std::make_unique<Run>(q, shared, options.seed * 0x9E3779B97F4A7C15ull + r, r % 2 == 1));
        BlockRunOptions runOptions { result.runs, {}, options.cancel };
        if (options.progress)
            runOptions.progress = [&](std::uint64_t, std::uint64_t) { options.progress(shared.best.load()); };
        runInBlocks(result.runs, 1, runOptions,
                    [&](std::size_t first, std::size_t, unsigned) { runs[first]->go(); });
        const Run* winner = nullptr;
        for (const auto& run : runs) {
            result.iterations += run->iterations;
            if (run->best.empty())
                continue;
            if (!winner
                || std::pair(run->best.size(), run->bestIteration)
                    < std::pair(winner->best.size(), winner->bestIteration))
                winner = run.get();
        }
        result.cancelled = shared.cancelled();
        if (!winner)
            return result;
        reduced = winner->best;
        result.secondsToBest = winner->bestSeconds;
        if (options.progress)
            options.progress(reduced.size());
    }

    for (Mask bet : reduced) {
        NumberSet set = options.bankers;
        for (; bet != 0; bet &= bet - 1)
            set |= bitOf(free[static_cast<std::size_t>(std::countr_zero(bet))]);
        result.bets.push_back(set);
    }
    std::sort(result.bets.begin(), result.bets.end());
    // The search's own tallies are not what the wheel is taken on.
    WheelVerifyOptions proof;
    proof.holeP = options.p;
    proof.holeT = options.t;
    proof.holeLimit = 1;
    proof.threads = options.threads;
    result.report = verifyWheel(n, options.bankers, result.bets, proof);
    if (result.report.level(options.p).t < options.t || result.bets.size() < result.lowerBound)
        throw std::logic_error("the search built a wheel that does not hold its guarantee");
    return result;
}
