// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every k-subset of a pool of numbers, one after the other in lexicographic
// order, the order of Combinadic.h's ranks: the subset a cursor shows at
// rank r is the pool taken at the positions subsetAt(pool size, r) gives.
// A cursor can so start at any rank, and blocks of ranks can be walked on
// several threads.
// Nothing is allocated per subset: the cursor moves the positions that
// change, most often only the last, and keeps the set of each prefix of the
// subset, so that the set of the next costs one OR most of the time.
#include "Combinadic.h"
#include "NumberSet.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

class SubsetCursor {
public:
    // `pool`: up to kMostRankedNumbers different numbers, ascending (the
    // cursor keeps a copy); k from 0 to the pool's size. The cursor stands
    // at the subset of rank `first`, or at the end when `first` is the count
    // of subsets. std::invalid_argument for a pool or k that is not that,
    // std::out_of_range for a `first` past the count.
    SubsetCursor(std::span<const int> pool, int k, std::uint64_t first = 0);

    // C(pool size, k).
    std::uint64_t count() const { return m_count; }
    bool atEnd() const { return m_rank >= m_count; }
    std::uint64_t rank() const { return m_rank; }

    // The subset it stands at, ascending; not at the end.
    std::span<const int> numbers() const { return { m_numbers.data(), m_k }; }
    // The same as a set (a number outside 1..63 is left out of it).
    NumberSet set() const { return m_prefixSets[m_k]; }

    // The next subset in lexicographic order, or the end after the last.
    void next()
    {
        ++m_rank;
        if (m_k == 0 || atEnd())
            return;
        // The last position that can still move up; every one after it
        // follows it closely.
        std::size_t i = m_k - 1;
        while (m_positions[i] == m_poolSize - m_k + i)
            --i;
        put(i, m_positions[i] + 1);
        for (++i; i < m_k; ++i)
            put(i, m_positions[i - 1] + 1);
    }

private:
    // The subset's i-th number, at `position` of the pool, and the set of
    // the numbers up to it (those before it are in place).
    void put(std::size_t i, std::size_t position)
    {
        m_positions[i] = position;
        m_numbers[i] = m_pool[position];
        m_prefixSets[i + 1] = m_prefixSets[i] | m_bits[position];
    }

    std::array<int, kMostRankedNumbers> m_pool {};
    std::array<NumberSet, kMostRankedNumbers> m_bits {}; // bitOf each number of the pool
    std::array<std::size_t, kMostRankedNumbers> m_positions {};
    std::array<int, kMostRankedNumbers> m_numbers {};
    // [i]: the set of the subset's first i numbers; [0] is empty.
    std::array<NumberSet, kMostRankedNumbers + 1> m_prefixSets {};
    std::size_t m_poolSize = 0;
    std::size_t m_k = 0;
    std::uint64_t m_count = 0;
    std::uint64_t m_rank = 0;
};

// Calls f(numbers) for the `count` subsets from rank `first` on (fewer when
// the subsets end first), in lexicographic order; `numbers` is a span of
// the k numbers, ascending, valid during the call.
template <class F>
void forEachSubset(std::span<const int> pool, int k, std::uint64_t first, std::uint64_t count, F&& f)
{
    for (SubsetCursor c(pool, k, first); count != 0 && !c.atEnd(); --count, c.next())
        f(c.numbers());
}
