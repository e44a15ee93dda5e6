#include "HistoryResultModel.h"

#include "CheckRoles.h"

namespace {

int numberAt(const Award& a, int p)
{
    const std::int8_t numbers[7] = {a.m1, a.m2, a.m3, a.m4, a.m5, a.m6, a.special};
    return numbers[p];
}

} // namespace

HistoryResultModel::HistoryResultModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

int HistoryResultModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : shownCount();
}

int HistoryResultModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString HistoryResultModel::cellText(const Row& row, int column)
{
    if (column == LabelColumn)
        return QStringLiteral("第 %1 期").arg(row.draw.no);
    if (column >= FirstNumberColumn && column <= SpecialColumn)
        return QString::number(numberAt(row.draw, column - FirstNumberColumn));
    if (column == HitsColumn)
        return QString::number(row.outcome.hits) + QStringLiteral(" 個字");
    if (column >= FirstMarkerColumn && column <= LastMarkerColumn)
        return QString::number(static_cast<int>(row.outcome.marker(column - FirstMarkerColumn)));
    if (column == WinningFlagColumn)
        return row.outcome.winning() ? QStringLiteral("1") : QStringLiteral("0");
    return {};
}

QVariant HistoryResultModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= shownCount() || index.column() >= ColumnCount)
        return {};
    const Row& row = rowAt(index.row());
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return cellText(row, column);
    case HitMarkerRole:
        if (column >= FirstNumberColumn && column <= SpecialColumn)
            return static_cast<int>(row.outcome.marker(column - FirstNumberColumn));
        return {};
    case WinningRole:
        if (column == HitsColumn)
            return row.outcome.winning();
        return {};
    default:
        return {};
    }
}

QVariant HistoryResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == LabelColumn)
        return QStringLiteral("期數");
    if (section >= FirstNumberColumn && section <= LastNumberColumn)
        return QStringLiteral("第 %1 個").arg(section);
    if (section == SpecialColumn)
        return QStringLiteral("特別號碼");
    if (section == HitsColumn)
        return QStringLiteral("中獎數目");
    return QString();
}

void HistoryResultModel::setRows(std::vector<Row> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}
