#include "ResultModel.h"

#include "CheckRoles.h"

static_assert(sizeof(ResultModel::Row) <= 16, "result rows must stay compact");

ResultModel::ResultModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

int ResultModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : shownCount();
}

int ResultModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString ResultModel::positionLabel(std::uint32_t position)
{
    return QStringLiteral("第 %1 注").arg(position);
}

QString ResultModel::hitsText(const BetOutcome& outcome)
{
    return QString::number(outcome.hits)
        + (outcome.specialHit ? QStringLiteral(".5 個字") : QStringLiteral(" 個字"));
}

QString ResultModel::cellText(const Row& row, int column)
{
    if (column == LabelColumn)
        return positionLabel(row.position);
    if (column >= FirstNumberColumn && column <= LastNumberColumn) {
        const MarkRecord& b = row.bet;
        const std::int8_t numbers[6] = {b.m1, b.m2, b.m3, b.m4, b.m5, b.m6};
        return QString::number(numbers[column - FirstNumberColumn]);
    }
    if (column == HitsColumn)
        return hitsText(row.outcome);
    if (column >= FirstMarkerColumn && column <= LastMarkerColumn)
        return QString::number(static_cast<int>(row.outcome.marker(column - FirstMarkerColumn)));
    if (column == WinningFlagColumn)
        return row.outcome.winning() ? QStringLiteral("1") : QStringLiteral("0");
    return {};
}

QVariant ResultModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= shownCount() || index.column() >= ColumnCount)
        return {};
    const Row& row = rowAt(index.row());
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return cellText(row, column);
    case HitMarkerRole:
        if (column >= FirstNumberColumn && column <= LastNumberColumn)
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

QVariant ResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == LabelColumn)
        return QStringLiteral("注數");
    if (section >= FirstNumberColumn && section <= LastNumberColumn)
        return QStringLiteral("第 %1 個").arg(section);
    if (section == HitsColumn)
        return QStringLiteral("中獎數目");
    return QString();
}

void ResultModel::setRows(std::vector<Row> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}
