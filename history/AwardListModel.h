// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The register's list of past draws: row r shows the r-th draw of the
// register's order (draw number, then id). Rows keep the draw and its id so
// that a deletion can tell whether the list still matches the table. The
// caption row is the horizontal header; column 0 is the label "第 no 期".
// After the seven numbers come the draw's date and its seven dividends in
// class order, in the amount format of the check window with the decimals
// each has ("319,882.5"); what is not known shows empty (never 0, which
// would read as a dividend of nothing).
//
// The list is only ever replaced as a whole from the database: rows depend
// on the order of the whole table, so patching them in place after a change
// could show a draw where the deletion would not find it.
#include "AwardTable.h"
#include "DrawCheck.h"

#include <QAbstractTableModel>

#include <array>
#include <vector>

class AwardListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        LabelColumn = 0,
        FirstNumberColumn = 1,
        LastNumberColumn = 6,
        SpecialColumn = 7,
        DateColumn = 8,
        FirstDividendColumn = 9,
        // One column per prize class, in the order of the class table.
        LastDividendColumn = FirstDividendColumn + static_cast<int>(kPrizeClassCount) - 1,
        ColumnCount,
    };
    static_assert(LastNumberColumn - FirstNumberColumn + 1 == kBetSize
                  && SpecialColumn == LastNumberColumn + 1);

    enum Role {
        // The value behind a cell: int for the label and number columns,
        // QDate for the date, qint64 cents for a dividend; a null QVariant
        // when the date or dividend is unknown.
        ValueRole = Qt::UserRole + 1,
    };

    explicit AwardListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void setDraws(std::vector<StoredAward> draws);
    const StoredAward& drawAt(int row) const { return m_draws[static_cast<std::size_t>(row)]; }
    int drawCount() const { return static_cast<int>(m_draws.size()); }
    // The row showing the draw with this id, or -1.
    int rowOfId(RecordId id) const;

    // "第 123 期"
    static QString drawLabel(int no);
    // The seven numbers of a draw in the order shown: m1 to m6, special.
    static std::array<int, kDrawSize> numbersOf(const Award& a);
    // The class whose dividend the column shows; PrizeClass::None for the
    // other columns.
    static PrizeClass dividendClassOf(int column);
    // The draw's date as the grid shows it (the short date format), empty
    // when unknown.
    static QString dateText(DateTime date);

private:
    std::vector<StoredAward> m_draws;
};
