#include "BetTable.h"

#include "RecordTraits.h"

std::int8_t BetTable::readNumber(const SQLite::Statement& st, int index)
{
    return store_detail::readInt<std::int8_t>(st, index);
}

std::size_t BetTable::count()
{
    return static_cast<std::size_t>(m_db.forRead().execAndGet("SELECT count(*) FROM MarkRecord").getInt64());
}

std::vector<StoredBet> BetTable::loadAll()
{
    std::vector<StoredBet> out;
    out.reserve(count());
    SQLite::Statement st(m_db.forRead(), "SELECT id, m1, m2, m3, m4, m5, m6 FROM MarkRecord ORDER BY id");
    while (st.executeStep())
        out.push_back({st.getColumn(0).getInt64(), RecordTraits<MarkRecord>::read(st, 1)});
    return out;
}

std::vector<RecordId> BetTable::append(std::span<const MarkRecord> bets)
{
    std::vector<RecordId> ids;
    ids.reserve(bets.size());
    SQLite::Database& db = m_db.forChange();
    SQLite::Statement st(db, "INSERT INTO MarkRecord (m1, m2, m3, m4, m5, m6) VALUES (?, ?, ?, ?, ?, ?)");
    for (const MarkRecord& b : bets) {
        RecordTraits<MarkRecord>::bind(st, b);
        st.exec();
        st.reset();
        ids.push_back(db.getLastInsertRowid());
    }
    return ids;
}

std::size_t BetTable::removeRange(RecordId firstId, RecordId lastId)
{
    SQLite::Statement st(m_db.forChange(), "DELETE FROM MarkRecord WHERE id BETWEEN ? AND ?");
    st.bind(1, static_cast<std::int64_t>(firstId));
    st.bind(2, static_cast<std::int64_t>(lastId));
    return static_cast<std::size_t>(st.exec());
}
