// SPDX-License-Identifier: GPL-3.0-or-later
#include "BackTest.h"

#include "BitSlices.h"
#include "BlockRunner.h"
#include "NumberSet.h"

#include <algorithm>
#include <bit>
#include <numeric>
#include <stdexcept>
#include <string>

namespace {

using ClassIndex = std::uint8_t;
constexpr ClassIndex kNone = static_cast<ClassIndex>(PrizeClass::None);

// Draws between two looks at the cancel flag and the progress counter: with
// a block of a few thousand bets that is well under a millisecond of work.
constexpr std::size_t kDrawChunk = 64;
// Bets per block: small enough that a block's masks and tallies stay in the
// core's own cache while every draw passes over them, large enough that the
// per-draw overhead of a block does not count.
constexpr std::size_t kMinBlock = 256;
constexpr std::size_t kMaxBlock = 4096;

// Bets are also kept bit-sliced (BitSlices): for each run of 64 bets and
// each number n, one 64-bit word whose bit j says whether bet j of the run
// holds n. A draw's six numbers then pick six words, and a few bitwise adds
// tell for all 64 bets at once which hold 3 or more of them; only those
// (about one in sixty) are looked at one by one.
constexpr std::size_t kWordBets = BitSlices::kRunSets;

static_assert(kPrizeClassCount <= 32, "DrawPlan::unknown keeps one bit per class");

struct DrawPlan {
    std::uint64_t main = 0; // the main numbers as bits
    // The slice of each main number; 0 (an empty slice) for a number no
    // ordinary bet can hold.
    std::array<std::uint8_t, kBetSize> slice {};
    std::uint64_t special = 0; // the special number's bit, 0 if it can hit no ordinary bet
    bool odd = false; // a main number twice: only DrawChecker counts it right
    // What one bet of each class wins here (None and unknown dividends: 0).
    std::array<Cents, kPrizeClassCount + 1> pay {};
    std::uint32_t unknown = 0; // bit c: the dividend of class c is unknown
    // Whether the hits of this draw count in what each bet won and its best
    // class in the pass under way. The totals leave out a draw in which a
    // bet hit a class of unknown dividend, and so must the bets: the first
    // pass credits only the draws that know every dividend, and those that
    // turn out counted although some dividend was unknown are credited in
    // a second pass over them alone.
    bool credited = false;
};

// The mask of a bet of six different numbers from 1 to 63; 0 for any other.
std::uint64_t ordinaryMask(const MarkRecord& b)
{
    const SixNumbers numbers = b.numbers();
    return maskOf(numbers);
}

DrawPlan planOf(const Award& a)
{
    DrawPlan p;
    // Main numbers outside 1..63 cannot equal a number of an ordinary bet,
    // so only a repeated number in range makes the masks wrong.
    std::size_t k = 0;
    for (const int n : a.numbers()) {
        const std::uint64_t bit = bitOf(n);
        if (p.main & bit)
            p.odd = true;
        p.main |= bit;
        p.slice[k++] = bit != 0 ? static_cast<std::uint8_t>(n) : 0;
    }
    p.special = bitOf(a.special);
    const auto dividends = dividendsOf(a);
    for (std::size_t c = 0; c < kPrizeClassCount; ++c) {
        p.pay[c] = dividends[c].value_or(Cents());
        if (!dividends[c])
            p.unknown |= std::uint32_t { 1 } << c;
    }
    p.credited = p.unknown == 0;
    return p;
}

// Class index (kPrizeClasses order, kNone) of a hit count of 0 to kBetSize and the
// special hit, at [hits * 2 + special]: the class table's rule, kept as
// bytes for the inner loop.
constexpr std::array<ClassIndex, (kBetSize + 1)* 2> kClassOfHits = [] {
    std::array<ClassIndex, (kBetSize + 1) * 2> t {};
    for (int h = 0; h <= kBetSize; ++h)
        for (int s = 0; s < 2; ++s)
            t[static_cast<std::size_t>(h * 2 + s)] = static_cast<ClassIndex>(prizeClassOf(h, s != 0));
    return t;
}();

// The masks pass on only the bets that hold at least three of the main
// numbers (atLeast<3>), so no class may be won with fewer.
static_assert(kLeastWinningHits >= 3,
              "a class won with fewer than three hits needs a wider filter than atLeast<3>");

using ClassCounts = std::array<std::int64_t, kPrizeClassCount + 1>;

class Run {
public:
    Run(std::span<const MarkRecord> bets, std::span<const Award> draws, const BackTestOptions& options)
        : m_bets(bets)
        , m_masks(bets.size())
        , m_runner({ options.threads, options.progress, options.cancel })
    {
        for (std::size_t i = 0; i < bets.size(); ++i) {
            m_masks[i] = ordinaryMask(bets[i]);
            if (m_masks[i] == 0)
                m_oddBets.push_back(i);
        }
        m_slices = BitSlices(m_masks);
        m_plans.reserve(draws.size());
        bool anyOddDraw = false;
        for (const Award& a : draws) {
            m_plans.push_back(planOf(a));
            anyOddDraw = anyOddDraw || m_plans.back().odd;
        }
        if (anyOddDraw || !m_oddBets.empty()) {
            m_checkers.reserve(draws.size());
            for (const Award& a : draws)
                m_checkers.emplace_back(drawOf(a));
        }
        m_won.assign(bets.size(), Cents());
        m_best.assign(bets.size(), kNone);
    }

