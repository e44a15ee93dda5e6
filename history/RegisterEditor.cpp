// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegisterEditor.h"

#include "AwardListModel.h"
#include "orvelCursor.h"

#include <algorithm>
#include <vector>

RegisterEditor::RegisterEditor(orvelDatabase& db, AwardListModel& model)
    : m_db(db)
    , m_model(model)
{
}

void RegisterEditor::load()
{
    std::vector<StoredAward> draws = AwardTable(m_db).loadByNo();
    // The last draw of the register's order has the largest number.
    if (!draws.empty())
        m_nextNo = draws.back().award.no + 1;
    // Moves the vector away, so the last number has to be read from it first.
    m_model.setDraws(std::move(draws));
}

bool RegisterEditor::isFull()
{
    return !registerHasRoomFor(AwardTable(m_db).count(), 1);
}

std::optional<RecordId> RegisterEditor::add(const Award& draw)
{
    try {
        if (isFull())
            return std::nullopt;
        const RecordId id = insert(m_db, draw);
        // The refill comes before the commit, so a failure while reading back still undoes the
        // insert.
        load();
        m_db.commit();
        return id;
    } catch (...) {
        m_db.rollback();
        // The list may already show the dropped draw; reading again brings it back to what the
        // table holds.
        load();
        throw;
    }
}

ListEdit RegisterEditor::removeRows(int first, int count)
{
    try {
        // Every id is taken before anything is removed, and each row must
        // still show the draw the table holds at that place.
        const std::vector<StoredAward> stored = AwardTable(m_db).loadByNo();
        std::vector<RecordId> ids;
        // A negative first row or an empty run removes nothing and answers ListOutOfStep.
        bool matched = first >= 0 && count > 0;
        // Compares row - first with count because first + count could overflow for a huge count.
        for (int row = first; matched && row - first < count; ++row) {
            const auto r = static_cast<std::size_t>(row);
            // Both bounds are tested before stored[r] and drawAt(row) are reached.
            matched = r < stored.size() && row < m_model.drawCount() && stored[r] == m_model.drawAt(row);
            if (matched)
                ids.push_back(stored[r].id);
        }
        // Fewer removed than asked for counts as a mismatch too, and the rollback below brings
        // back those already removed.
        if (matched)
            matched = AwardTable(m_db).removeIds(ids) == ids.size();
        if (!matched) {
            m_db.rollback();
            load();
            return ListEdit::ListOutOfStep;
        }
        load();
        m_db.commit();
        return ListEdit::Done;
    } catch (...) {
        m_db.rollback();
        load();
        throw;
    }
}

ListEdit RegisterEditor::updateRow(int row, const Award& draw)
{
    try {
        bool matched = row >= 0 && row < m_model.drawCount();
        if (matched) {
            const StoredAward shown = m_model.drawAt(row);
            const std::vector<StoredAward> stored = AwardTable(m_db).loadByNo();
            // Unlike removeRows, this looks for the shown draw anywhere in the table, not at the
            // same place: other rows may have shifted, but this one must still equal a stored one
            // before it is overwritten.
            matched = std::find(stored.begin(), stored.end(), shown) != stored.end()
                && AwardTable(m_db).update(shown.id, draw);
        }
        if (!matched) {
            m_db.rollback();
            load();
            return ListEdit::ListOutOfStep;
        }
        load();
        m_db.commit();
        return ListEdit::Done;
    } catch (...) {
        m_db.rollback();
        load();
        throw;
    }
}
