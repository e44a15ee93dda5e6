#include "BetListEditor.h"

#include "BetListModel.h"
#include "orvelError.h"

#include <stdexcept>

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
        rows.push_back({ids[i], bets[i]});
    m_model.appendBets(rows);
    return first;
}

void BetListEditor::removeRows(int top, int count)
{
    if (top < 0 || count <= 0 || top + count > m_model.betCount())
        throw std::out_of_range("bet rows out of range");
    // Rows are in id order and contiguous, so the id range covers exactly
    // the selected bets, provided the list still matches the table.
    const RecordId first = m_model.betAt(top).id;
    const RecordId last = m_model.betAt(top + count - 1).id;
    try {
        const std::size_t removed = BetTable(m_db).removeRange(first, last);
        if (removed != static_cast<std::size_t>(count))
            throw orvelError("the bet list no longer matches the database");
        m_db.commit();
    } catch (...) {
        m_db.rollback();
        load();
        throw;
    }
    m_model.removeBetRows(top, count);
}