    BackTestResult run()
    {
        const std::size_t n = m_bets.size();
        const std::size_t d = m_plans.size();
        const unsigned threads = m_runner.threads();
        // Some blocks per thread, so that a thread finishing early takes
        // over work instead of waiting for the slowest.
        m_block = std::clamp<std::size_t>((n + threads * 8 - 1) / (threads * 8), kMinBlock, kMaxBlock);
        m_block = (m_block + kWordBets - 1) / kWordBets * kWordBets; // blocks start on a word
        m_threads = m_runner.workersFor(n, m_block);
        m_runner.addToTotal(static_cast<std::uint64_t>(n) * d);

        std::vector<std::vector<ClassCounts>> counts(m_threads, std::vector<ClassCounts>(d));
        m_pass.resize(d);
        std::iota(m_pass.begin(), m_pass.end(), std::size_t { 0 });
        runPass(counts);

        BackTestResult result;
        if (!cancelled()) {
            result.draws.resize(d);
            for (std::size_t k = 0; k < d; ++k) {
                BackTestDraw& out = result.draws[k];
                for (const auto& perThread : counts)
                    for (std::size_t c = 0; c < kPrizeClassCount; ++c)
                        out.counts[c] += perThread[k][c];
                out.winnings = priceDraw(out.counts, k);
            }
            creditCountedDraws(result.draws);
        }
        m_runner.finish();
        if (cancelled()) {
            result = {};
            result.cancelled = true;
            return result;
        }
        result.betWon = std::move(m_won);
        result.betBest.resize(n);
        for (std::size_t i = 0; i < n; ++i)
            result.betBest[i] = static_cast<PrizeClass>(m_best[i]);
        return result;
    }

private:
    bool cancelled() const { return m_runner.cancelled(); }

    std::optional<CentsSum> priceDraw(const PrizeCounts& counts, std::size_t k) const
    {
        CentsSum total = 0;
        const DrawPlan& plan = m_plans[k];
        for (std::size_t c = 0; c < kPrizeClassCount; ++c) {
            if (counts[c] == 0)
                continue;
            if (plan.unknown & (1u << c))
                return std::nullopt;
            total += CentsSum { counts[c] } * plan.pay[c].count();
        }
        return total;
    }

