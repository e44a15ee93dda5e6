// SPDX-License-Identifier: GPL-3.0-or-later
#include "BetSource.h"

#include <algorithm>

// Hands out bets that already exist by copying them in order, with m_made as the cursor that
// next() advances and remaining() subtracts from the total.
std::size_t BetSpan::next(std::span<MarkRecord> out)
{
    const std::size_t count = std::min(out.size(), m_bets.size() - m_made);
    std::copy_n(m_bets.begin() + static_cast<std::ptrdiff_t>(m_made), count, out.begin());
    m_made += count;
    return count;
}

std::vector<MarkRecord> allBetsOf(BetSource& source)
{
    std::vector<MarkRecord> bets(source.remaining());
    bets.resize(source.next(bets));
    return bets;
}
