// SPDX-License-Identifier: GPL-3.0-or-later
#include "BetListModel.h"

#include "Combinations.h"

#include <QBrush>
#include <QGuiApplication>
#include <QPalette>

#include <algorithm>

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
        const SixNumbers numbers = betAt(index.row()).bet.numbers();
        return QString::number(numbers[static_cast<std::size_t>(index.column() - FirstNumberColumn)]);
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

void BetListModel::appendBets(std::vector<StoredBet>&& bets)
{
    if (bets.empty())
        return;
    const int first = betCount();
    beginInsertRows({}, first, first + static_cast<int>(bets.size()) - 1);
    if (m_bets.empty()) {
        m_bets = std::move(bets);
    } else {
        // Room for at least twice the list keeps single-bet appends cheap,
        // but never more than the list may hold: doubling a list of ten
        // million would reserve a third more memory than it could ever use.
        const std::size_t needed = m_bets.size() + bets.size();
        if (needed > m_bets.capacity()) {
            const std::size_t grown = std::min<std::size_t>(2 * m_bets.size(), kMaxListBets);
            m_bets.reserve(std::max(needed, grown));
        }
        m_bets.insert(m_bets.end(), bets.begin(), bets.end());
    }
    bets = {};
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
