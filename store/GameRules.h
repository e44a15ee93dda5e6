// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rules of the game, in one place: which numbers there are, how many a
// bet and a draw hold, and how many hits win. Everything that walks a bet's
// or a draw's numbers, sizes an array of them, refuses a number or decides
// whether a bet or a past draw wins reads it from here. Plain constants and
// no Qt, so every layer, the store included, can use them.
//
// Stored layouts are not derived from these: the record fields m1 to m6 and
// the columns of old file formats stay what they are. Where a layout must
// match a rule, the code that reads it says so against the rule.

// The numbers of the game: the draw is made from fifty balls numbered 1 to
// 50, so each of a draw's seven numbers (and of a bet's six) is one of
// them. A draw typed in the picker, one stored from the check window and
// one read from a results file all answer to this one rule; the record's
// 8 bits could hold more, but no such draw exists.
inline constexpr int kFirstGameNumber = 1;
inline constexpr int kLastGameNumber = 50;
// One picker panel, one row of the statistics and one bar of the chart each.
inline constexpr int kGameNumberCount = kLastGameNumber - kFirstGameNumber + 1;
constexpr bool isGameNumber(long long n)
{
    return n >= kFirstGameNumber && n <= kLastGameNumber;
}

// A bet is six different numbers, and a draw has as many main numbers: a
// bet is checked number for number against them, so a bet of six hits can
// win the first prize, and the prize classes count hits out of six.
inline constexpr int kBetSize = 6;

// A draw is its six main numbers and one special number drawn after them.
// Wherever a draw's numbers stand in a row (the register, a results file,
// the history check, the draw boxes) the special number comes last, at
// position kBetSize counted from 0.
inline constexpr int kDrawSize = kBetSize + 1;

// The lowest prize class is three hits (with or without the special
// number): fewer hits win nothing. The check's winning flag, the result
// window's preset threshold and the wheels' guarantees start here.
inline constexpr int kLeastWinningHits = 3;

static_assert(kFirstGameNumber > 0, "0 stands for a number not picked");
static_assert(kLeastWinningHits > 0 && kLeastWinningHits <= kBetSize);
