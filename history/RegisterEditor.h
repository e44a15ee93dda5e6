// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keeps the register's list and the Award table in step, the way the
// register window changes them: write, refill the whole list from the
// database in the register's order, commit. No widgets here.
//
// Deletion finds its draws by their rows, so it first checks that the rows
// still show what the table holds in that order; if not, it removes nothing
// and reloads, rather than removing other draws than the user saw.
#include "AwardTable.h"
#include "ListEdit.h"

#include <optional>

class AwardListModel;

class RegisterEditor {
public:
    RegisterEditor(orvelDatabase& db, AwardListModel& model);

    // Refills the list from the table. nextNo becomes the largest stored
    // draw number plus 1; an empty table leaves it as it was.
    void load();
    int nextNo() const { return m_nextNo; }

    // Whether the table holds kMaxRegisterDraws draws or more.
    bool isFull();
    // Stores the draw, refills and commits; returns its id. Stores nothing
    // and returns none when the register is full.
    std::optional<RecordId> add(const Award& draw);

    // Removes the draws of rows [first, first + count), refills and
    // commits. Rows not all in the list, or a list that no longer matches
    // the table: removes nothing, reloads and answers ListOutOfStep.
    ListEdit removeRows(int first, int count);

    // Rewrites the draw of `row` as `draw` (its date and dividends, say),
    // refills and commits. The row must still show what the table holds
    // under its id; when it does not, writes nothing, reloads and answers
    // ListOutOfStep.
    ListEdit updateRow(int row, const Award& draw);

private:
    orvelDatabase& m_db;
    AwardListModel& m_model;
    int m_nextNo = 1;
};
