// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's bet list: row r shows the r-th stored bet. Holds the bets
// compactly (id + six numbers) and makes cell texts on demand, so a million
// bets cost a few tens of megabytes. The caption row is the horizontal
// header; column 0 is the row label "第 r 注".
#include "BetTable.h"
#include "GameRules.h"

#include <QAbstractTableModel>

#include <span>
#include <vector>

class BetListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { LabelColumn = 0, FirstNumberColumn = 1, LastNumberColumn = 6, ColumnCount = 7 };
    static_assert(LastNumberColumn - FirstNumberColumn + 1 == kBetSize
                  && ColumnCount == LastNumberColumn + 1);

    explicit BetListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void setBets(std::vector<StoredBet> bets);
    // Takes the new rows over: onto an empty list the vector itself becomes
    // the list (an entry of sixteen million bets is never copied), onto a
    // longer one they are copied in once.
    void appendBets(std::vector<StoredBet>&& bets);
    // The row's bet took another id in the table (the cells stay as they are).
    void setBetId(int row, RecordId id) { m_bets[static_cast<std::size_t>(row)].id = id; }
    // Removes rows [first, first + count).
    void removeBetRows(int first, int count);

    const StoredBet& betAt(int row) const { return m_bets[static_cast<std::size_t>(row)]; }
    // Rows [first, first + count), which must all be in the list.
    std::span<const StoredBet> betRows(int first, int count) const
    {
        return std::span<const StoredBet>(m_bets).subspan(static_cast<std::size_t>(first),
                                                          static_cast<std::size_t>(count));
    }
    int betCount() const { return static_cast<int>(m_bets.size()); }

    static QString rowLabel(int row);

private:
    std::vector<StoredBet> m_bets;
};
