// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fast paths over the MarkRecord table for a bet list that may hold a
// million bets: one prepared statement per scan, bulk appends in one
// transaction, and deletion of runs of rows by id range.
//
// Row order is id order, so "the r-th bet of a condition-less select" is
// the r-th bet of scan(). New bets must therefore get ids above every
// stored one: SQLite gives the largest id plus one, but once the largest
// possible id is taken (a database may hold any id) it picks free ids at
// random, and a new bet would land anywhere in the list. Appenders call
// renumberIfNoRoomFor first.
#include "RawStatement.h"
#include "StoredBet.h"
#include "orvelDatabase.h"

#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <cstddef>
#include <span>
#include <utility>
#include <vector>

class BetTable {
public:
    explicit BetTable(orvelDatabase& db)
        : m_db(db)
    {
    }

    std::size_t count();

    // Every bet in list order. Right after the database was opened this is
    // what the open check already read (see orvelDatabase::takeCheckedBets).
    std::vector<StoredBet> loadAll();

    // Calls f(const MarkRecord&) for every bet in list order.
    template <class F>
    void scan(F&& f)
    {
        scan(std::forward<F>(f), [](std::size_t) { return true; });
    }

    // The same scan, calling progress(rowsRead) after every kProgressRows
    // rows; when progress answers false the scan stops there and returns
    // false. Long scans show their progress and stay cancellable this way.
    static constexpr std::size_t kProgressRows = 1 << 16;
    template <class F, class Progress>
    bool scan(F&& f, Progress&& progress)
    {
        RawStatement st(m_db.forRead().getHandle(),
                        "SELECT m1, m2, m3, m4, m5, m6 FROM MarkRecord ORDER BY id");
        std::size_t read = 0;
        while (st.step()) {
            f(readBet(st.handle(), 0));
            if (++read % kProgressRows == 0 && !progress(read))
                return false;
        }
        return true;
    }

    // Appends the bets in order; returns their ids. Not committed. For the
    // small appends; an entry of millions goes through BetInserter.
    std::vector<RecordId> append(std::span<const MarkRecord> bets);

    // When `adding` more ids above the largest stored one would pass the
    // largest possible id, gives the bets at the top new ids right above
    // the largest bet that can stay (as few bets as leave room, in their
    // order), so that SQLite's next ids follow the last bet again. Answers
    // which ids moved. Not committed.
    struct Renumbering {
        std::vector<RecordId> oldIds; // ascending; none when nothing moved
        RecordId firstNewId = 0; // oldIds[i] is now firstNewId + i
    };
    Renumbering renumberIfNoRoomFor(std::size_t adding);

    // Deletes the bets whose ids lie in [firstId, lastId]; returns how many.
    // Not committed.
    std::size_t removeRange(RecordId firstId, RecordId lastId);

    // Deletes the bets with exactly these ids, whatever their order; returns
    // how many of them were stored. Each run of consecutive ids is one range
    // (a list whose ids follow each other is one statement however long).
    // Not committed.
    std::size_t removeBets(std::span<const StoredBet> bets);

private:
    // Reads six numbers from consecutive columns straight off the statement:
    // SQLiteCpp's column objects cost more than the read itself on a
    // million-row scan.
    static MarkRecord readBet(sqlite3_stmt* st, int first);

    orvelDatabase& m_db;
};

// Appends bets one at a time through one prepared statement, in the write
// transaction the first insert opens (not committed). Straight through
// sqlite3_*: an entry may be sixteen million rows, and SQLiteCpp's bind and
// exec would cost a good part of writing them.
class BetInserter {
public:
    explicit BetInserter(orvelDatabase& db);
    // Appends the bet after every other; returns its id.
    RecordId insert(const MarkRecord& bet);

private:
    sqlite3* m_db;
    RawStatement m_st;
};
