#include "CheckGridModel.h"

#include "CheckRoles.h"
#include "Cp950.h"

#include <charconv>

namespace {

const QString kLabelPrefix = QStringLiteral("第 ");
const QString kHits = QStringLiteral(" 個字");
const QString kHalfHits = QStringLiteral(".5 個字");

void appendNumber(QByteArray& out, std::int64_t n)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, end - digits);
}

} // namespace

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
{
}

int CheckGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : shownCount();
}

int CheckGridModel::columnCount(const QModelIndex& parent) const
{
    // label, numbers, hits, a marker per number, the winning flag
    return parent.isValid() ? 0 : 2 * m_numbers + 3;
}

QString CheckGridModel::hitsText(const RowView& v) const
{
    return QString::number(v.hits) + (v.halfHit ? kHalfHits : kHits);
}

QString CheckGridModel::cellText(int row, int column) const
{
    const RowView v = view(row);
    if (column == 0)
        return kLabelPrefix + QString::number(v.label) + m_labelUnit;
    if (column <= m_numbers)
        return QString::number(v.numbers[static_cast<std::size_t>(column - 1)]);
    if (column == hitsColumn())
        return hitsText(v);
    if (column <= hitsColumn() + m_numbers)
        return QString::number(static_cast<int>(v.marker(column - hitsColumn() - 1)));
    if (column == hitsColumn() + m_numbers + 1)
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
            return static_cast<int>(view(index.row()).marker(column - 1));
        return {};
    case WinningRole:
        if (column == hitsColumn())
            return view(index.row()).winning;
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
    if (section >= 1 && section <= 6)
        return QStringLiteral("第 %1 個").arg(section);
    if (section <= m_numbers)
        return m_specialCaption;
    if (section == hitsColumn())
        return QStringLiteral("中獎數目");
    return QString();
}

// The same bytes as the cells' texts give through the writer: none of them
// holds a comma, and the words are encoded once.
bool CheckGridModel::appendCsvLine(QByteArray& out, int row, int columns, int offset) const
{
    if (columns != hitsColumn() + 1 || (offset != 0 && offset != markerOffset()) || row < 0 || row >= shownCount())
        return false;
    const RowView v = view(row);
    const bool marks = offset != 0;
    out += m_labelPrefixBytes;
    appendNumber(out, v.label);
    out += m_labelUnitBytes;
    for (int p = 0; p < m_numbers; ++p) {
        const bool marked = marks && v.marker(p) != HitMarker::None;
        out.append(marked ? ",* " : ",", marked ? 3 : 1);
        appendNumber(out, v.numbers[static_cast<std::size_t>(p)]);
        if (marked)
            out.append(" *", 2);
    }
    const bool marked = marks && v.winning;
    out.append(marked ? ",* " : ",", marked ? 3 : 1);
    appendNumber(out, v.hits);
    out += v.halfHit ? m_halfHitsBytes : m_hitsBytes;
    if (marked)
        out.append(" *", 2);
    return true;
}
