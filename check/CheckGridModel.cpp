// SPDX-License-Identifier: GPL-3.0-or-later
#include "CheckGridModel.h"

#include "CheckRoles.h"
#include "Cp950.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

const QString kLabelPrefix = QStringLiteral("第 ");
const QString kHits = QStringLiteral(" 個字");
const QString kHalfHits = QStringLiteral(".5 個字");

// The longest a number is written: "-9223372036854775808".
constexpr qsizetype kNumberBytes = 20;

// Copies and returns the place just after, so calls chain. Nothing checks the room:
// appendCsvLine() must have made m_lineBytes available.
char* put(char* p, const QByteArray& bytes)
{
    std::memcpy(p, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return p + bytes.size();
}

// N counts the closing zero of the literal, which is left out: ",* " has N = 4 and writes 3 bytes.
template <std::size_t N>
char* put(char* p, const char (&text)[N])
{
    std::memcpy(p, text, N - 1);
    return p + N - 1;
}

char* putNumber(char* p, std::int64_t n)
{
    // to_chars writes no closing zero and returns the end of the digits. kNumberBytes holds any
    // 64-bit value, so it cannot fail for lack of room.
    return std::to_chars(p, p + kNumberBytes, n).ptr;
}

} // namespace

// m_lineBytes is an upper bound for one line, built from the encoded words, so those members must
// be declared before it. The 5 is ",* " plus " *"; with 6 numbers that part is 7 * 25 = 175 bytes.
// Anything added to a line in appendCsvLine() must be added here as well.
CheckGridModel::CheckGridModel(int numbers, const QString& labelCaption, const QString& labelUnit,
                               const QString& specialCaption, QObject* parent)
    : QAbstractTableModel(parent)
    , m_numbers(numbers)
    , m_labelCaption(labelCaption)
    , m_specialCaption(specialCaption)
    , m_labelUnit(labelUnit)
    , m_labelPrefixBytes(cp950Bytes(kLabelPrefix))
    , m_labelUnitBytes(cp950Bytes(labelUnit))
    , m_hitsBytes(cp950Bytes(kHits))
    , m_halfHitsBytes(cp950Bytes(kHalfHits))
    // label, then per number and for the hit count ",* " n " *", then the
    // longer hits word and the line end
    , m_lineBytes(m_labelPrefixBytes.size() + kNumberBytes + m_labelUnitBytes.size()
                  + (numbers + 1) * (5 + kNumberBytes) + std::max(m_hitsBytes.size(), m_halfHitsBytes.size())
                  + 2)
{
}

int CheckGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : shownCount();
}

int CheckGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columnCountOf(m_numbers);
}

QString CheckGridModel::hitsText(const RowView& v) const
{
    // The half is part of the word, not of the number: 3 hits and a half give "3" and ".5 個字".
    return QString::number(v.hits) + (v.halfHit ? kHalfHits : kHits);
}

QString CheckGridModel::labelText(std::int64_t n) const
{
    return kLabelPrefix + QString::number(n) + m_labelUnit;
}

QString CheckGridModel::cellText(int row, int column) const
{
    // The tests below run from left to right, each checking only an upper end, so their order
    // matters. The marker columns repeat the order of the numbers: the first column after the hits
    // holds marker 0.
    const RowView v = rowView(row);
    if (column == 0)
        return labelText(v.label);
    if (column <= m_numbers)
        return QString::number(v.numbers[static_cast<std::size_t>(column - 1)]);
    if (column == hitsColumn())
        return hitsText(v);
    if (column <= hitsColumn() + m_numbers)
        return QString::number(static_cast<int>(v.marker(column - hitsColumn() - 1)));
    if (column == winningFlagColumnOf(m_numbers))
        return v.winning ? QStringLiteral("1") : QStringLiteral("0");
    return {};
}

QVariant CheckGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= shownCount() || index.column() >= columnCount())
        return {};
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return cellText(index.row(), column);
    case HitMarkerRole:
        if (column >= 1 && column <= m_numbers)
            return static_cast<int>(rowView(index.row()).marker(column - 1));
        return {};
    case WinningRole:
        if (column == hitsColumn())
            return rowView(index.row()).winning;
        return {};
    default:
        return {};
    }
}

QVariant CheckGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == 0)
        return m_labelCaption;
    // The first kBetSize numbers are captioned by place; number columns beyond them, if m_numbers
    // is larger, fall to the special caption. Swapping the two tests would give every number
    // column that caption.
    if (section >= 1 && section <= kBetSize)
        return QStringLiteral("第 %1 個").arg(section);
    if (section <= m_numbers)
        return m_specialCaption;
    if (section == hitsColumn())
        return QStringLiteral("中獎數目");
    return QString();
}

// The same bytes as the cells' texts give through the writer: none of them
// holds a comma, and the words are encoded once. Written through a pointer
// into room made beforehand: a million lines of appends would cost more than
// the rest of the save.
bool CheckGridModel::appendCsvLine(QByteArray& out, int row, int columns, int offset) const
{
    // Only the label-to-hits layout is written here, either plain or with marks taken at
    // markerOffset(). For anything else `out` is left untouched and false is returned.
    if (columns != hitsColumn() + 1 || (offset != 0 && offset != markerOffset()) || row < 0
        || row >= shownCount())
        return false;
    const RowView v = rowView(row);
    const bool marks = offset != 0;
    const qsizetype start = out.size();
    // Grows by the longest possible line first. The pointer is taken after this, since resizing
    // may move the buffer.
    out.resize(start + m_lineBytes);
    char* at = out.data() + start;
    at = put(at, m_labelPrefixBytes);
    at = putNumber(at, v.label);
    at = put(at, m_labelUnitBytes);
    for (int p = 0; p < m_numbers; ++p) {
        // A marked 12 is written as ",* 12 *", an unmarked one as ",12".
        const bool marked = marks && v.marker(p) != HitMarker::None;
        at = marked ? put(at, ",* ") : put(at, ",");
        at = putNumber(at, v.numbers[static_cast<std::size_t>(p)]);
        if (marked)
            at = put(at, " *");
    }
    // The hit count takes its mark from the winning flag, not from a HitMarker.
    const bool marked = marks && v.winning;
    at = marked ? put(at, ",* ") : put(at, ",");
    at = putNumber(at, v.hits);
    at = put(at, v.halfHit ? m_halfHitsBytes : m_hitsBytes);
    if (marked)
        at = put(at, " *");
    at = put(at, "\r\n");
    // Cuts the unused room, so the next line starts right after this line end.
    out.resize(at - out.constData());
    return true;
}
