// SPDX-License-Identifier: GPL-3.0-or-later
#include "BackTestModel.h"

#include "AmountFormat.h"

#include <QDateTime>
#include <QLocale>

namespace {

QString amountText(CentsSum v)
{
    return FormatCents(v);
}

} // namespace

BackTestModel::BackTestModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

QString BackTestModel::unknownText()
{
    // Used by data() for both the winnings and the net cell, so the two always read alike when a
    // draw could not be priced.
    return QStringLiteral("未知");
}

QString BackTestModel::summaryText(const BackTestLedger& l)
{
    // The five texts go into one arg() call, which replaces all places in a single pass, so
    // nothing inserted is searched again for a place number.
    QString text = QStringLiteral("共 %1 期, 每期 %2 注. 投注: %3  派彩: %4  淨額: %5")
                       .arg(CountText(l.drawCount), CountText(l.betCount), amountText(l.stake),
                            amountText(l.winnings), amountText(l.net));
    // Added after the places above are filled, so its %1 is its own. With no unknown draws the
    // line ends at the net.
    if (l.unknownCount > 0)
        text += QStringLiteral("  (%1 期派彩未知, 未計入)").arg(CountText(l.unknownCount));
    return text;
}

int BackTestModel::rowCount(const QModelIndex& parent) const
{
    // A table has no children: a valid parent must give 0 rows.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int BackTestModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant BackTestModel::data(const QModelIndex& index, int role) const
{
    // Only the row is checked here; a column outside the enum falls through to the empty default
    // further down.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Row& r = m_rows[static_cast<std::size_t>(index.row())];
    const int column = index.column();
    if (role == Qt::TextAlignmentRole)
        return column == NoColumn || column == DateColumn
            ? QVariant()
            : QVariant(static_cast<int>(Qt::AlignRight | Qt::AlignVCenter));
    // An empty optional stands for unknown. Winnings and net can be empty; the running net is a
    // plain sum, so its column always shows an amount.
    const auto money = [&]() -> std::optional<CentsSum> {
        switch (column) {
        case WinningsColumn:
            return r.winnings;
        case NetColumn:
            return r.money.net;
        case RunningColumn:
            return r.money.running;
        default:
            return std::nullopt;
        }
    };
    if (role != Qt::DisplayRole)
        return {};
    switch (column) {
    case NoColumn:
        return QString::number(r.no);
    case DateColumn:
        // A draw without a date gets an empty cell. Otherwise the seconds are turned into local
        // time before the day is taken, so the time zone of the machine decides which day shows.
        return r.date == kNoDateTime
            ? QString()
            : QLocale().toString(QDateTime::fromSecsSinceEpoch(r.date).date(), QLocale::ShortFormat);
    case WinningsColumn:
    case NetColumn:
    case RunningColumn: {
        const auto m = money();
        return m ? amountText(*m) : unknownText();
    }
    default:
        // The class columns start at 2, so column 2 reads counts[0] and column 3 counts[1];
        // headerData() makes the same subtraction, which keeps caption and count together.
        if (column >= FirstClassColumn && column <= LastClassColumn)
            return QString::number(r.counts[static_cast<std::size_t>(column - FirstClassColumn)]);
        return {};
    }
}

QVariant BackTestModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case NoColumn:
        return QStringLiteral("期數");
    case DateColumn:
        return QStringLiteral("日期");
    case WinningsColumn:
        return QStringLiteral("派彩");
    case NetColumn:
        return QStringLiteral("淨額");
    case RunningColumn:
        return QStringLiteral("累計");
    default:
        if (section >= FirstClassColumn && section <= LastClassColumn) {
            const PrizeClass c = kPrizeClasses[static_cast<std::size_t>(section - FirstClassColumn)];
            const std::string_view label = prizeClassLabel(c);
            // A string_view need not end in a zero byte, so the length is passed along.
            return QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size()));
        }
        return {};
    }
}

void BackTestModel::setResult(std::span<const Award> draws, const BackTestResult& result,
                              const BackTestLedger& ledger)
{
    beginResetModel();
    m_rows.clear();
    m_rows.reserve(result.draws.size());
    // Position k must mean the same draw in all three lists. The loop ends at the shortest of
    // them, so no index runs past an end.
    for (std::size_t k = 0; k < result.draws.size() && k < draws.size() && k < ledger.rows.size(); ++k)
        m_rows.push_back({ draws[k].no, draws[k].drawDate, result.draws[k].counts, result.draws[k].winnings,
                           ledger.rows[k] });
    endResetModel();
}

void BackTestModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}
