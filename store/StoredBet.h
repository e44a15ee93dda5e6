// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A bet as the list holds it: the row's id (the rowid, so it keeps the
// insertion order) beside its six numbers.
#include "Records.h"

#include <cstdint>

using RecordId = std::int64_t;

struct StoredBet {
    RecordId id = 0;
    MarkRecord bet;
};
