// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes the draws of an import into the Award table: all of them or none.
//
// One write transaction holds the whole batch, the new draws and the stored
// draws whose date or dividends the import fills in; it is committed only
// after the last one is in. Anything that stops the batch (a failure, or the
// user abandoning it through `progress`) rolls it back, so the register is
// never left holding part of a file. Changes pending from before the call
// are committed first: the rollback may only ever drop the import's own rows.
#include "AwardTable.h"
#include "Records.h"
#include "orvelDatabase.h"

#include <cstddef>
#include <functional>
#include <span>

inline constexpr std::size_t kImportBatch = 500;

// progress(done) after each batch of kImportBatch draws (new ones first,
// then the updated ones); false abandons. Returns true when every draw was
// written and committed, false when abandoned; rethrows a failure after
// rolling back. An updated draw that is no longer stored is a failure.
bool writeImportedDraws(orvelDatabase& db, std::span<const Award> draws,
                        std::span<const StoredAward> updates = {},
                        const std::function<bool(std::size_t)>& progress = {});
