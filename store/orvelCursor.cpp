// SPDX-License-Identifier: GPL-3.0-or-later
#include "orvelCursor.h"

namespace store_detail {

std::string orderClause(const std::string& condition)
{
    if (condition.empty())
        return " ORDER BY id";
    if (condition == "order by no")
        return " ORDER BY no, id";
    // The match is exact, so "ORDER BY no" throws too, before select() has cleared its earlier
    // rows.
    throw orvelError("unsupported cursor condition: " + condition);
}

} // namespace store_detail
