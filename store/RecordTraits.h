#pragma once
// How each record type maps onto its table. The column lists are in the
// order the records are described to the database; the cursors and the
// schema are both generated from them so they cannot drift apart.
#include "Records.h"
#include "orvelError.h"

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Statement.h>

#include <array>
#include <limits>
#include <string>
#include <string_view>

namespace store_detail {

// Reads an integer column and refuses values that do not fit the field: a
// file edited by another tool must not turn into wrapped-around numbers.
template <class Int>
Int readInt(const SQLite::Statement& st, int index)
{
    const long long v = st.getColumn(index).getInt64();
    if (v < std::numeric_limits<Int>::min() || v > std::numeric_limits<Int>::max())
        throw orvelError("stored value " + std::to_string(v) + " does not fit column "
                         + st.getColumnName(index));
    return static_cast<Int>(v);
}

inline bool readBool(const SQLite::Statement& st, int index)
{
    return st.getColumn(index).getInt64() != 0;
}

struct Column {
    std::string_view name;
    std::string_view type; // column definition after the name
};

} // namespace store_detail

template <class T>
struct RecordTraits;

template <>
struct RecordTraits<Config> {
    static constexpr std::string_view table = "Config";
    static constexpr std::array<store_detail::Column, 9> columns{{
        {"no", "INTEGER NOT NULL CHECK (no BETWEEN -2147483648 AND 2147483647)"},
        {"resultDate", "INTEGER NOT NULL"},
        {"g6", "INTEGER NOT NULL CHECK (g6 BETWEEN -2147483648 AND 2147483647)"},
        {"g55", "INTEGER NOT NULL CHECK (g55 BETWEEN -2147483648 AND 2147483647)"},
        {"g5", "INTEGER NOT NULL CHECK (g5 BETWEEN -2147483648 AND 2147483647)"},
        {"g45", "INTEGER NOT NULL CHECK (g45 BETWEEN -2147483648 AND 2147483647)"},
        {"g4", "INTEGER NOT NULL CHECK (g4 BETWEEN -2147483648 AND 2147483647)"},
        {"g35", "INTEGER NOT NULL CHECK (g35 BETWEEN -2147483648 AND 2147483647)"},
        {"g3", "INTEGER NOT NULL CHECK (g3 BETWEEN -2147483648 AND 2147483647)"},
    }};
    static void bind(SQLite::Statement& st, const Config& r)
    {
        st.bind(1, r.no);
        st.bind(2, static_cast<std::int64_t>(r.resultDate));
        st.bind(3, r.g6);
        st.bind(4, r.g55);
        st.bind(5, r.g5);
        st.bind(6, r.g45);
        st.bind(7, r.g4);
        st.bind(8, r.g35);
        st.bind(9, r.g3);
    }
    // Columns start at `first` (the id comes before them in selects).
    static Config read(const SQLite::Statement& st, int first)
    {
        using store_detail::readInt;
        Config r;
        r.no = readInt<std::int32_t>(st, first);
        r.resultDate = st.getColumn(first + 1).getInt64();
        r.g6 = readInt<std::int32_t>(st, first + 2);
        r.g55 = readInt<std::int32_t>(st, first + 3);
        r.g5 = readInt<std::int32_t>(st, first + 4);
        r.g45 = readInt<std::int32_t>(st, first + 5);
        r.g4 = readInt<std::int32_t>(st, first + 6);
        r.g35 = readInt<std::int32_t>(st, first + 7);
        r.g3 = readInt<std::int32_t>(st, first + 8);
        return r;
    }
};

#define PELORIN_INT1(name) {name, "INTEGER NOT NULL CHECK (" name " BETWEEN -128 AND 127)"}

template <>
struct RecordTraits<MarkRecord> {
    static constexpr std::string_view table = "MarkRecord";
    static constexpr std::array<store_detail::Column, 6> columns{{
        PELORIN_INT1("m1"), PELORIN_INT1("m2"), PELORIN_INT1("m3"),
        PELORIN_INT1("m4"), PELORIN_INT1("m5"), PELORIN_INT1("m6"),
    }};
    static void bind(SQLite::Statement& st, const MarkRecord& r)
    {
        st.bind(1, r.m1);
        st.bind(2, r.m2);
        st.bind(3, r.m3);
        st.bind(4, r.m4);
        st.bind(5, r.m5);
        st.bind(6, r.m6);
    }
    static MarkRecord read(const SQLite::Statement& st, int first)
    {
        using store_detail::readInt;
        MarkRecord r;
        r.m1 = readInt<std::int8_t>(st, first);
        r.m2 = readInt<std::int8_t>(st, first + 1);
        r.m3 = readInt<std::int8_t>(st, first + 2);
        r.m4 = readInt<std::int8_t>(st, first + 3);
        r.m5 = readInt<std::int8_t>(st, first + 4);
        r.m6 = readInt<std::int8_t>(st, first + 5);
        return r;
    }
};

