// SPDX-License-Identifier: GPL-3.0-or-later
#include "Subsets.h"

#include <algorithm>
#include <stdexcept>

SubsetCursor::SubsetCursor(std::span<const int> pool, int k, std::uint64_t first)
    : m_poolSize(pool.size())
{
    if (pool.size() > m_pool.size() || k < 0 || static_cast<std::size_t>(k) > pool.size())
        throw std::invalid_argument("subsets of k of up to 63 numbers, k no more than the numbers");
    if (std::adjacent_find(pool.begin(), pool.end(), [](int a, int b) { return a >= b; }) != pool.end())
        throw std::invalid_argument("a pool is different numbers, ascending");
    std::copy(pool.begin(), pool.end(), m_pool.begin());
    m_k = static_cast<std::size_t>(k);
    m_count = choose(static_cast<int>(pool.size()), k);
    if (first > m_count)
        throw std::out_of_range("a subset's rank is at most the count of subsets");
    m_rank = first;
    if (atEnd())
        return;
    // Positions counted from 1 by subsetAt, from 0 here.
    subsetAt(static_cast<int>(m_poolSize), first, std::span<int>(m_numbers.data(), m_k));
    for (std::size_t i = 0; i < m_k; ++i) {
        m_positions[i] = static_cast<std::size_t>(m_numbers[i] - 1);
        m_numbers[i] = m_pool[m_positions[i]];
    }
}

NumberSet SubsetCursor::set() const
{
    NumberSet s = 0;
    for (std::size_t i = 0; i < m_k; ++i)
        s |= bitOf(m_numbers[i]);
    return s;
}
