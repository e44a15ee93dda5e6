#include "AwardTable.h"

#include "orvelError.h"

#include <SQLiteCpp/Statement.h>

#include <limits>
#include <string>

namespace {

template <class Int>
Int storedValue(sqlite3_stmt* st, int column)
{
    const int v = sqlite3_column_int(st, column);
    if (v < std::numeric_limits<Int>::min() || v > std::numeric_limits<Int>::max())
        throw orvelError("stored value " + std::to_string(v) + " does not fit the Award record");
    return static_cast<Int>(v);
}

} // namespace

Award AwardTable::readAward(sqlite3_stmt* st, int first)
{
    Award a;
    a.no = storedValue<std::int16_t>(st, first);
    a.m1 = storedValue<std::int8_t>(st, first + 1);
    a.m2 = storedValue<std::int8_t>(st, first + 2);
    a.m3 = storedValue<std::int8_t>(st, first + 3);
    a.m4 = storedValue<std::int8_t>(st, first + 4);
    a.m5 = storedValue<std::int8_t>(st, first + 5);
    a.m6 = storedValue<std::int8_t>(st, first + 6);
    a.special = storedValue<std::int8_t>(st, first + 7);
    return a;
}

std::vector<StoredAward> AwardTable::loadByNo()
{
    std::vector<StoredAward> out;
    scanByNo([&out](const StoredAward& a) { out.push_back(a); });
    return out;
}

std::size_t AwardTable::removeIds(std::span<const RecordId> ids)
{
    SQLite::Statement st(m_db.forChange(), "DELETE FROM Award WHERE id = ?");
    std::size_t removed = 0;
    for (RecordId id : ids) {
        st.bind(1, static_cast<std::int64_t>(id));
        removed += static_cast<std::size_t>(st.exec());
        st.reset();
    }
    return removed;
}

std::vector<Award> AwardTable::loadAll()
{
    std::vector<Award> out;
    out.reserve(count());
    scanByNo([&out](const StoredAward& a) { out.push_back(a.award); });
    return out;
}

std::size_t AwardTable::count()
{
    return static_cast<std::size_t>(m_db.forRead().execAndGet("SELECT count(*) FROM Award").getInt64());
}

void AwardTable::append(std::span<const Award> draws)
{
    sqlite3* db = m_db.forChange().getHandle();
    RawStatement st(db, "INSERT INTO Award (no, m1, m2, m3, m4, m5, m6, special) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    sqlite3_stmt* h = st.handle();
    for (const Award& a : draws) {
        const int values[8] = {a.no, a.m1, a.m2, a.m3, a.m4, a.m5, a.m6, a.special};
        for (int i = 0; i < 8; ++i)
            sqlite3_bind_int(h, i + 1, values[i]);
        if (st.step())
            throw orvelError("insert returned a row");
        sqlite3_reset(h);
    }
}
