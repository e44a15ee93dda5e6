// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How each record type maps onto its table. One list of fields per record,
// in the order the records are described to the database, gives the schema,
// the bindings and the reads, so they cannot drift apart.
#include "PrizeClasses.h"
#include "Records.h"
#include "orvelError.h"

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Statement.h>

#include <array>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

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

// An amount that may be unknown: NULL, or a count of cents in its range.
inline std::optional<Cents> readOptionalCents(const SQLite::Statement& st, int index, long long lo,
                                              long long hi)
{
    if (st.getColumn(index).isNull())
        return std::nullopt;
    return Cents::fromCents(readInteger(st, index, lo, hi));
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
    // NULL stands for "unknown" (only integer fields held in std::optional).
    bool nullable = false;

    friend constexpr bool operator==(const Column&, const Column&) = default;
};

// The column definition after its name in CREATE TABLE.
std::string columnDefinition(const Column& c);

constexpr Column boolean(std::string_view name)
{
    return { name, Column::Integer, 0, 1 };
}
constexpr Column dateTime(std::string_view name)
{
    return { name, Column::DateTime, kMinDateTime, kMaxDateTime };
}
constexpr Column text(std::string_view name)
{
    return { name, Column::Text };
}

// The 64-bit integer fields a record has are a date (DateTime) and an
// amount in cents (a dividend, from 0 to kMaxDividend, NULL when unknown);
// every other integer is 8, 16 or 32 bits wide and its column takes its
// range.
template <class M>
constexpr Column columnFor(std::string_view name)
{
    if constexpr (std::is_same_v<M, bool>)
        return boolean(name);
    else if constexpr (std::is_same_v<M, std::string>)
        return text(name);
    else if constexpr (std::is_same_v<M, DateTime>)
        return dateTime(name);
    else if constexpr (std::is_same_v<M, std::optional<Cents>>)
        return { name, Column::Integer, 0, kMaxDividend.count(), true };
    else {
        static_assert(std::is_integral_v<M> && std::is_signed_v<M> && sizeof(M) <= 4,
                      "no column for this field");
        return { name, Column::Integer, std::numeric_limits<M>::min(), std::numeric_limits<M>::max() };
    }
}

template <class M>
void bindValue(SQLite::Statement& st, int index, const M& value)
{
    if constexpr (std::is_same_v<M, bool>)
        st.bind(index, value ? 1 : 0);
    else if constexpr (std::is_same_v<M, std::string>)
        st.bind(index, value);
    else if constexpr (std::is_same_v<M, DateTime>)
        st.bind(index, static_cast<std::int64_t>(value));
    else if constexpr (std::is_same_v<M, std::optional<Cents>>) {
        if (value)
            st.bind(index, static_cast<std::int64_t>(value->count()));
        else
            st.bind(index);
    } else
        st.bind(index, static_cast<int>(value));
}

// Reads a field within its column's range (the type's, or narrower).
template <class M>
M readValue(const SQLite::Statement& st, int index, const Column& c)
{
    if constexpr (std::is_same_v<M, bool>)
        return readBool(st, index);
    else if constexpr (std::is_same_v<M, std::string>)
        return readText(st, index);
    else if constexpr (std::is_same_v<M, DateTime>)
        return readDateTime(st, index);
    else if constexpr (std::is_same_v<M, std::optional<Cents>>)
        return readOptionalCents(st, index, c.lo, c.hi);
    else
        return static_cast<M>(readInteger(st, index, c.lo, c.hi));
}

// One field of a record: its column's name and the member that holds it.
// The column's kind and range follow from the member's type, so a column
// can never be declared wider than its field; a field whose values have a
// narrower meaning (an amount that cannot be negative) names that range.
template <class R, class M>
struct Field {
    std::string_view name;
    M R::*member;
    std::optional<std::pair<long long, long long>> range;

    constexpr Column column() const
    {
        Column c = columnFor<M>(name);
        if (range) {
            c.lo = range->first;
            c.hi = range->second;
        }
        return c;
    }
};

template <class R, class M>
constexpr Field<R, M> field(std::string_view name, M R::*member)
{
    return { name, member, std::nullopt };
}

template <class R, class M>
constexpr Field<R, M> field(std::string_view name, M R::*member, long long lo, long long hi)
{
    return { name, member, std::pair<long long, long long>(lo, hi) };
}

