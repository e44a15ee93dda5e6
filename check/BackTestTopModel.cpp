// SPDX-License-Identifier: GPL-3.0-or-later
#include "BackTestTopModel.h"

#include "AmountFormat.h"

#include <QStringList>

BackTestTopModel::BackTestTopModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

int BackTestTopModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat, so a valid parent has no rows under it.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int BackTestTopModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant BackTestTopModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Row& r = m_rows[static_cast<std::size_t>(index.row())];
    // Only the amount is right-aligned; an empty QVariant leaves the other columns to the view's
    // default.
    if (role == Qt::TextAlignmentRole)
        return index.column() == WonColumn ? QVariant(static_cast<int>(Qt::AlignRight | Qt::AlignVCenter))
                                           : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case LabelColumn:
        return QStringLiteral("第 %1 注").arg(r.position);
    case NumbersColumn: {
        QStringList numbers;
        for (const int n : r.bet.numbers())
            numbers << QString::number(n);
        return numbers.join(QStringLiteral(", "));
    }
    case WonColumn:
        // The amount of one bet is a Cents, so its count is unwrapped for FormatCents.
        return FormatCents(r.won.count());
    case BestColumn: {
        const std::string_view label = prizeClassLabel(r.best);
        return QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size()));
    }
    default:
        return {};
    }
}

QVariant BackTestTopModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case LabelColumn:
        return QStringLiteral("注數");
    case NumbersColumn:
        return QStringLiteral("號碼");
    case WonColumn:
        return QStringLiteral("派彩合計");
    case BestColumn:
        return QStringLiteral("最高獎");
    default:
        return {};
    }
}

void BackTestTopModel::setResult(std::span<const MarkRecord> bets, const BackTestResult& result)
{
    beginResetModel();
    m_rows.clear();
    // topWinners() gives list indexes, best first, at most kShown of them, and the rows keep that
    // order. The stored position is the index plus 1, so index 0 reads "第 1 注". The same index
    // picks the bet, its winnings and its class, so `bets` must be the list the back-test ran on,
    // in the same order; an index past its end is skipped.
    for (std::size_t i : topWinners(result, kShown))
        if (i < bets.size())
            m_rows.push_back({ i + 1, bets[i], result.betWon[i], result.betBest[i] });
    endResetModel();
}

QString BackTestTopModel::leftOutText(const BackTestLedger& ledger)
{
    // An empty text tells the caller that every draw was counted.
    if (ledger.unknownCount == 0)
        return {};
    return QStringLiteral("未計入派彩未知的 %1 期").arg(CountText(ledger.unknownCount));
}

void BackTestTopModel::clear()
{
    // The rows may change only between the begin and end calls, which make attached views drop
    // their old indexes.
    beginResetModel();
    m_rows.clear();
    endResetModel();
}
