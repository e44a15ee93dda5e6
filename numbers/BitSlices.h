// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sets kept bit-sliced, 64 at a time: for each run of 64 sets and each
// number n, one 64-bit word whose bit j says whether set j of the run holds
// n. Six numbers then pick six words, and a few bitwise adds count, for all
// 64 sets at once, how many of the six each holds (sliceCount); the sets
// that hold at least k of them come out as one word (atLeast). The back-test
// finds the bets of three hits or more in a draw this way, 64 bets per
// step, and looks at only those one by one.
#include "NumberSet.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class BitSlices {
public:
    // Sets per run: one bit of a word each.
    static constexpr std::size_t kRunSets = 64;
    // Words per run: one per number 0 to 63. Number 0 is in no set, so its
    // word stays empty; an index of 0 stands for "a number no set holds".
    static constexpr std::size_t kRunWords = 64;

    BitSlices() = default;
    // Set i is bit i % kRunSets of run i / kRunSets; an empty set (a bet
    // that cannot be counted with sets) is in no word.
    explicit BitSlices(std::span<const NumberSet> sets);

    std::size_t runCount() const { return m_words.size() / kRunWords; }
    // Run r's kRunWords words, indexed by number. The runs follow each other,
    // so a walk over them steps kRunWords words at a time.
    const std::uint64_t* words(std::size_t run) const { return m_words.data() + run * kRunWords; }

private:
    std::vector<std::uint64_t> m_words;
};

// How many of six words hold each of 64 bits, as the three bits of a count
// from 0 to 6: bit j of `ones`, `twos` and `fours` is bit 0, 1 and 2 of the
// count of bit j.
struct SliceCount {
    std::uint64_t ones = 0;
    std::uint64_t twos = 0;
    std::uint64_t fours = 0;
};

// The six bits of each position added in carry-save form: two full adders
// of three, then the sums and carries added again. Branch-free, a dozen
// operations for 64 sets.
constexpr SliceCount sliceCount(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d,
                                std::uint64_t e, std::uint64_t f)
{
    const std::uint64_t s1 = a ^ b ^ c;
    const std::uint64_t k1 = (a & b) | (c & (a ^ b)); // carries of a + b + c
    const std::uint64_t s2 = d ^ e ^ f;
    const std::uint64_t k2 = (d & e) | (f & (d ^ e));
    const std::uint64_t k3 = s1 & s2;
    return { s1 ^ s2, k1 ^ k2 ^ k3, (k1 & k2) | (k3 & (k1 ^ k2)) };
}

// The positions whose count is at least K, from the count's bits. The count
// is at most 6 (binary 110), which the forms for 5 and 6 rely on.
template <int K>
constexpr std::uint64_t atLeast(const SliceCount& n)
{
    static_assert(K >= 0 && K <= kBetSize, "a count of six words is 0 to 6");
    if constexpr (K == 0)
        return ~std::uint64_t { 0 };
    else if constexpr (K == 1)
        return n.fours | n.twos | n.ones;
    else if constexpr (K == 2)
        return n.fours | n.twos;
    else if constexpr (K == 3)
        return n.fours | (n.twos & n.ones);
    else if constexpr (K == 4)
        return n.fours;
    else if constexpr (K == 5)
        return n.fours & (n.twos | n.ones);
    else
        return n.fours & n.twos;
}

// The sets among 64 that hold at least K of six numbers, one word per
// number (a run's words at the six numbers).
template <int K>
constexpr std::uint64_t atLeast(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d,
                                std::uint64_t e, std::uint64_t f)
{
    return atLeast<K>(sliceCount(a, b, c, d, e, f));
}

// The same for a k known only when the program runs; 0 for k above 6, every
// position for k of 0 or less. The count is compared with k bit by bit from
// the top: greater at a bit where every bit above is equal, or equal to the
// end.
constexpr std::uint64_t atLeast(int k, const SliceCount& n)
{
    if (k <= 0)
        return ~std::uint64_t { 0 };
    if (k > kBetSize)
        return 0;
    const auto bitOfK = [k](int bit) { return (k & bit) != 0 ? ~std::uint64_t { 0 } : 0; };
    const std::uint64_t k4 = bitOfK(4);
    const std::uint64_t k2 = bitOfK(2);
    const std::uint64_t k1 = bitOfK(1);
    const std::uint64_t fromTwos = (n.twos & ~k2) | (~(n.twos ^ k2) & (n.ones | ~k1));
    return (n.fours & ~k4) | (~(n.fours ^ k4) & fromTwos);
}

// The positions whose count is exactly k (0 to 6).
constexpr std::uint64_t exactly(int k, const SliceCount& n)
{
    return atLeast(k, n) & ~atLeast(k + 1, n);
}
