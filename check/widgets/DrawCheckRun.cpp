// SPDX-License-Identifier: GPL-3.0-or-later
#include "DrawCheckRun.h"

#include "AmountFormat.h"
#include "DividendError.h"
#include "Settings.h"
#include "TResultForm.h"
#include "orvelDatabase.h"

#include <QDateTimeEdit>
#include <QLineEdit>

#include <array>

void runDrawCheck(orvelDatabase& db, QWidget* owner, const Draw& draw, const QDateTime& date,
                  const QString& drawNo, std::size_t listedBets)
{
    TResultForm form(db, owner);

    // The main window stores the record at its start; were it missing all
    // the same, the dividends start at 0 and closing stores the record.
    Config stored = loadConfig(db).value_or(Config {});
    for (const PrizeClassRow& row : kPrizeClassTable)
        form.dividendBox(row.prizeClass)->setText(FormatWholeAmount(stored.*row.configDividend));

    form.resultDateEdit()->setDateTime(date);
    form.noEdit()->setText(drawNo);
    if (!form.checkDraw(draw, listedBets))
        return;
    form.recalculate();
    form.exec();

    // Every class's box is parsed before any is written, so one bad box stores
    // none of them.
    std::array<std::int32_t, kPrizeClassCount> dividends {};
    for (std::size_t i = 0; i < kPrizeClassCount; ++i)
        dividends[i] =
            readDividend(kPrizeClasses[i], *form.dividendBox(kPrizeClasses[i]), DividendError::When::Closing);
    for (std::size_t i = 0; i < kPrizeClassCount; ++i)
        stored.*kPrizeClassTable[i].configDividend = dividends[i];
    try {
        saveConfig(db, stored);
        db.commit();
    } catch (...) {
        db.rollback();
        throw;
    }
}
