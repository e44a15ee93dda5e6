#pragma once
// Keeps the bet list model and the MarkRecord table in step. Every change
// touches only the affected rows (no reload of the whole list), so adding a
// bet or deleting a range costs the same with ten bets or a million.
#include "BetTable.h"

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
    // Deletes exactly the bets of rows [top, top + count) and commits.
    void removeRows(int top, int count);

private:
    orvelDatabase& m_db;
    BetListModel& m_model;
};
