// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fast paths over the Award table (the register of past draws): one
// prepared statement per scan in the register's order, removal of chosen
// draws by id, and bulk appends for imports.
//
// The register's order is "order by no" as the cursors define it: draw
// number, then id, so equal draw numbers keep a stable order that the grid
// and the deletion share.
#include "RawStatement.h"
#include "Records.h"
#include "orvelDatabase.h"

#include <sqlite3.h>

#include <cstddef>
#include <span>
#include <string>
#include <vector>

// The most draws the register takes: more than 600 years of a draw twice a
// week. Beyond it a wrongly chosen file, or many adds, would only make the
// register slow to open and to check against; every way in refuses there.
inline constexpr std::size_t kMaxRegisterDraws = 100'000;

// Whether `adding` more draws fit beside `stored` ones. Adding nothing
// always fits, also to a register that an earlier release filled beyond
// the limit.
constexpr bool registerHasRoomFor(std::size_t stored, std::size_t adding)
{
    return adding == 0 || (stored <= kMaxRegisterDraws && adding <= kMaxRegisterDraws - stored);
}

struct StoredAward {
    RecordId id = 0;
    Award award;

    friend bool operator==(const StoredAward&, const StoredAward&) = default;
};

class AwardTable {
public:
    explicit AwardTable(orvelDatabase& db)
        : m_db(db)
    {
    }

    // Calls f(const StoredAward&) for every draw in register order.
    template <class F>
    void scanByNo(F&& f)
    {
        RawStatement st(m_db.forRead().getHandle(), selectByNoSql().c_str());
        while (st.step())
            f(StoredAward { sqlite3_column_int64(st.handle(), 0), readAward(st.handle(), 1) });
    }

    std::vector<StoredAward> loadByNo();
    // The draws alone, in register order.
    std::vector<Award> loadAll();
    std::size_t count();

    // Appends the draws in order inside the open write transaction (opening
    // one if needed). Not committed: the caller commits or rolls back the
    // whole batch.
    void append(std::span<const Award> draws);

    // Rewrites every field of the draw with this id (its place in the
    // register follows its number). Not committed. False when no draw has
    // the id.
    bool update(RecordId id, const Award& draw);

    // Deletes the draws with these ids; returns how many rows went. Not
    // committed.
    std::size_t removeIds(std::span<const RecordId> ids);

private:
    static Award readAward(sqlite3_stmt* st, int first);
    static const std::string& selectByNoSql();

    orvelDatabase& m_db;
};
