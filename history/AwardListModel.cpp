// SPDX-License-Identifier: GPL-3.0-or-later
#include "AwardListModel.h"

#include "AwardDividends.h"

#include <QBrush>
#include <QDateTime>
#include <QGuiApplication>
#include <QLocale>
#include <QPalette>

// Serves a vector of stored draws to Qt views as a read-only table. A view asks for the counts,
// then for cells and captions by role; each cell is worked out from the draw at its row on request
// and nothing is cached. The static helpers turn a column or a stored value into what is shown,
// and setDraws swaps the whole vector inside a model reset.
AwardListModel::AwardListModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

int AwardListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : drawCount();
}

int AwardListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString AwardListModel::drawLabel(int no)
{
    return QStringLiteral("第 %1 期").arg(no);
}

std::array<int, kDrawSize> AwardListModel::numbersOf(const Award& a)
{
    const auto n = a.numbersWithSpecial();
    std::array<int, kDrawSize> out {};
    std::copy(n.begin(), n.end(), out.begin());
    return out;
}

PrizeClass AwardListModel::dividendClassOf(int column)
{
    if (column < FirstDividendColumn || column > LastDividendColumn)
        return PrizeClass::None;
    // Column 9 gives entry 0 of the class table, column 10 entry 1.
    return kPrizeClasses[static_cast<std::size_t>(column - FirstDividendColumn)];
}

QString AwardListModel::dateText(DateTime date)
{
    if (date == kNoDateTime)
        return {};
    // Local calendar date, as the main window shows the stored draw date.
    return QLocale().toString(QDateTime::fromSecsSinceEpoch(date).date(), QLocale::ShortFormat);
}

QVariant AwardListModel::data(const QModelIndex& index, int role) const
{
    // drawAt does not check its row, so an index past the end must stop here; a valid index is
    // never negative.
    if (!index.isValid() || index.row() >= drawCount() || index.column() >= ColumnCount)
        return {};
    const int column = index.column();
    // Column 0 is the grid's fixed column, painted like the caption row.
    if (role == Qt::BackgroundRole && column == LabelColumn)
        return QGuiApplication::palette().brush(QPalette::Button);
    // Amounts line up on their last digit, as in the check window's boxes.
    if (role == Qt::TextAlignmentRole && column >= FirstDividendColumn)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != ValueRole)
        return {};
    const Award& a = drawAt(index.row()).award;
    const bool display = role == Qt::DisplayRole;
    if (column == LabelColumn)
        return display ? QVariant(drawLabel(a.no)) : QVariant(a.no);
    if (column <= SpecialColumn) {
        // Column 1 reads element 0, and column 7, the special number, element 6.
        const int n = numbersOf(a)[static_cast<std::size_t>(column - FirstNumberColumn)];
        return display ? QVariant(QString::number(n)) : QVariant(n);
    }
    if (column == DateColumn) {
        if (display)
            return dateText(a.drawDate);
        return a.drawDate == kNoDateTime ? QVariant()
                                         : QVariant(QDateTime::fromSecsSinceEpoch(a.drawDate).date());
    }
    // Only dividend columns get this far, so the class is never None and the field lookup has a
    // real class to work with.
    const Dividend& d = a.*awardDividendField(dividendClassOf(column));
    if (display)
        return dividendText(d);
    // Whole cents, so 319,882.5 comes back as 31988250 and compares as a number, unlike the
    // grouped text.
    return d ? QVariant::fromValue<qint64>(d->count()) : QVariant();
}

QVariant AwardListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == LabelColumn)
        return QStringLiteral("期數");
    // The number columns start at 1, so the section itself is the ordinal in the caption.
    if (section >= FirstNumberColumn && section <= LastNumberColumn)
        return QStringLiteral("第 %1 個").arg(section);
    if (section == SpecialColumn)
        return QStringLiteral("特別號碼");
    if (section == DateColumn)
        return QStringLiteral("日期");
    if (const PrizeClass c = dividendClassOf(section); c != PrizeClass::None) {
        const std::string_view label = prizeClassLabel(c);
        // A string_view need not end in a null, hence the explicit length.
        return QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size()));
    }
    return QString();
}

void AwardListModel::setDraws(std::vector<StoredAward> draws)
{
    // The reset must enclose the assignment: views drop their indexes and ask for the counts
    // again.
    beginResetModel();
    m_draws = std::move(draws);
    endResetModel();
}

int AwardListModel::rowOfId(RecordId id) const
{
    for (std::size_t i = 0; i < m_draws.size(); ++i) {
        if (m_draws[i].id == id)
            return static_cast<int>(i);
    }
    return -1;
}
