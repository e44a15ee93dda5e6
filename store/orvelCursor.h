// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A cursor over one table that knows the row number (`position`) of its
// current record within the selection.
//
// select() reads the whole selection at once (ids and records); the cursor
// then walks that snapshot, and remove()/update() write through to the
// database by id. Conditions are a fixed vocabulary, never free SQL text.
//
// For the bet list, which can hold a million rows, the windows use
// BetTable's scans and range deletes instead of walking a cursor.
#include "RecordTraits.h"
#include "orvelDatabase.h"
#include "orvelError.h"

#include <SQLiteCpp/Statement.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

enum class CursorType { forUpdate, viewOnly };

namespace store_detail {
// Maps a condition to its ORDER BY clause; throws for anything unknown.
std::string orderClause(const std::string& condition);
} // namespace store_detail

template <class T>
class orvelCursor {
public:
    explicit orvelCursor(orvelDatabase& db, CursorType type = CursorType::viewOnly)
        : m_db(db)
        , m_type(type)
    {
    }

    // "" selects in insertion order; "order by no" by draw number, equal
    // numbers in insertion order. Returns the number of records selected;
    // the first one (if any) is current.
    std::size_t select(const std::string& condition = {})
    {
        std::string sql = "SELECT " + columnList<T>(true) + " FROM " + std::string(RecordTraits<T>::table)
            + store_detail::orderClause(condition);
        SQLite::Statement st(m_db.forRead(), sql);
        m_rows.clear();
        while (st.executeStep())
            m_rows.emplace_back(st.getColumn(0).getInt64(), RecordTraits<T>::read(st, 1));
        m_position = 0;
        return m_rows.size();
    }

    // Makes row n current; nullptr (current record unchanged) when the
    // selection has fewer than n + 1 records.
    T* seek(std::size_t n)
    {
        if (n >= m_rows.size())
            return nullptr;
        m_position = n;
        return &m_rows[n].second;
    }

    bool next()
    {
        if (m_position + 1 >= m_rows.size())
            return false;
        ++m_position;
        return true;
    }

    bool prev()
    {
        if (!hasCurrent() || m_position == 0)
            return false;
        --m_position;
        return true;
    }

    // Deletes the current record. The following record becomes current and
    // takes over its row number; after the last one, the previous one does.
    void remove()
    {
        requireCurrent();
        requireUpdatable();
        SQLite::Statement st(m_db.forChange(),
                             "DELETE FROM " + std::string(RecordTraits<T>::table) + " WHERE id = ?");
        st.bind(1, static_cast<std::int64_t>(m_rows[m_position].first));
        st.exec();
        m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(m_position));
        if (m_position == m_rows.size() && m_position > 0)
            --m_position;
    }

    // Writes the current record's fields back.
    void update()
    {
        requireCurrent();
        requireUpdatable();
        std::string sql = "UPDATE " + std::string(RecordTraits<T>::table) + " SET ";
        int i = 0;
        for (const auto& c : RecordTraits<T>::columns) {
            if (i++)
                sql += ", ";
            sql += std::string(c.name) + " = ?";
        }
        sql += " WHERE id = ?";
        SQLite::Statement st(m_db.forChange(), sql);
        RecordTraits<T>::bind(st, m_rows[m_position].second);
        st.bind(static_cast<int>(RecordTraits<T>::columns.size()) + 1,
                static_cast<std::int64_t>(m_rows[m_position].first));
        st.exec();
    }

    // Makes the selected record with this id current.
    bool at(RecordId id)
    {
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            if (m_rows[i].first == id) {
                m_position = i;
                return true;
            }
        }
        return false;
    }

    RecordId currentId() const
    {
        requireCurrent();
        return m_rows[m_position].first;
    }

    T& get()
    {
        requireCurrent();
        return m_rows[m_position].second;
    }
    const T& get() const
    {
        requireCurrent();
        return m_rows[m_position].second;
    }
    T* operator->() { return &get(); }
    const T* operator->() const { return &get(); }

    bool hasCurrent() const { return m_position < m_rows.size(); }
    std::size_t position() const { return m_position; }
    std::size_t size() const { return m_rows.size(); }

private:
    void requireCurrent() const
    {
        if (!hasCurrent())
            throw orvelError(std::string("no current record in ") + std::string(RecordTraits<T>::table));
    }
    void requireUpdatable() const
    {
        if (m_type != CursorType::forUpdate)
            throw orvelError(std::string("view-only cursor on ") + std::string(RecordTraits<T>::table));
    }

    orvelDatabase& m_db;
    CursorType m_type;
    std::vector<std::pair<RecordId, T>> m_rows;
    std::size_t m_position = 0;
};

// Adds a record at the end of its table; returns its id.
template <class T>
RecordId insert(orvelDatabase& db, const T& record)
{
    std::string marks;
    for (std::size_t i = 0; i < RecordTraits<T>::columns.size(); ++i)
        marks += i ? ", ?" : "?";
    SQLite::Statement st(db.forChange(),
                         "INSERT INTO " + std::string(RecordTraits<T>::table) + " (" + columnList<T>(false)
                             + ") VALUES (" + marks + ")");
    RecordTraits<T>::bind(st, record);
    st.exec();
    return db.forRead().getLastInsertRowid();
}
