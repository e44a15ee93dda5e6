// SPDX-License-Identifier: GPL-3.0-or-later
#include "Combinadic.h"

#include <stdexcept>

namespace {

void requireSizes(int n, std::size_t k)
{
    if (n < 0 || n > kMostRankedNumbers || k > static_cast<std::size_t>(n))
        throw std::invalid_argument("subsets of up to 63 numbers, no larger than the numbers");
}

} // namespace

// Lexicographic order is colex order of the mirrored subsets (x -> n + 1 - x)
// read from the other end. The colex rank of the mirror, its numbers
// y_1 < … < y_k, is the sum of C(y_j - 1, j); y_j is n + 1 - x_i for the
// subset's x_0 < … < x_(k-1) with i = k - j, so the term is C(n - x_i, k - i).
std::uint64_t subsetRank(int n, std::span<const int> subset)
{
    requireSizes(n, subset.size());
    const int k = static_cast<int>(subset.size());
    std::uint64_t colex = 0;
    int previous = 0;
    for (int i = 0; i < k; ++i) {
        const int x = subset[static_cast<std::size_t>(i)];
        if (x <= previous || x > n)
            throw std::invalid_argument("a ranked subset is ascending different numbers of 1..n");
        colex += choose(n - x, k - i);
        previous = x;
    }
    return choose(n, k) - 1 - colex;
}

// The mirror's colex digits, read greedily from its largest number: the
// i-th smallest x_i of the subset is n - m for the largest m below the one
// before whose C(m, k - i) is not above what is left of the colex rank.
void subsetAt(int n, std::uint64_t rank, std::span<int> subset)
{
    requireSizes(n, subset.size());
    const int k = static_cast<int>(subset.size());
    const std::uint64_t count = choose(n, k);
    if (rank >= count)
        throw std::out_of_range("a subset's rank is below the count of subsets");
    std::uint64_t colex = count - 1 - rank;
    int m = n;
    for (int i = 0; i < k; ++i) {
        const int j = k - i;
        // C(j - 1, j) is 0, so the search stops at m = j - 1 at the latest.
        do
            --m;
        while (choose(m, j) > colex);
        colex -= choose(m, j);
        subset[static_cast<std::size_t>(i)] = n - m;
    }
}
