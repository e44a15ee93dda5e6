// SPDX-License-Identifier: GPL-3.0-or-later
#include "DividendReasonLine.h"

#include "FormWidgets.h"

#include <algorithm>

// Keeps one reason per prize class and shows only the first that is not empty. Both setters end in
// showFirst(), so the text and visibility follow the stored reasons.
DividendReasonLine::DividendReasonLine(QWidget* parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("dividendNote"));
    setUpReasonLine(*this);
}

void DividendReasonLine::setReason(std::size_t slot, const QString& reason)
{
    // at() throws on a slot past the last class before anything changes.
    m_reasons.at(slot) = reason;
    showFirst();
}

void DividendReasonLine::clearReasons()
{
    m_reasons.fill(QString());
    showFirst();
}

void DividendReasonLine::showFirst()
{
    // With reasons in slots 1 and 4 the line shows slot 1's; once that is emptied, slot 4's
    // appears.
    const auto first = std::find_if(m_reasons.begin(), m_reasons.end(),
                                    [](const QString& reason) { return !reason.isEmpty(); });
    if (first == m_reasons.end()) {
        clear();
        hide();
        return;
    }
    setText(*first);
    show();
}