template <>
struct RecordTraits<Award> {
    static constexpr std::string_view table = "Award";
    static constexpr std::array<store_detail::Column, 8> columns{{
        {"no", "INTEGER NOT NULL CHECK (no BETWEEN -32768 AND 32767)"},
        PELORIN_INT1("m1"), PELORIN_INT1("m2"), PELORIN_INT1("m3"),
        PELORIN_INT1("m4"), PELORIN_INT1("m5"), PELORIN_INT1("m6"),
        PELORIN_INT1("special"),
    }};
    static void bind(SQLite::Statement& st, const Award& r)
    {
        st.bind(1, r.no);
        st.bind(2, r.m1);
        st.bind(3, r.m2);
        st.bind(4, r.m3);
        st.bind(5, r.m4);
        st.bind(6, r.m5);
        st.bind(7, r.m6);
        st.bind(8, r.special);
    }
    static Award read(const SQLite::Statement& st, int first)
    {
        using store_detail::readInt;
        Award r;
        r.no = readInt<std::int16_t>(st, first);
        r.m1 = readInt<std::int8_t>(st, first + 1);
        r.m2 = readInt<std::int8_t>(st, first + 2);
        r.m3 = readInt<std::int8_t>(st, first + 3);
        r.m4 = readInt<std::int8_t>(st, first + 4);
        r.m5 = readInt<std::int8_t>(st, first + 5);
        r.m6 = readInt<std::int8_t>(st, first + 6);
        r.special = readInt<std::int8_t>(st, first + 7);
        return r;
    }
};

template <>
struct RecordTraits<BackupRecord> {
    static constexpr std::string_view table = "BackupRecord";
    static constexpr std::array<store_detail::Column, 9> columns{{
        {"lastBackupDate", "INTEGER NOT NULL"},
        {"everytime", "INTEGER NOT NULL CHECK (everytime IN (0, 1))"},
        {"everyday", "INTEGER NOT NULL CHECK (everyday IN (0, 1))"},
        PELORIN_INT1("lastBackup"),
        PELORIN_INT1("totalBackup"),
        {"path", "TEXT NOT NULL"},
        {"path2", "TEXT NOT NULL"},
        {"backupPath", "INTEGER NOT NULL CHECK (backupPath IN (0, 1))"},
        {"backupPath2", "INTEGER NOT NULL CHECK (backupPath2 IN (0, 1))"},
    }};
    static void bind(SQLite::Statement& st, const BackupRecord& r)
    {
        st.bind(1, static_cast<std::int64_t>(r.lastBackupDate));
        st.bind(2, r.everytime ? 1 : 0);
        st.bind(3, r.everyday ? 1 : 0);
        st.bind(4, r.lastBackup);
        st.bind(5, r.totalBackup);
        st.bind(6, r.path);
        st.bind(7, r.path2);
        st.bind(8, r.backupPath ? 1 : 0);
        st.bind(9, r.backupPath2 ? 1 : 0);
    }
    static BackupRecord read(const SQLite::Statement& st, int first)
    {
        using store_detail::readBool;
        using store_detail::readInt;
        BackupRecord r;
        r.lastBackupDate = st.getColumn(first).getInt64();
        r.everytime = readBool(st, first + 1);
        r.everyday = readBool(st, first + 2);
        r.lastBackup = readInt<std::int8_t>(st, first + 3);
        r.totalBackup = readInt<std::int8_t>(st, first + 4);
        r.path = st.getColumn(first + 5).getString();
        r.path2 = st.getColumn(first + 6).getString();
        r.backupPath = readBool(st, first + 7);
        r.backupPath2 = readBool(st, first + 8);
        return r;
    }
};

#undef PELORIN_INT1

// "m1, m2, ..." for a record type, optionally prefixed with the id column.
template <class T>
std::string columnList(bool withId)
{
    std::string s = withId ? "id" : "";
    for (const auto& c : RecordTraits<T>::columns) {
        if (!s.empty())
            s += ", ";
        s += c.name;
    }
    return s;
}
