// SPDX-License-Identifier: GPL-3.0-or-later
#include "Subsets.h"

#include <algorithm>
#include <stdexcept>

// Places a cursor at any rank without walking there: the pool and its bits are copied, and
// subsetAt turns the rank into positions that put fills in.
SubsetCursor::SubsetCursor(std::span<const int> pool, int k, std::uint64_t first)
    : m_poolSize(pool.size())
{
    if (pool.size() > m_pool.size() || k < 0 || static_cast<std::size_t>(k) > pool.size())
        throw std::invalid_argument("a pool of up to 63 numbers, and k from 0 to its size");
    // Using >= refuses a repeated number as well as a descending pair.
    if (std::adjacent_find(pool.begin(), pool.end(), [](int a, int b) { return a >= b; }) != pool.end())
        throw std::invalid_argument("a pool is different numbers, ascending");
    std::copy(pool.begin(), pool.end(), m_pool.begin());
    std::transform(pool.begin(), pool.end(), m_bits.begin(), bitOf);
    m_k = static_cast<std::size_t>(k);
    m_count = choose(static_cast<int>(pool.size()), k);
    if (first > m_count)
        throw std::out_of_range("a subset's rank is at most the count of subsets");
    m_rank = first;
    if (atEnd())
        return;
    // Positions counted from 1 by subsetAt, from 0 here.
    std::array<int, kMostRankedNumbers> positions {};
    subsetAt(static_cast<int>(m_poolSize), first, std::span<int>(positions.data(), m_k));
    // In ascending i, since put builds each prefix set on the one before. Pool {3, 7, 9}, k 2,
    // rank 1: positions 1 and 3, numbers 3 and 9.
    for (std::size_t i = 0; i < m_k; ++i)
        put(i, static_cast<std::size_t>(positions[i] - 1));
}