    // The draws of m_pass checked against every bet by m_threads workers,
    // each counting into its own counts.
    void runPass(std::vector<std::vector<ClassCounts>>& counts)
    {
        if (m_bets.empty() || m_pass.empty())
            return;
        m_runner.runPass(m_bets.size(), m_block,
                         [this, &counts](std::size_t first, std::size_t end, unsigned t) {
                             checkBlock(first, end, counts[t]);
                         });
    }

    // The draws whose winnings are known although some dividend is not (no
    // bet hit that class) count in the totals; what the bets won in them is
    // added here, in a pass over those draws alone. Their classes were
    // counted already, so this pass counts into a copy that is dropped.
    void creditCountedDraws(const std::vector<BackTestDraw>& draws)
    {
        m_pass.clear();
        for (std::size_t k = 0; k < draws.size(); ++k) {
            const bool anyHit = std::any_of(draws[k].counts.begin(), draws[k].counts.end(),
                                            [](std::int64_t c) { return c != 0; });
            if (!m_plans[k].credited && draws[k].winnings && anyHit) {
                m_plans[k].credited = true;
                m_pass.push_back(k);
            }
        }
        if (m_pass.empty())
            return;
        m_runner.addToTotal(static_cast<std::uint64_t>(m_bets.size()) * m_pass.size());
        std::vector<std::vector<ClassCounts>> dropped(m_threads, std::vector<ClassCounts>(m_plans.size()));
        runPass(dropped);
    }

    void tally(std::size_t bet, std::size_t draw, ClassIndex c, ClassCounts& counts)
    {
        ++counts[c];
        const DrawPlan& plan = m_plans[draw];
        if (plan.credited) {
            m_won[bet] += plan.pay[c];
            m_best[bet] = std::min(m_best[bet], c);
        }
    }

    void checkWithChecker(std::size_t bet, std::size_t draw, ClassCounts& counts)
    {
        const ClassIndex c = static_cast<ClassIndex>(m_checkers[draw].check(m_bets[bet]).prizeClass());
        if (c != kNone)
            tally(bet, draw, c, counts);
    }

    void checkBlock(std::size_t first, std::size_t end, std::vector<ClassCounts>& counts)
    {
        const auto oddFirst = std::lower_bound(m_oddBets.begin(), m_oddBets.end(), first);
        const auto oddEnd = std::lower_bound(oddFirst, m_oddBets.end(), end);
        const std::uint64_t* masks = m_masks.data();
        const std::size_t drawCount = m_pass.size();
        for (std::size_t d0 = 0; d0 < drawCount; d0 += kDrawChunk) {
            if (cancelled())
                return;
            const std::size_t d1 = std::min(d0 + kDrawChunk, drawCount);
            for (std::size_t p = d0; p < d1; ++p) {
                const std::size_t d = m_pass[p];
                const DrawPlan& plan = m_plans[d];
                ClassCounts& drawCounts = counts[d];
                if (plan.odd) {
                    for (std::size_t i = first; i < end; ++i)
                        checkWithChecker(i, d, drawCounts);
                    continue;
                }
                // Odd bets are in no slice and hit nothing here; DrawChecker
                // counts them below.
                const std::uint64_t main = plan.main;
                const std::uint64_t special = plan.special;
                const auto& n = plan.slice;
                const std::uint64_t* word = m_slices.words(first / kWordBets);
                for (std::size_t base = first; base < end; base += kWordBets, word += BitSlices::kRunWords) {
                    std::uint64_t winners =
                        atLeast<3>(word[n[0]], word[n[1]], word[n[2]], word[n[3]], word[n[4]], word[n[5]]);
                    for (; winners != 0; winners &= winners - 1) {
                        const std::size_t i = base + static_cast<std::size_t>(std::countr_zero(winners));
                        const std::uint64_t x = masks[i];
                        const unsigned h = static_cast<unsigned>(std::popcount(x & main));
                        tally(i, d, kClassOfHits[h * 2 + ((x & special) != 0)], drawCounts);
                    }
                }
                for (auto it = oddFirst; it != oddEnd; ++it)
                    checkWithChecker(*it, d, drawCounts);
            }
            m_runner.advance(static_cast<std::uint64_t>(end - first) * (d1 - d0));
        }
    }

