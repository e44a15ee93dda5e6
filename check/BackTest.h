// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The back-test ("回測"): every bet of the list checked against every past
// draw chosen, as if the whole list had been played in each of them. Per
// draw it yields the count of each prize class and the winnings at that
// draw's dividends; per bet what it won and its best class. No Qt here.
//
// A bet's class in a draw is always what DrawChecker gives. Most bets and
// draws are six different numbers from 1 to 63, and for those the bets are
// kept as bit slices (64 bets per word and number) that find the bets of 3
// hits or more 64 at a time, and a 64-bit mask per bet with a popcount that
// classes them; odd stored bets and odd draws (a number twice, numbers out
// of range) go through DrawChecker, since its count-every-equality rule
// differs from the masks exactly there.
//
// The bets are split in blocks that the threads take in turn; a block is
// checked against every draw before the next is taken, so its masks stay in
// the cache however long the list is.
#include "AwardDividends.h"
#include "BetScan.h"
#include "Records.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <vector>

struct BackTestOptions {
    // 0: every core the machine reports.
    unsigned threads = 0;
    // Called on the calling thread, now and then while the workers run and
    // once at the end: checks done (a bet against a draw) of the total. The
    // total grows once when some draws are checked a second time (see
    // BackTestResult::betWon).
    std::function<void(std::uint64_t done, std::uint64_t total)> progress;
    // Set from anywhere; the run then stops within a few milliseconds and
    // returns a cancelled result.
    const std::atomic<bool>* cancel = nullptr;
};

// Money here is in cents (Cents.h). What one bet wins is a 64-bit sum: a
// bet wins at most one dividend a draw, so a back-test takes at most this
// many draws, and runBackTest refuses more (std::length_error). That is
// about 42.9 million draws; the register holds far fewer (kMaxRegisterDraws).
// Every other sum (a draw's winnings over every bet, the ledger's totals)
// is a CentsSum and has no limit the program can reach.
inline constexpr std::size_t kMostBackTestDraws =
    static_cast<std::size_t>(std::numeric_limits<std::int64_t>::max() / kMaxDividend.count());

struct BackTestDraw {
    PrizeCounts counts {}; // in the order of kPrizeClasses
    // Counts priced at the draw's dividends; nothing when some bet hit a
    // class whose dividend is unknown.
    std::optional<CentsSum> winnings;
};

struct BackTestResult {
    bool cancelled = false;
    std::vector<BackTestDraw> draws; // one per draw tested, in the order given
    // Per bet, in list order: what it won and the best class it reached
    // (None if it never won) over the draws whose winnings are known, the
    // draws the totals count (backTestLedger). A draw in which some bet hit
    // a class of unknown dividend counts for no bet, so the bets' winnings
    // add up to the totals' winnings.
    std::vector<Cents> betWon;
    std::vector<PrizeClass> betBest;
};

BackTestResult runBackTest(std::span<const MarkRecord> bets, std::span<const Award> draws,
                           const BackTestOptions& options = {});

// Which draws of the register (in its order, by number) a back-test covers.
struct DrawSelection {
    enum class Kind { All, Last, Range };
    Kind kind = Kind::All;
    std::size_t last = 0; // Kind::Last: the last N draws
    std::int32_t from = 0; // Kind::Range: draw numbers from .. to, both included
    std::int32_t to = 0;
};

struct DrawRange {
    std::size_t first = 0;
    std::size_t end = 0; // one past the last
    std::size_t size() const { return end - first; }
};

// The draws are in register order (by number), so every choice is one run.
DrawRange selectDraws(std::span<const Award> draws, const DrawSelection& selection);

// The money of a back-test. A draw whose winnings are unknown keeps its
// counts but is left out of every sum; the running net goes on over the
// draws counted.
struct BackTestLedger {
    struct Row {
        std::optional<CentsSum> net; // winnings minus stake; nothing when winnings are unknown
        CentsSum running = 0; // the running net up to and including this draw
    };
    std::vector<Row> rows;
    std::size_t drawCount = 0; // D
    std::size_t betCount = 0; // B
    std::size_t unknownCount = 0; // U
    CentsSum stakePerDraw = 0;
    CentsSum stake = 0; // over the D - U draws counted
    CentsSum winnings = 0;
    CentsSum net = 0;
};

// `unitPrice` is the stake per bet in whole units (Config::unitPrice).
BackTestLedger backTestLedger(std::span<const BackTestDraw> draws, std::size_t betCount,
                              std::int32_t unitPrice);

// The bets that won most: won descending, then best class, then list
// order; only bets that reached some class. At most `limit` indexes.
std::vector<std::size_t> topWinners(const BackTestResult& result, std::size_t limit);
