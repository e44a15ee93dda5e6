// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The line under a window's dividend boxes that says why a box holds no
// dividend as soon as the user leaves it, before Enter or closing stops on
// it: the reason of the first such box in class order, in the words of the
// notice. Hidden while every box reads.
#include "DrawCheck.h"

#include <QLabel>
#include <QString>

#include <array>
#include <cstddef>

class DividendReasonLine : public QLabel {
public:
    explicit DividendReasonLine(QWidget* parent);

    // The reason box `slot` (its class's place in class order) is refused,
    // or empty when it reads.
    void setReason(std::size_t slot, const QString& reason);
    void clearReasons();

private:
    void showFirst();

    std::array<QString, kPrizeClassCount> m_reasons;
};
