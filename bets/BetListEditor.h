// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keeps the bet list model and the MarkRecord table in step. Every change
// touches only the affected rows (no reload of the whole list), so adding a
// bet or deleting a range costs the same with ten bets or a million.
#include "BetSource.h"
#include "BetTable.h"
#include "Combinations.h" // the entries, the sources most appends come from
#include "ListEdit.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

class BetListModel;

class BetListEditor {
public:
    BetListEditor(orvelDatabase& db, BetListModel& model);

    // Fills the model from the table.
    void load();
    // Appends every bet of the source after the existing ones, in table
    // and list, made and written a chunk at a time through one statement,
    // and commits once; the list takes the rows without a copy when it was
    // empty. After each chunk `progress` hears how many bets are written;
    // when it answers false the transaction is rolled back, list and table
    // stay as they were, and the answer is nothing. Otherwise returns the
    // row of the first new bet. A failure rolls back too, and throws. The
    // new bets come last after a reload too: when the table's largest id
    // leaves no room above it, the bets at the top take lower ids first,
    // in list and table.
    std::optional<int> appendEntry(BetSource& source,
                                   const std::function<bool(std::uint64_t written)>& progress);
    // The same for a few bets (a wheel, a bet picked by hand), which need
    // neither progress nor a cancel.
    int append(BetSource& source);
    int append(std::span<const MarkRecord> bets);

    // Bets per chunk of appendEntry: often enough a word to keep a window
    // answering (some tens of milliseconds each), little enough memory.
    static constexpr std::size_t kEntryChunk = 65'536;
    // Deletes exactly the bets of rows [first, first + count), by the ids
    // the rows show, and commits. Rows not all in the list, or a row whose
    // bet the table no longer holds: deletes nothing, reloads and answers
    // ListOutOfStep.
    ListEdit removeRows(int first, int count);

private:
    orvelDatabase& m_db;
    BetListModel& m_model;
};
