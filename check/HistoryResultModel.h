#pragma once
// The grid of the history check window: one row per past draw that reached
// the threshold, in the register's order. The caption row is the horizontal
// header; columns 9 to 16 hold the hit markers of the seven numbers and the
// winning flag as texts for saving and printing (the window hides them); the
// painting reads the same values through the typed roles of CheckRoles.h.
// Rows are compact (draw and outcome) and texts are made when asked for.
#include "HistoryScan.h"

#include <QAbstractTableModel>

#include <vector>

class HistoryResultModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        LabelColumn = 0,
        FirstNumberColumn = 1,
        LastNumberColumn = 6,
        SpecialColumn = 7,
        HitsColumn = 8,
        FirstMarkerColumn = 9,
        LastMarkerColumn = 15,
        WinningFlagColumn = 16,
        ColumnCount = 17,
    };
    // A shown column c (1 to 8) keeps its marker in column c + kMarkerOffset.
    static constexpr int kMarkerOffset = 8;

    using Row = CheckedDraw;

    explicit HistoryResultModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Replaces every row (the grid is rebuilt, never patched).
    void setRows(std::vector<Row> rows);
    const Row& rowAt(int row) const { return m_rows[static_cast<std::size_t>(row)]; }
    int shownCount() const { return static_cast<int>(m_rows.size()); }

    // The text of any cell of a row, caption row excluded.
    static QString cellText(const Row& row, int column);

private:
    std::vector<Row> m_rows;
};
