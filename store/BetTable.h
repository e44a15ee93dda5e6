#pragma once
// Fast paths over the MarkRecord table for a bet list that may hold a
// million bets: one prepared statement per scan, bulk appends in one
// transaction, and deletion of a contiguous run of rows by id range.
//
// Row order is id order (ids only grow), so "the r-th bet of a
// condition-less select" is the r-th bet of scan().
#include "Records.h"
#include "orvelDatabase.h"

#include <SQLiteCpp/Statement.h>

#include <cstddef>
#include <span>
#include <vector>

struct StoredBet {
    RecordId id = 0;
    MarkRecord bet;
};

class BetTable {
public:
    explicit BetTable(orvelDatabase& db)
        : m_db(db)
    {
    }

    std::size_t count();

    std::vector<StoredBet> loadAll();

    // Calls f(const MarkRecord&) for every bet in list order.
    template <class F>
    void scan(F&& f)
    {
        SQLite::Statement st(m_db.forRead(), "SELECT m1, m2, m3, m4, m5, m6 FROM MarkRecord ORDER BY id");
        while (st.executeStep()) {
            const MarkRecord r{readNumber(st, 0), readNumber(st, 1), readNumber(st, 2),
                               readNumber(st, 3), readNumber(st, 4), readNumber(st, 5)};
            f(r);
        }
    }

    // Appends the bets in order; returns their ids. Not committed.
    std::vector<RecordId> append(std::span<const MarkRecord> bets);

    // Deletes the bets whose ids lie in [firstId, lastId]; returns how many.
    // Not committed.
    std::size_t removeRange(RecordId firstId, RecordId lastId);

private:
    static std::int8_t readNumber(const SQLite::Statement& st, int index);

    orvelDatabase& m_db;
};
