#include "DrawCheckRun.h"

#include "AmountFormat.h"
#include "DividendError.h"
#include "TResultForm.h"
#include "orvelCursor.h"
#include "orvelDatabase.h"

#include <QDateTimeEdit>
#include <QLineEdit>

#include <array>

namespace {

std::int32_t Config::*dividendField(PrizeClass c)
{
    switch (c) {
    case PrizeClass::Six: return &Config::g6;
    case PrizeClass::FiveSpecial: return &Config::g55;
    case PrizeClass::Five: return &Config::g5;
    case PrizeClass::FourSpecial: return &Config::g45;
    case PrizeClass::Four: return &Config::g4;
    case PrizeClass::ThreeSpecial: return &Config::g35;
    case PrizeClass::Three: return &Config::g3;
    case PrizeClass::None: break;
    }
    return nullptr;
}

} // namespace

void runDrawCheck(orvelDatabase& db, QWidget* owner, const Draw& draw, const QDateTime& date, const QString& drawNo)
{
    TResultForm form(db, owner);

    orvelCursor<Config> config(db, CursorType::forUpdate);
    config.select();
    Config& stored = config.get();
    for (PrizeClass c : kPrizeClasses)
        form.dividendBox(c)->setText(FormatAmount(stored.*dividendField(c)));

    form.resultDateEdit()->setDateTime(date);
    form.noEdit()->setText(drawNo);
    form.checkDraw(draw);
    form.recalculate();
    form.exec();

    // All seven are parsed before any is written, so one bad box stores
    // none of them.
    std::array<std::int32_t, kPrizeClassCount> dividends{};
    for (std::size_t i = 0; i < kPrizeClassCount; ++i)
        dividends[i] =
            readDividend(kPrizeClasses[i], *form.dividendBox(kPrizeClasses[i]), DividendError::When::Closing);
    for (std::size_t i = 0; i < kPrizeClassCount; ++i)
        stored.*dividendField(kPrizeClasses[i]) = dividends[i];
    try {
        config.update();
        db.commit();
    } catch (...) {
        db.rollback();
        throw;
    }
}