    std::span<const MarkRecord> m_bets;
    std::vector<std::uint64_t> m_masks; // 0 for an odd bet
    BitSlices m_slices; // of m_masks; see kWordBets
    std::vector<std::size_t> m_oddBets; // ascending
    std::vector<DrawPlan> m_plans;
    std::vector<DrawChecker> m_checkers; // only when some bet or draw is odd
    std::vector<Cents> m_won; // bounded by kMostBackTestDraws
    std::vector<ClassIndex> m_best;

    std::vector<std::size_t> m_pass; // the draws the pass under way checks, ascending
    // The passes' threads and progress: checks done (a bet against a draw)
    // counted over both passes, reported to BackTestOptions::progress.
    BlockRunner m_runner;
    unsigned m_threads = 1; // workers of a pass, one tally of counts each
    std::size_t m_block = kMinBlock;
};

} // namespace

BackTestResult runBackTest(std::span<const MarkRecord> bets, std::span<const Award> draws,
                           const BackTestOptions& options)
{
    if (draws.size() > kMostBackTestDraws)
        throw std::length_error("a back-test takes at most " + std::to_string(kMostBackTestDraws) + " draws");
    return Run(bets, draws, options).run();
}

DrawRange selectDraws(std::span<const Award> draws, const DrawSelection& selection)
{
    switch (selection.kind) {
    case DrawSelection::Kind::All:
        return { 0, draws.size() };
    case DrawSelection::Kind::Last:
        return { draws.size() - std::min(selection.last, draws.size()), draws.size() };
    case DrawSelection::Kind::Range: {
        if (selection.from > selection.to)
            return { 0, 0 };
        const auto first = std::partition_point(draws.begin(), draws.end(),
                                                [&](const Award& a) { return a.no < selection.from; });
        const auto end =
            std::partition_point(first, draws.end(), [&](const Award& a) { return a.no <= selection.to; });
        return { static_cast<std::size_t>(first - draws.begin()),
                 static_cast<std::size_t>(end - draws.begin()) };
    }
    }
    return { 0, 0 };
}

BackTestLedger backTestLedger(std::span<const BackTestDraw> draws, std::size_t betCount,
                              std::int32_t unitPrice)
{
    BackTestLedger l;
    l.drawCount = draws.size();
    l.betCount = betCount;
    l.stakePerDraw = CentsSum { Cents::fromUnits(unitPrice).count() } * betCount;
    l.rows.reserve(draws.size());
    CentsSum running = 0;
    for (const BackTestDraw& d : draws) {
        BackTestLedger::Row row;
        if (d.winnings) {
            row.net = *d.winnings - l.stakePerDraw;
            running += *row.net;
            l.stake += l.stakePerDraw;
            l.winnings += *d.winnings;
        } else {
            ++l.unknownCount;
        }
        row.running = running;
        l.rows.push_back(row);
    }
    l.net = l.winnings - l.stake;
    return l;
}

std::vector<std::size_t> topWinners(const BackTestResult& result, std::size_t limit)
{
    std::vector<std::size_t> winners;
    for (std::size_t i = 0; i < result.betBest.size(); ++i)
        if (result.betBest[i] != PrizeClass::None)
            winners.push_back(i);
    const auto better = [&](std::size_t a, std::size_t b) {
        if (result.betWon[a] != result.betWon[b])
            return result.betWon[a] > result.betWon[b];
        if (result.betBest[a] != result.betBest[b])
            return result.betBest[a] < result.betBest[b];
        return a < b;
    };
    const std::size_t keep = std::min(limit, winners.size());
    std::partial_sort(winners.begin(), winners.begin() + static_cast<std::ptrdiff_t>(keep), winners.end(),
                      better);
    winners.resize(keep);
    return winners;
}
