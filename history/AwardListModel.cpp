#include "AwardListModel.h"

#include <QBrush>
#include <QGuiApplication>
#include <QPalette>

AwardListModel::AwardListModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

int AwardListModel::rowCount(const QModelIndex& parent) const
{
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

std::array<int, 7> AwardListModel::numbersOf(const Award& a)
{
    return {a.m1, a.m2, a.m3, a.m4, a.m5, a.m6, a.special};
}

QVariant AwardListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= drawCount() || index.column() >= ColumnCount)
        return {};
    // Column 0 is the grid's fixed column, painted like the caption row.
    if (role == Qt::BackgroundRole && index.column() == LabelColumn)
        return QGuiApplication::palette().brush(QPalette::Button);
    if (role != Qt::DisplayRole)
        return {};
    const Award& a = drawAt(index.row()).award;
    if (index.column() == LabelColumn)
        return drawLabel(a.no);
    return QString::number(numbersOf(a)[static_cast<std::size_t>(index.column() - FirstNumberColumn)]);
}

QVariant AwardListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == LabelColumn)
        return QStringLiteral("期數");
    if (section >= FirstNumberColumn && section <= LastNumberColumn)
        return QStringLiteral("第 %1 個").arg(section);
    if (section == SpecialColumn)
        return QStringLiteral("特別號碼");
    return QString();
}

void AwardListModel::setDraws(std::vector<StoredAward> draws)
{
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
