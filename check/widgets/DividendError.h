// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A dividend box of the result window that holds no whole number, said the
// way the user reads it: which class's "每注派彩" and the text as typed.
// The recalculation and the reading at close both stop on it, and its
// message is what the error box shows; the text without its commas, as
// the conversion saw it, stays in the InvalidIntegerError it came from.
#include "AwardDividends.h"
#include "DrawCheck.h"

#include <QString>

#include <cstdint>
#include <stdexcept>

class QLineEdit;

class DividendError : public std::runtime_error {
public:
    // Closing: the window was being read back, so nothing was stored.
    enum class When { Recalculating, Closing };
    DividendError(PrizeClass c, const QString& typed, When when);
    PrizeClass prizeClass() const { return m_class; }
    const QString& typed() const { return m_typed; }

private:
    PrizeClass m_class;
    QString m_typed;
};

// A dividend below 0, said like the error above.
QString negativeDividendText(PrizeClass c, const QString& typed);

// Why a past draw's dividend box is refused (the register keeps cents, so a
// fraction of up to two decimals is no fault there), said like the above.
QString registerDividendProblemText(PrizeClass c, const QString& typed, DividendProblem problem);

// The box's text through ParseAmount; DividendError when it is no whole
// number.
std::int32_t readDividend(PrizeClass c, const QLineEdit& box, DividendError::When when);
