// SPDX-License-Identifier: GPL-3.0-or-later
#include "BetTable.h"

#include "orvelError.h"

#include <limits>
#include <string>
#include <utility>

namespace {

constexpr const char* kRemoveRangeSql = "DELETE FROM MarkRecord WHERE id BETWEEN ? AND ?";

} // namespace

MarkRecord BetTable::readBet(sqlite3_stmt* st, int first)
{
    // 64-bit with a type check: a text, a real or a value past 32 bits must
    // be refused, not read as 0 or wrapped into range. Each value is taken
    // once through sqlite3_column_value: every sqlite3_column_* call enters
    // the connection's mutex, and the check's scans read a million rows.
    std::int8_t n[6];
    for (int i = 0; i < 6; ++i) {
        sqlite3_value* value = sqlite3_column_value(st, first + i);
        if (sqlite3_value_type(value) != SQLITE_INTEGER)
            throw orvelError("stored bet number is not an integer", DbErrorKind::BadValue);
        const sqlite3_int64 v = sqlite3_value_int64(value);
        if (v < -128 || v > 127)
            throw orvelError("stored value " + std::to_string(v) + " does not fit a bet number",
                             DbErrorKind::BadValue);
        n[i] = static_cast<std::int8_t>(v);
    }
    return { n[0], n[1], n[2], n[3], n[4], n[5] };
}

std::size_t BetTable::count()
{
    return static_cast<std::size_t>(m_db.forRead().execAndGet("SELECT count(*) FROM MarkRecord").getInt64());
}

std::vector<StoredBet> BetTable::loadAll()
{
    if (auto checked = m_db.takeCheckedBets())
        return std::move(*checked);
    std::vector<StoredBet> out;
    out.reserve(count());
    RawStatement st(m_db.forRead().getHandle(),
                    "SELECT id, m1, m2, m3, m4, m5, m6 FROM MarkRecord ORDER BY id");
    while (st.step())
        out.push_back({ sqlite3_column_int64(st.handle(), 0), readBet(st.handle(), 1) });
    return out;
}

std::vector<RecordId> BetTable::append(std::span<const MarkRecord> bets)
{
    std::vector<RecordId> ids;
    ids.reserve(bets.size());
    BetInserter insert(m_db);
    for (const MarkRecord& b : bets)
        ids.push_back(insert.insert(b));
    return ids;
}

BetInserter::BetInserter(orvelDatabase& db)
    : m_db(db.forChange().getHandle())
    , m_st(m_db, "INSERT INTO MarkRecord (m1, m2, m3, m4, m5, m6) VALUES (?, ?, ?, ?, ?, ?)")
{
}

RecordId BetInserter::insert(const MarkRecord& bet)
{
    sqlite3_stmt* st = m_st.handle();
    int column = 1;
    for (const std::int8_t n : bet.numbers())
        sqlite3_bind_int(st, column++, n);
    // An insert gives no row: step() answers false when it is done, and
    // throws with the connection's words when it failed.
    (void)m_st.step();
    sqlite3_reset(st);
    return sqlite3_last_insert_rowid(m_db);
}

BetTable::Renumbering BetTable::renumberIfNoRoomFor(std::size_t adding)
{
    constexpr RecordId kTop = std::numeric_limits<RecordId>::max();
    Renumbering out;
    sqlite3* db = m_db.forChange().getHandle();
    // Room above `id` for the bets above it and the new ones; at or below
    // 0 there is room for more than the list may hold.
    const auto roomAbove = [adding](RecordId id, std::size_t above) {
        return id <= 0 || above + adding <= static_cast<std::uint64_t>(kTop - id);
    };
    // From the top down to the first bet that can stay; with none, every
    // bet moves (to 1, 2, ...).
    std::vector<RecordId> top;
    RecordId below = 0;
    {
        RawStatement st(db, "SELECT id FROM MarkRecord ORDER BY id DESC");
        while (st.step()) {
            const RecordId id = sqlite3_column_int64(st.handle(), 0);
            if (roomAbove(id, top.size())) {
                below = id;
                break;
            }
            top.push_back(id);
        }
    }
    if (top.empty())
        return out;
    // In ascending order each bet takes an id above `below` and no larger
    // than its own, and every bet still to move lies above it: the id is
    // always free.
    RawStatement move(db, "UPDATE MarkRecord SET id = ? WHERE id = ?");
    out.firstNewId = below + 1;
    RecordId next = below;
    for (auto it = top.rbegin(); it != top.rend(); ++it) {
        sqlite3_bind_int64(move.handle(), 1, ++next);
        sqlite3_bind_int64(move.handle(), 2, *it);
        (void)move.step();
        sqlite3_reset(move.handle());
        out.oldIds.push_back(*it);
    }
    return out;
}

std::size_t BetTable::removeRange(RecordId firstId, RecordId lastId)
{
    SQLite::Statement st(m_db.forChange(), kRemoveRangeSql);
    st.bind(1, static_cast<std::int64_t>(firstId));
    st.bind(2, static_cast<std::int64_t>(lastId));
    return static_cast<std::size_t>(st.exec());
}

std::size_t BetTable::removeBets(std::span<const StoredBet> bets)
{
    sqlite3* db = m_db.forChange().getHandle();
    RawStatement st(db, kRemoveRangeSql);
    std::size_t removed = 0;
    for (std::size_t first = 0; first < bets.size();) {
        // The range [a, b] of consecutive ids holds these bets and no
        // other, ids being unique; any other order goes id by id.
        std::size_t last = first;
        while (last + 1 < bets.size() && bets[last].id < std::numeric_limits<RecordId>::max()
               && bets[last + 1].id == bets[last].id + 1)
            ++last;
        sqlite3_bind_int64(st.handle(), 1, bets[first].id);
        sqlite3_bind_int64(st.handle(), 2, bets[last].id);
        (void)st.step();
        sqlite3_reset(st.handle());
        removed += static_cast<std::size_t>(sqlite3_changes64(db));
        first = last + 1;
    }
    return removed;
}
