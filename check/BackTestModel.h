// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The back-test's grid: one row per draw tested, "期數", "日期", the count
// of each prize class, "派彩" at that draw's dividends, "淨額" (winnings
// minus the stake of every bet) and "累計" (the running net). Winnings that
// are unknown read "未知", and so does the net that depends on them; the
// running net then stands as before. Rows keep the draw's number and date,
// its counts and its money (in cents); texts are made when asked, with the
// decimals each amount has.
#include "BackTest.h"

#include <QAbstractTableModel>

class BackTestModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        NoColumn = 0,
        DateColumn = 1,
        FirstClassColumn = 2,
        // One column per prize class, in the order of the class table.
        LastClassColumn = FirstClassColumn + static_cast<int>(kPrizeClassCount) - 1,
        WinningsColumn,
        NetColumn,
        RunningColumn,
        ColumnCount,
    };

    explicit BackTestModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // `draws` are the draws tested, in the order of result.draws.
    void setResult(std::span<const Award> draws, const BackTestResult& result, const BackTestLedger& ledger);
    void clear();

    // "未知"
    static QString unknownText();
    // The line under the grid: "共 D 期, 每期 B 注. 投注: X  派彩: Y  淨額: Z",
    // and "  (U 期派彩未知, 未計入)" when some draws were left out.
    static QString summaryText(const BackTestLedger& ledger);

private:
    struct Row {
        std::int32_t no = 0;
        DateTime date = kNoDateTime;
        PrizeCounts counts {};
        std::optional<CentsSum> winnings;
        BackTestLedger::Row money;
    };
    std::vector<Row> m_rows;
};
