// SPDX-License-Identifier: GPL-3.0-or-later
#include "AwardTable.h"

#include "RecordTraits.h"
#include "orvelError.h"

#include <SQLiteCpp/Statement.h>

#include <limits>
#include <string>

namespace {

// Takes one integer column, or throws BadValue. The type is tested as well as the range because
// SQLite reads NULL or non-numeric text as 0, which a range test alone could let through.
long long storedValue(sqlite3_stmt* st, int column, const store_detail::Column& c)
{
    const long long v = sqlite3_column_int64(st, column);
    if (sqlite3_column_type(st, column) != SQLITE_INTEGER || v < c.lo || v > c.hi)
        throw orvelError("stored value " + std::to_string(v) + " does not fit the Award record",
                         DbErrorKind::BadValue);
    return v;
}

} // namespace

// Built on the first call and kept, as the column list does not change. scanByNo relies on the id
// being column 0 and the fields starting at column 1.
const std::string& AwardTable::selectByNoSql()
{
    static const std::string sql = "SELECT " + columnList<Award>(true) + " FROM Award ORDER BY no, id";
    return sql;
}

// Reads the columns in RecordTraits' order, so a field added there cannot
// be left out here.
Award AwardTable::readAward(sqlite3_stmt* st, int first)
{
    Award a;
    std::apply(
        [&](const auto&... f) {
            // The comma fold runs left to right, so the fields take columns first, first + 1 and
            // so on.
            int index = first;
            (
                [&] {
                    using M = std::remove_cvref_t<decltype(a.*(f.member))>;
                    const store_detail::Column c = f.column();
                    const int at = index++;
                    // NULL means no dividend and stays distinct from a stored 0, which becomes an
                    // amount of zero cents.
                    if constexpr (std::is_same_v<M, Dividend>) {
                        if (sqlite3_column_type(st, at) == SQLITE_NULL)
                            a.*(f.member) = std::nullopt;
                        else
                            a.*(f.member) = Cents::fromCents(storedValue(st, at, c));
                    } else {
                        a.*(f.member) = static_cast<M>(storedValue(st, at, c));
                    }
                }(),
                ...);
        },
        RecordFields<Award>::fields);
    return a;
}

std::vector<StoredAward> AwardTable::loadByNo()
{
    std::vector<StoredAward> out;
    scanByNo([&out](const StoredAward& a) { out.push_back(a); });
    return out;
}

// Each id is deleted on its own, and an id that is unknown or repeated adds 0: for ids 5, 5, 9
// with only 5 stored, the result is 1.
std::size_t AwardTable::removeIds(std::span<const RecordId> ids)
{
    SQLite::Statement st(m_db.forChange(), "DELETE FROM Award WHERE id = ?");
    std::size_t removed = 0;
    for (RecordId id : ids) {
        st.bind(1, static_cast<std::int64_t>(id));
        removed += static_cast<std::size_t>(st.exec());
        // SQLite refuses new bindings on a statement that has been stepped but not reset.
        st.reset();
    }
    return removed;
}

std::vector<Award> AwardTable::loadAll()
{
    std::vector<Award> out;
    // The count only sizes the vector; the scan decides what is returned.
    out.reserve(count());
    scanByNo([&out](const StoredAward& a) { out.push_back(a.award); });
    return out;
}

std::size_t AwardTable::count()
{
    return static_cast<std::size_t>(m_db.forRead().execAndGet("SELECT count(*) FROM Award").getInt64());
}

namespace {

// Binds the fields as parameters 1 .. n in RecordTraits' order.
void bindAward(sqlite3_stmt* h, const Award& a)
{
    std::apply(
        [&](const auto&... f) {
            int index = 0;
            (
                [&] {
                    const auto& v = a.*(f.member);
                    using M = std::remove_cvref_t<decltype(v)>;
                    // Raised before use, since SQLite numbers parameters from 1 but result columns
                    // from 0.
                    ++index;
                    // An absent dividend is bound as NULL explicitly: a reset keeps old bindings,
                    // so skipping it would store the previous draw's dividend again.
                    if constexpr (std::is_same_v<M, Dividend>) {
                        if (v)
                            sqlite3_bind_int64(h, index, static_cast<sqlite3_int64>(v->count()));
                        else
                            sqlite3_bind_null(h, index);
                    } else {
                        sqlite3_bind_int64(h, index, static_cast<sqlite3_int64>(v));
                    }
                }(),
                ...);
        },
        RecordFields<Award>::fields);
}

} // namespace

void AwardTable::append(std::span<const Award> draws)
{
    sqlite3* db = m_db.forChange().getHandle();
    // One mark per column, so three columns would give "?, ?, ?". The id is left out and SQLite
    // assigns it.
    static const std::string sql = [] {
        std::string marks;
        for (std::size_t i = 0; i < RecordTraits<Award>::columns.size(); ++i)
            marks += i ? ", ?" : "?";
        return "INSERT INTO Award (" + columnList<Award>(false) + ") VALUES (" + marks + ")";
    }();
    RawStatement st(db, sql.c_str());
    sqlite3_stmt* h = st.handle();
    // A throw here leaves the draws already inserted in the open transaction.
    for (const Award& a : draws) {
        bindAward(h, a);
        if (st.step())
            throw orvelError("insert returned a row");
        sqlite3_reset(h);
    }
}

bool AwardTable::update(RecordId id, const Award& draw)
{
    static const std::string sql = [] {
        std::string set;
        for (const auto& c : RecordTraits<Award>::columns)
            set += (set.empty() ? "" : ", ") + std::string(c.name) + " = ?";
        return "UPDATE Award SET " + set + " WHERE id = ?";
    }();
    sqlite3* db = m_db.forChange().getHandle();
    RawStatement st(db, sql.c_str());
    bindAward(st.handle(), draw);
    // The fields fill parameters 1 to n, so the id in the WHERE clause is n + 1.
    sqlite3_bind_int64(st.handle(), static_cast<int>(RecordTraits<Award>::columns.size()) + 1, id);
    if (st.step())
        throw orvelError("update returned a row");
    // SQLite counts a matched row even when its values stay the same, so false means only that the
    // id was not found.
    return sqlite3_changes(db) == 1;
}
