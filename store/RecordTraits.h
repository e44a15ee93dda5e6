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

// Earliest and latest instant the date fields accept: what a date picker can
// show (years 1 to 9999), so a stored date is never shown as another one.
inline constexpr long long kMinDateTime = -62135596800LL; // 0001-01-01 00:00 UTC
inline constexpr long long kMaxDateTime = 253402300799LL; // 9999-12-31 23:59:59 UTC

[[noreturn]] void throwBadValue(const SQLite::Statement& st, int index, const std::string& shown);

// Reads an integer column and refuses anything that is not an integer or
// does not fit the field: a file edited by another tool must not turn into
// wrapped-around or silently zeroed numbers.
inline long long readInteger(const SQLite::Statement& st, int index, long long lo, long long hi)
{
    const SQLite::Column c = st.getColumn(index);
    if (c.getType() != SQLite::INTEGER)
        throwBadValue(st, index, c.isNull() ? std::string("NULL") : c.getString());
    const long long v = c.getInt64();
    if (v < lo || v > hi)
        throwBadValue(st, index, std::to_string(v));
    return v;
}

template <class Int>
Int readInt(const SQLite::Statement& st, int index)
{
    return static_cast<Int>(
        readInteger(st, index, std::numeric_limits<Int>::min(), std::numeric_limits<Int>::max()));
}

inline bool readBool(const SQLite::Statement& st, int index)
{
    return readInteger(st, index, 0, 1) != 0;
}

inline long long readDateTime(const SQLite::Statement& st, int index)
{
    return readInteger(st, index, kMinDateTime, kMaxDateTime);
}

inline std::string readText(const SQLite::Statement& st, int index)
{
    const SQLite::Column c = st.getColumn(index);
    if (c.getType() != SQLite::TEXT)
        throwBadValue(st, index, c.isNull() ? std::string("NULL") : c.getString());
    return c.getString();
}

// A column as the file declares it. Integers carry their range, which the
// table's CHECK constraint, the open check and every read enforce alike.
struct Column {
    enum Kind { Integer, DateTime, Text };
    std::string_view name;
    Kind kind = Integer;
    long long lo = 0;
    long long hi = 0;
};

// The column definition after its name in CREATE TABLE.
std::string columnDefinition(const Column& c);

constexpr Column int1(std::string_view name) { return {name, Column::Integer, -128, 127}; }
constexpr Column int2(std::string_view name) { return {name, Column::Integer, -32768, 32767}; }
constexpr Column int4(std::string_view name) { return {name, Column::Integer, -2147483648LL, 2147483647LL}; }
constexpr Column boolean(std::string_view name) { return {name, Column::Integer, 0, 1}; }
constexpr Column dateTime(std::string_view name) { return {name, Column::DateTime, kMinDateTime, kMaxDateTime}; }
constexpr Column text(std::string_view name) { return {name, Column::Text}; }

} // namespace store_detail

template <class T>
struct RecordTraits;

template <>
struct RecordTraits<Config> {
    static constexpr std::string_view table = "Config";
    static constexpr std::array<store_detail::Column, 9> columns{{
        store_detail::int4("no"), store_detail::dateTime("resultDate"), store_detail::int4("g6"),
        store_detail::int4("g55"), store_detail::int4("g5"), store_detail::int4("g45"),
        store_detail::int4("g4"), store_detail::int4("g35"), store_detail::int4("g3"),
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
        r.resultDate = store_detail::readDateTime(st, first + 1);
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

template <>
struct RecordTraits<MarkRecord> {
    static constexpr std::string_view table = "MarkRecord";
    static constexpr std::array<store_detail::Column, 6> columns{{
        store_detail::int1("m1"), store_detail::int1("m2"), store_detail::int1("m3"),
        store_detail::int1("m4"), store_detail::int1("m5"), store_detail::int1("m6"),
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
        store_detail::int2("no"),
        store_detail::int1("m1"), store_detail::int1("m2"), store_detail::int1("m3"),
        store_detail::int1("m4"), store_detail::int1("m5"), store_detail::int1("m6"),
        store_detail::int1("special"),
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
        store_detail::dateTime("lastBackupDate"), store_detail::boolean("everytime"),
        store_detail::boolean("everyday"), store_detail::int1("lastBackup"), store_detail::int1("totalBackup"),
        store_detail::text("path"), store_detail::text("path2"), store_detail::boolean("backupPath"),
        store_detail::boolean("backupPath2"),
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
        r.lastBackupDate = store_detail::readDateTime(st, first);
        r.everytime = readBool(st, first + 1);
        r.everyday = readBool(st, first + 2);
        r.lastBackup = readInt<std::int8_t>(st, first + 3);
        r.totalBackup = readInt<std::int8_t>(st, first + 4);
        r.path = store_detail::readText(st, first + 5);
        r.path2 = store_detail::readText(st, first + 6);
        r.backupPath = readBool(st, first + 7);
        r.backupPath2 = readBool(st, first + 8);
        return r;
    }
};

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
