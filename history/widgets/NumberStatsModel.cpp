// SPDX-License-Identifier: GPL-3.0-or-later
#include "NumberStatsModel.h"

#include "AmountFormat.h"

#include <QBrush>
#include <QColor>

namespace {

// Presents one fixed row per game number from a stored copy of the draw statistics, with the row
// index selecting the entry directly. This helper turns a column into a plain integer, and data()
// uses that integer raw for sorting and formatted for display, so the two cannot disagree. The
// constructor fills the copy from an empty draw list, and setStatistics() later replaces it and
// announces the change. The text and colour helpers are static, so the chart can share them
// without a model.
int valueOf(const NumberStats& s, int column)
{
    switch (column) {
    case NumberStatsModel::NumberColumn:
        return s.number;
    case NumberStatsModel::MainColumn:
        return s.mainCount;
    case NumberStatsModel::SpecialColumn:
        return s.specialCount;
    case NumberStatsModel::TotalColumn:
        return s.total();
    case NumberStatsModel::SinceLastColumn:
        return s.sinceLast;
    case NumberStatsModel::LongestAbsenceColumn:
        return s.longestAbsence;
    case NumberStatsModel::HeatColumn:
        // hot first when sorted descending
        return s.heat == NumberHeat::Hot ? 2 : s.heat == NumberHeat::Normal ? 1 : 0;
    }
    return 0;
}

} // namespace

NumberStatsModel::NumberStatsModel(QObject* parent)
    : QAbstractTableModel(parent)
{
    // Statistics of no draws still fill the table, so data() has an entry to read for every row
    // before setStatistics() is first called.
    m_stats = computeDrawStatistics({});
}

int NumberStatsModel::rowCount(const QModelIndex& parent) const
{
    // Cells have no children, so a valid parent must report zero rows or the table would look like
    // a tree.
    return parent.isValid() ? 0 : kGameNumberCount;
}

int NumberStatsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString NumberStatsModel::heatText(NumberHeat heat)
{
    switch (heat) {
    case NumberHeat::Hot:
        return QStringLiteral("熱");
    case NumberHeat::Cold:
        return QStringLiteral("冷");
    case NumberHeat::Normal:
        break;
    }
    return {};
}

QColor NumberStatsModel::heatBackground(NumberHeat heat)
{
    switch (heat) {
    case NumberHeat::Hot:
        return QColor(255, 200, 200);
    case NumberHeat::Cold:
        return QColor(200, 220, 255);
    case NumberHeat::Normal:
        break;
    }
    return {};
}

QVariant NumberStatsModel::data(const QModelIndex& index, int role) const
{
    // Rejects invalid or out-of-range indexes before the row is used as an array subscript below.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const NumberStats& s = m_stats.numbers[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        if (index.column() == HeatColumn)
            return heatText(s.heat);
        // The number is a name, the other columns count draws.
        if (index.column() == NumberColumn)
            return QString::number(s.number);
        return CountText(valueOf(s, index.column()));
    case SortRole:
        return valueOf(s, index.column());
    case HeatRole:
        // This is the enum's own value, not the 2, 1, 0 ranking that SortRole gives for the heat
        // column, so the two are not interchangeable.
        return static_cast<int>(s.heat);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignCenter);
    case Qt::BackgroundRole:
        if (const QColor c = heatBackground(s.heat); c.isValid())
            return QBrush(c);
        return {};
    default:
        return {};
    }
}

QVariant NumberStatsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers fall through to Qt's default, section + 1, so row 0 is headed 1.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case NumberColumn:
        return QStringLiteral("號碼");
    case MainColumn:
        return QStringLiteral("正碼次數");
    case SpecialColumn:
        return QStringLiteral("特別號碼次數");
    case TotalColumn:
        return QStringLiteral("合計");
    case SinceLastColumn:
        return QStringLiteral("未出期數");
    case LongestAbsenceColumn:
        return QStringLiteral("最長未出");
    case HeatColumn:
        return QStringLiteral("冷熱");
    }
    return {};
}

void NumberStatsModel::setStatistics(const DrawStatistics& stats)
{
    m_stats = stats;
    // The row count never changes, so no model reset is needed and selections survive. Without a
    // role list the signal covers every role, sort values and backgrounds included.
    emit dataChanged(index(0, 0), index(kGameNumberCount - 1, ColumnCount - 1));
}
