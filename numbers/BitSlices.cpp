// SPDX-License-Identifier: GPL-3.0-or-later
#include "BitSlices.h"

#include <bit>

BitSlices::BitSlices(std::span<const NumberSet> sets)
    : m_words((sets.size() + kRunSets - 1) / kRunSets * kRunWords, 0)
{
    for (std::size_t i = 0; i < sets.size(); ++i) {
        std::uint64_t* word = m_words.data() + i / kRunSets * kRunWords;
        const std::uint64_t bit = std::uint64_t { 1 } << (i % kRunSets);
        // Bit 0 is no number; were it set, word 0 would no longer be empty.
        for (NumberSet set = sets[i] & ~NumberSet { 1 }; set != 0; set &= set - 1)
            word[std::countr_zero(set)] |= bit;
    }
}
