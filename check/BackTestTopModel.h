// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The back-test's list of the bets that won most: "第 k 注" as the main
// window numbers the bet (its place in the list, from 1), its six numbers,
// what it won and the best class it reached, over the draws the totals
// count (those whose winnings are known).
#include "BackTest.h"

#include <QAbstractTableModel>

class BackTestTopModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        LabelColumn = 0,
        NumbersColumn = 1,
        WonColumn = 2,
        BestColumn = 3,
        ColumnCount = 4,
    };
    static constexpr std::size_t kShown = 20;

    explicit BackTestTopModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void setResult(std::span<const MarkRecord> bets, const BackTestResult& result);
    void clear();

    // The line under the list when draws were left out of the totals, and
    // so out of the list: "未計入派彩未知的 U 期"; empty when none was.
    static QString leftOutText(const BackTestLedger& ledger);

private:
    struct Row {
        std::size_t position = 0; // from 1
        MarkRecord bet;
        Cents won; // over the draws tested
        PrizeClass best = PrizeClass::None;
    };
    std::vector<Row> m_rows;
};
