// SPDX-License-Identifier: GPL-3.0-or-later
#include "BetListModel.h"

#include <QBrush>
#include <QGuiApplication>
#include <QPalette>

BetListModel::BetListModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

int BetListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : betCount();
}

int BetListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString BetListModel::rowLabel(int row)
{
    return QStringLiteral("第 %1 注").arg(row + 1);
}

QVariant BetListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= betCount())
        return {};
    if (role == Qt::DisplayRole) {
        if (index.column() == LabelColumn)
            return rowLabel(index.row());
        const MarkRecord& b = betAt(index.row()).bet;
        const std::int8_t numbers[kBetSize] = { b.m1, b.m2, b.m3, b.m4, b.m5, b.m6 };
        return QString::number(numbers[index.column() - FirstNumberColumn]);
    }
    if (role == Qt::BackgroundRole && index.column() == LabelColumn)
        return QGuiApplication::palette().brush(QPalette::Button);
    return {};
}

QVariant BetListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == LabelColumn)
        return QStringLiteral("注數");
    return QStringLiteral("第 %1 個").arg(section);
}

void BetListModel::setBets(std::vector<StoredBet> bets)
{
    beginResetModel();
    m_bets = std::move(bets);
    endResetModel();
}

void BetListModel::appendBets(std::span<const StoredBet> bets)
{
    if (bets.empty())
        return;
    const int first = betCount();
    beginInsertRows({}, first, first + static_cast<int>(bets.size()) - 1);
    m_bets.insert(m_bets.end(), bets.begin(), bets.end());
    endInsertRows();
}

void BetListModel::removeBetRows(int first, int count)
{
    if (count <= 0)
        return;
    beginRemoveRows({}, first, first + count - 1);
    m_bets.erase(m_bets.begin() + first, m_bets.begin() + first + count);
    // A list of millions cut to a fraction gives its memory back.
    if (m_bets.size() < m_bets.capacity() / 4)
        m_bets.shrink_to_fit();
    endRemoveRows();
    // Labels follow the row number, so every row that moved up reads anew.
    if (first < betCount())
        emit dataChanged(index(first, LabelColumn), index(betCount() - 1, LabelColumn), { Qt::DisplayRole });
}
