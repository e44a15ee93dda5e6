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
    bool renumbered = false;
    try {
        BetTable table(m_db);
        renumbered = table.renumberIfNoRoomFor(bets.size());
        ids = table.append(bets);
        m_db.commit();
    } catch (...) {
        m_db.rollback();
        throw;
    }
    if (renumbered) {
        // Every id changed: the list reads them again.
        load();
        return m_model.betCount() - static_cast<int>(bets.size());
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
    const std::size_t adding = entry.count() - entry.made();
    bool renumbered = false;
    // The rows go straight into the vector the list will keep, sized once;
    // after a renumbering the list reads the table again instead.
    std::vector<StoredBet> rows;
    std::vector<MarkRecord> chunk(kEntryChunk);
    try {
        renumbered = BetTable(m_db).renumberIfNoRoomFor(adding);
        if (!renumbered)
            rows.reserve(adding);
        BetInserter insert(m_db);
        std::uint64_t written = 0;
        for (std::size_t made; (made = entry.next(chunk)) > 0;) {
            for (std::size_t i = 0; i < made; ++i) {
                const RecordId id = insert.insert(chunk[i]);
                if (!renumbered)
                    rows.push_back({ id, chunk[i] });
            }
            written += made;
            if (!progress(written)) {
                m_db.rollback();
                return std::nullopt;
            }
        }
        m_db.commit();
    } catch (...) {
        m_db.rollback();
        throw;
    }
    if (renumbered) {
        load();
        return m_model.betCount() - static_cast<int>(adding);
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
    // Exactly the ids the rows show: when one of them is no longer stored,
    // the table changed behind the list.
    try {
        if (BetTable(m_db).removeBets(m_model.betRows(first, count)) != static_cast<std::size_t>(count)) {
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
