// SPDX-License-Identifier: GPL-3.0-or-later
#include "BetListEditor.h"

#include "BetListModel.h"

BetListEditor::BetListEditor(orvelDatabase& db, BetListModel& model)
    : m_db(db)
    , m_model(model)
{
}

void BetListEditor::load()
{
    m_model.setBets(BetTable(m_db).loadAll());
}

int BetListEditor::append(std::span<const MarkRecord> bets)
{
    const int first = m_model.betCount();
    std::vector<RecordId> ids;
    try {
        ids = BetTable(m_db).append(bets);
        m_db.commit();
    } catch (...) {
        m_db.rollback();
        throw;
    }
    std::vector<StoredBet> rows;
    rows.reserve(bets.size());
    for (std::size_t i = 0; i < bets.size(); ++i)
        rows.push_back({ ids[i], bets[i] });
    m_model.appendBets(std::move(rows));
    return first;
}

std::optional<int> BetListEditor::appendEntry(EntryBets& entry,
                                              const std::function<bool(std::uint64_t written)>& progress)
{
    const int first = m_model.betCount();
    // The rows go straight into the vector the list will keep, sized once.
    std::vector<StoredBet> rows;
    rows.reserve(entry.count() - entry.made());
    std::vector<MarkRecord> chunk(kEntryChunk);
    try {
        BetInserter insert(m_db);
        for (std::size_t made; (made = entry.next(chunk)) > 0;) {
            for (std::size_t i = 0; i < made; ++i)
                rows.push_back({ insert.insert(chunk[i]), chunk[i] });
            if (!progress(rows.size())) {
                m_db.rollback();
                return std::nullopt;
            }
        }
        m_db.commit();
    } catch (...) {
        m_db.rollback();
        throw;
    }
    m_model.appendBets(std::move(rows));
    return first;
}

ListEdit BetListEditor::removeRows(int first, int count)
{
    if (first < 0 || count <= 0 || count > m_model.betCount() - first) {
        load();
        return ListEdit::ListOutOfStep;
    }
    // Rows are in id order and contiguous, so the id range covers exactly
    // the selected bets, provided the list still matches the table.
    const RecordId firstId = m_model.betAt(first).id;
    const RecordId lastId = m_model.betAt(first + count - 1).id;
    try {
        if (BetTable(m_db).removeRange(firstId, lastId) != static_cast<std::size_t>(count)) {
            m_db.rollback();
            load();
            return ListEdit::ListOutOfStep;
        }
        m_db.commit();
    } catch (...) {
        m_db.rollback();
        load();
        throw;
    }
    m_model.removeBetRows(first, count);
    return ListEdit::Done;
}
