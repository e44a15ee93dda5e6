// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keeps the bet list model and the MarkRecord table in step. Every change
// touches only the affected rows (no reload of the whole list), so adding a
// bet or deleting a range costs the same with ten bets or a million.
#include "BetTable.h"
#include "ListEdit.h"

#include <span>

class BetListModel;

class BetListEditor {
public:
    BetListEditor(orvelDatabase& db, BetListModel& model);

    // Fills the model from the table.
    void load();
    // Appends the bets after the existing ones, in table and list, and
    // commits once. Returns the row of the first new bet.
    int append(std::span<const MarkRecord> bets);
    // Deletes exactly the bets of rows [first, first + count) and commits.
    // Rows not all in the list, or a list that no longer shows the table's
    // bets there: deletes nothing, reloads and answers ListOutOfStep.
    ListEdit removeRows(int first, int count);

private:
    orvelDatabase& m_db;
    BetListModel& m_model;
};
