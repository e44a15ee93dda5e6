// SPDX-License-Identifier: GPL-3.0-or-later
#include "BetListEditor.h"

#include "BetListModel.h"

#include <algorithm>

BetListEditor::BetListEditor(orvelDatabase& db, BetListModel& model)
    : m_db(db)
    , m_model(model)
{
}

void BetListEditor::load()
{
    m_model.setBets(BetTable(m_db).loadAll());
}

namespace {

// Gives the list's last rows the ids the table renumbered them to; false
// when they do not show the ids that moved (the list is then read again).
bool followRenumbering(BetListModel& model, const BetTable::Renumbering& moved)
{
    const int count = static_cast<int>(moved.oldIds.size());
    const int first = model.betCount() - count;
    if (first < 0)
        return false;
    for (int i = 0; i < count; ++i) {
        if (model.betAt(first + i).id != moved.oldIds[static_cast<std::size_t>(i)])
            return false;
    }
    for (int i = 0; i < count; ++i)
        model.setBetId(first + i, moved.firstNewId + i);
    return true;
}

} // namespace

std::optional<int> BetListEditor::appendEntry(BetSource& source,
                                              const std::function<bool(std::uint64_t written)>& progress)
{
    const int first = m_model.betCount();
    const std::uint64_t adding = source.remaining();
    BetTable::Renumbering moved;
    // The rows go straight into the vector the list will keep, sized once.
    std::vector<StoredBet> rows;
    rows.reserve(adding);
    std::vector<MarkRecord> chunk(std::min<std::uint64_t>(adding, kEntryChunk));
    try {
        moved = BetTable(m_db).renumberIfNoRoomFor(adding);
        BetInserter insert(m_db);
        for (std::size_t made; (made = source.next(chunk)) > 0;) {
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
    if (!followRenumbering(m_model, moved)) {
        load();
        return m_model.betCount() - static_cast<int>(rows.size());
    }
    m_model.appendBets(std::move(rows));
    return first;
}

int BetListEditor::append(BetSource& source)
{
    // Never cancelled, so there always is a first row.
    return *appendEntry(source, [](std::uint64_t) { return true; });
}

int BetListEditor::append(std::span<const MarkRecord> bets)
{
    BetSpan source(bets);
    return append(source);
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
