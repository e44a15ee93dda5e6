// SPDX-License-Identifier: GPL-3.0-or-later
#include "DrawNoBox.h"

#include "TYesNoForm.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace {

// Selecting the whole text lets the next key typed replace the refused number, while the text
// itself stays for the user to see.
void pointAt(QLineEdit& box)
{
    box.setFocus();
    box.selectAll();
}

} // namespace

void keepToDigits(QLineEdit& box)
{
    // Ten digits hold every 32-bit draw number; a larger one typed there
    // is still named by readDrawNoBox rather than cut short.
    static const QRegularExpression digits(QStringLiteral("[0-9]{0,10}"));
    // The box is the validator's parent and deletes it; setValidator() itself takes no ownership.
    // The static pattern is built once and shared by all boxes.
    box.setValidator(new QRegularExpressionValidator(digits, &box));
}

QString drawNoFaultText(DrawNoFault fault)
{
    switch (fault) {
    case DrawNoFault::Missing:
        return QStringLiteral("請輸入期數.");
    case DrawNoFault::NotWhole:
        return QStringLiteral("期數必須是數值.");
    // Falls to the text after the switch, which names both ends of the allowed range.
    case DrawNoFault::OutOfRange:
        break;
    }
    return QStringLiteral("期數必須在 %1 至 %2 之間.").arg(kFirstDrawNo).arg(kLastDrawNo);
}

QString notYearNumberedText(std::int32_t no, std::int32_t newest, DrawNoUse use)
{
    return QStringLiteral("第 %1 期不是年份期數; 最新一期是第 %2 期. %3")
        .arg(no)
        .arg(newest)
        .arg(use == DrawNoUse::Check ? QStringLiteral("仍然核對嗎?") : QStringLiteral("仍然存入嗎?"));
}

// Run this before confirmYearNumbering(), which needs the number read here.
std::optional<std::int32_t> readDrawNoBox(QLineEdit& box, QWidget* owner)
{
    const DrawNoReading reading = readDrawNo(box.text());
    if (reading.fault) {
        // The notice comes first and the focus after it, so the box is ready for typing once the
        // notice has been dealt with.
        InfoBox(drawNoFaultText(*reading.fault), owner);
        pointAt(box);
        return std::nullopt;
    }
    return reading.no;
}

bool confirmYearNumbering(QLineEdit& box, QWidget* owner, std::int32_t no,
                          std::optional<std::int32_t> newestYearNo, DrawNoUse use)
{
    // The result is the newest draw number to name in the question; an empty one means there is no
    // doubt, and nothing is asked.
    const std::optional<std::int32_t> newest = yearNumberingDoubt(no, newestYearNo);
    if (!newest)
        return true;
    if (YesNoBox(notYearNumberedText(no, *newest, use), owner))
        return true;
    pointAt(box);
    return false;
}