// The dividend columns of the two records that hold one per prize class,
// in the order of the classes: the column names come from the class table.
// A past draw's dividend is in cents, from 0 to kMaxDividend (its type's
// column); the check window's is whole units and takes any 32-bit amount,
// as it always has.
template <std::size_t... I>
constexpr auto configDividendFields(std::index_sequence<I...>)
{
    return std::make_tuple(field(kPrizeClassTable[I].column, kPrizeClassTable[I].configDividend)...);
}

template <std::size_t... I>
constexpr auto awardDividendFields(std::index_sequence<I...>)
{
    return std::make_tuple(field(kPrizeClassTable[I].column, kPrizeClassTable[I].awardDividend)...);
}

} // namespace store_detail

// Each record type's table and its fields in column order: the one list
// the schema, the open check, the statements' bindings and the reads are
// all made from.
template <class T>
struct RecordFields;

template <>
struct RecordFields<Config> {
    static constexpr std::string_view table = "Config";
    static constexpr auto fields =
        std::tuple_cat(std::make_tuple(store_detail::field("no", &Config::no),
                                       store_detail::field("resultDate", &Config::resultDate)),
                       store_detail::configDividendFields(std::make_index_sequence<kPrizeClassCount>()),
                       std::make_tuple(store_detail::field("unitPrice", &Config::unitPrice,
                                                           Config::kMinUnitPrice, Config::kMaxUnitPrice)));
};

template <>
struct RecordFields<MarkRecord> {
    static constexpr std::string_view table = "MarkRecord";
    static constexpr auto fields = std::make_tuple(
        store_detail::field("m1", &MarkRecord::m1), store_detail::field("m2", &MarkRecord::m2),
        store_detail::field("m3", &MarkRecord::m3), store_detail::field("m4", &MarkRecord::m4),
        store_detail::field("m5", &MarkRecord::m5), store_detail::field("m6", &MarkRecord::m6));
};

template <>
struct RecordFields<Award> {
    static constexpr std::string_view table = "Award";
    static constexpr auto fields = std::tuple_cat(
        std::make_tuple(store_detail::field("no", &Award::no), store_detail::field("m1", &Award::m1),
                        store_detail::field("m2", &Award::m2), store_detail::field("m3", &Award::m3),
                        store_detail::field("m4", &Award::m4), store_detail::field("m5", &Award::m5),
                        store_detail::field("m6", &Award::m6),
                        store_detail::field("special", &Award::special),
                        store_detail::field("drawDate", &Award::drawDate)),
        store_detail::awardDividendFields(std::make_index_sequence<kPrizeClassCount>()));
};

template <>
struct RecordFields<BackupRecord> {
    static constexpr std::string_view table = "BackupRecord";
    static constexpr auto fields = std::make_tuple(
        store_detail::field("lastBackupDate", &BackupRecord::lastBackupDate),
        store_detail::field("everytime", &BackupRecord::everytime),
        store_detail::field("everyday", &BackupRecord::everyday),
        store_detail::field("lastBackup", &BackupRecord::lastBackup),
        store_detail::field("totalBackup", &BackupRecord::totalBackup),
        store_detail::field("path", &BackupRecord::path), store_detail::field("path2", &BackupRecord::path2),
        store_detail::field("backupPath", &BackupRecord::backupPath),
        store_detail::field("backupPath2", &BackupRecord::backupPath2));
};

template <class T>
struct RecordTraits {
    static constexpr std::string_view table = RecordFields<T>::table;
    static constexpr auto columns = std::apply(
        [](const auto&... f) { return std::array<store_detail::Column, sizeof...(f)> { f.column()... }; },
        RecordFields<T>::fields);

    // Parameters 1 .. columns.size(), in column order.
    static void bind(SQLite::Statement& st, const T& r)
    {
        std::apply(
            [&](const auto&... f) {
                int index = 0;
                (store_detail::bindValue(st, ++index, r.*(f.member)), ...);
            },
            RecordFields<T>::fields);
    }
    // Columns start at `first` (the id comes before them in selects).
    static T read(const SQLite::Statement& st, int first)
    {
        T r;
        std::apply(
            [&](const auto&... f) {
                int index = first;
                ((r.*(f.member) = store_detail::readValue<std::remove_cvref_t<decltype(r.*(f.member))>>(
                      st, index++, f.column())),
                 ...);
            },
            RecordFields<T>::fields);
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
