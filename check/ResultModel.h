#pragma once
// The result grid of the check window: one row per bet that reached the
// threshold. The caption row is the horizontal header; columns 8 to 14 hold
// the hit markers and the winning flag as texts for saving and printing (the
// window hides them); the painting reads the same values through the typed
// roles of CheckRoles.h on the shown cells. Rows are kept compact (position, numbers,
// outcome: 16 bytes) and every text is made when asked for, so a list of a
// million bets costs megabytes, not millions of strings.
#include "BetScan.h"

#include <QAbstractTableModel>

#include <cstdint>
#include <vector>

class ResultModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        LabelColumn = 0,
        FirstNumberColumn = 1,
        LastNumberColumn = 6,
        HitsColumn = 7,
        FirstMarkerColumn = 8,
        LastMarkerColumn = 13,
        WinningFlagColumn = 14,
        ColumnCount = 15,
    };
    // A shown column c (1 to 7) finds its marker in column c + kMarkerOffset.
    static constexpr int kMarkerOffset = 7;

    using Row = CheckedBet;

    explicit ResultModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Replaces every row (the grid is rebuilt, never patched).
    void setRows(std::vector<Row> rows);
    const Row& rowAt(int row) const { return m_rows[static_cast<std::size_t>(row)]; }
    int shownCount() const { return static_cast<int>(m_rows.size()); }

    // "第 k 注"
    static QString positionLabel(std::uint32_t position);
    // h followed by ".5 個字" with the special hit, else by " 個字".
    static QString hitsText(const BetOutcome& outcome);
    // The text of any cell of a row, caption row excluded.
    static QString cellText(const Row& row, int column);

private:
    std::vector<Row> m_rows;
};
