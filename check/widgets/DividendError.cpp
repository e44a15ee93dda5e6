// SPDX-License-Identifier: GPL-3.0-or-later
#include "DividendError.h"

#include "AmountFormat.h"
#include "IntegerText.h"

#include <QLineEdit>

#include <limits>

namespace {

// Chooses between two faults, too large or not a whole number, from the typed text alone; the
// exception from the conversion is not consulted.
QString messageFor(PrizeClass c, const QString& typed, DividendError::When when)
{
    const std::string_view label = prizeClassLabel(c);
    // The length is passed because a string_view need not end in a null character.
    const QString name = QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size()));
    // Digits and commas that make no amount are too many digits: saying "not
    // a whole number" of them would send the user looking for a wrong sign.
    QString typedDigits = typed;
    typedDigits.remove(QLatin1Char(','));
    // "3,000,000,000" is named as too large, with the limit 2,147,483,647. A lone "," leaves no
    // digits once the commas are gone, so it is called not a whole number.
    QString text = isAmountInput(typed) && !typedDigits.isEmpty()
        ? QStringLiteral("%1的每注派彩「%2」太大, 上限為 %3.")
              .arg(name, typed, FormatWholeAmount(std::numeric_limits<std::int32_t>::max()))
        : QStringLiteral("%1的每注派彩「%2」不是整數.").arg(name, typed);
    if (when == DividendError::When::Closing)
        text += QStringLiteral("\n七項每注派彩都沒有儲存.");
    return text;
}

} // namespace

QString negativeDividendText(PrizeClass c, const QString& typed)
{
    const std::string_view label = prizeClassLabel(c);
    // Both values go into one arg() call, which fills the places in a single pass: a typed "%1" is
    // shown as typed and not replaced in turn. The other messages here rely on the same.
    return QStringLiteral("%1的每注派彩「%2」不能是負數.")
        .arg(QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size())), typed);
}

QString registerDividendProblemText(PrizeClass c, const QString& typed, DividendProblem problem)
{
    const std::string_view label = prizeClassLabel(c);
    const QString name = QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size()));
    switch (problem) {
    case DividendProblem::Negative:
        return negativeDividendText(c, typed);
    case DividendProblem::TooLarge:
        // The limit is counted in cents here, unlike the 32-bit whole amount that messageFor()
        // names.
        return QStringLiteral("%1的每注派彩「%2」太大, 上限為 %3.")
            .arg(name, typed, FormatCents(kMaxDividend.count()));
    case DividendProblem::TooManyDecimals:
        return QStringLiteral("%1的每注派彩「%2」的小數多於兩位.").arg(name, typed);
    case DividendProblem::FullWidth:
        return QStringLiteral("%1的每注派彩「%2」含全形字, 請以半形數字輸入.").arg(name, typed);
    // Leaves the switch for the general wording below, which also serves a value outside the enum.
    case DividendProblem::NotAnAmount:
        break;
    }
    return QStringLiteral("%1的每注派彩「%2」不是金額.").arg(name, typed);
}

// The message is stored as UTF-8, so what() has to be read back as UTF-8 to show the Chinese text.
DividendError::DividendError(PrizeClass c, const QString& typed, When when)
    : std::runtime_error(messageFor(c, typed, when).toStdString())
    , m_class(c)
    , m_typed(typed)
{
}

std::int32_t readDividend(PrizeClass c, const QLineEdit& box, DividendError::When when)
{
    try {
        return ParseAmount(box.text());
    } catch (const InvalidIntegerError&) {
        throw DividendError(c, box.text(), when);
    }
}
