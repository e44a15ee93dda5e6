// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordTraits.h"

namespace store_detail {

void throwBadValue(const SQLite::Statement& st, int index, const std::string& shown)
{
    throw orvelError("stored value " + shown + " does not fit column " + st.getColumnName(index),
                     DbErrorKind::BadValue);
}

std::string columnDefinition(const Column& c)
{
    const std::string name(c.name);
    switch (c.kind) {
    case Column::Text:
        return "TEXT NOT NULL";
    case Column::DateTime:
        // Dates carry no CHECK: their range is what a date picker shows, which
        // the open check and every read enforce.
        return "INTEGER NOT NULL";
    case Column::Integer:
        break;
    }
    // A NULL passes a CHECK, so a nullable column needs no more than its range.
    const std::string notNull = c.nullable ? "" : " NOT NULL";
    if (c.lo == 0 && c.hi == 1)
        return "INTEGER" + notNull + " CHECK (" + name + " IN (0, 1))";
    return "INTEGER" + notNull + " CHECK (" + name + " BETWEEN " + std::to_string(c.lo) + " AND "
        + std::to_string(c.hi) + ")";
}

} // namespace store_detail
