// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the two checking grids (the bet check's result and the history check)
// have in common. A row shows a label "第 n 注" or "第 n 期", the numbers
// that were checked and the hit count "h 個字" (".5 個字" when a bet hit the
// special number). The hidden columns after the hit count hold, as texts
// for saving and printing, a marker for every number ("0" none, "1" main,
// "2" special) and the winning flag ("1"/"0"); the painting reads the same
// values through the typed roles of CheckRoles.h on the shown cells. A
// shown column c from 1 on finds its marker in column c + markerOffset().
//
// Subclasses keep their rows compact and describe one on demand (rowView());
// every text is made when asked for, and saving writes each line straight
// from the row, byte for byte what the texts give.
#include "CsvLineSource.h"
#include "DrawCheck.h"
#include "GridTable.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

class CheckGridModel : public QAbstractTableModel, public CsvLineSource, public MarkedColumns {
    Q_OBJECT
public:
    // One row as its cells show it.
    struct RowView {
        std::int64_t label = 0; // the n of the label
        std::array<std::int8_t, kDrawSize> numbers {};
        std::uint16_t markers = 0; // two bits per number, number p at bit 2p
        std::uint8_t hits = 0;
        bool halfHit = false; // ".5 個字"
        bool winning = false;

        HitMarker marker(int p) const { return static_cast<HitMarker>((markers >> (2 * p)) & 3u); }
    };

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool appendCsvLine(QByteArray& out, int row, int columns, int markerOffset) const override;

    virtual int shownCount() const = 0;
    virtual RowView rowView(int row) const = 0;

    // The text of any cell of a row, caption row excluded.
    QString cellText(int row, int column) const;
    // The label of the row labelled n ("第 n 注"): the window sizes the
    // label column with it.
    QString labelText(std::int64_t n) const;

    int hitsColumn() const { return hitsColumnOf(m_numbers); }
    int markerOffset() const override { return markerOffsetOf(m_numbers); }
    // Saving and printing write the label, the numbers and the hit count.
    int writtenColumnCount() const override { return hitsColumn() + 1; }

    // The column arithmetic of a grid of `numbers` shown numbers: the label
    // in column 0, the numbers from column 1, the hit count, a marker per
    // number, the winning flag. The grids' column enums are tied to it
    // (checkGridColumnsAgree), so changing one without the other does not
    // compile.
    static constexpr int hitsColumnOf(int numbers) { return numbers + 1; }
    static constexpr int markerOffsetOf(int numbers) { return numbers + 1; }
    static constexpr int winningFlagColumnOf(int numbers) { return hitsColumnOf(numbers) + numbers + 1; }
    static constexpr int columnCountOf(int numbers) { return winningFlagColumnOf(numbers) + 1; }

protected:
    // `numbers` shown numbers (6, or 7 with the special number captioned
    // `specialCaption`), labelled "第 n" + `labelUnit`.
    CheckGridModel(int numbers, const QString& labelCaption, const QString& labelUnit,
                   const QString& specialCaption, QObject* parent);

private:
    QString hitsText(const RowView& v) const;

    int m_numbers;
    QString m_labelCaption;
    QString m_specialCaption;
    // Each word once as text and once as the bytes the file holds.
    QString m_labelUnit;
    QByteArray m_labelPrefixBytes;
    QByteArray m_labelUnitBytes;
    QByteArray m_hitsBytes;
    QByteArray m_halfHitsBytes;
    qsizetype m_lineBytes; // room enough for any line
};

// Whether a grid's column enum (Columns: LabelColumn, FirstNumberColumn,
// HitsColumn, FirstMarkerColumn, LastMarkerColumn, WinningFlagColumn,
// ColumnCount, kMarkerOffset, kShownNumbers) names the columns CheckGridModel
// makes for its number of shown numbers.
template <class Columns>
constexpr bool checkGridColumnsAgree()
{
    constexpr int n = Columns::kShownNumbers;
    return Columns::LabelColumn == 0 && Columns::FirstNumberColumn == 1
        && Columns::HitsColumn == CheckGridModel::hitsColumnOf(n)
        && Columns::kMarkerOffset == CheckGridModel::markerOffsetOf(n)
        && Columns::FirstMarkerColumn == Columns::FirstNumberColumn + Columns::kMarkerOffset
        && Columns::LastMarkerColumn == n + Columns::kMarkerOffset
        && Columns::WinningFlagColumn == CheckGridModel::winningFlagColumnOf(n)
        && Columns::ColumnCount == CheckGridModel::columnCountOf(n);
}
