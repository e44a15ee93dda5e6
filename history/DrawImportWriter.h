#pragma once
// Writes the draws of an import into the Award table: all of them or none.
//
// One write transaction holds the whole batch; it is committed only after
// the last draw is in. Anything that stops the batch (a failure, or the
// user abandoning it through `progress`) rolls it back, so the register is
// never left holding part of a file. Changes pending from before the call
// are committed first: the rollback may only ever drop the import's own rows.
#include "Records.h"
#include "orvelDatabase.h"

#include <cstddef>
#include <functional>
#include <span>

inline constexpr std::size_t kImportBatch = 500;

// progress(done) after each batch of kImportBatch draws; false abandons.
// Returns true when every draw was written and committed, false when
// abandoned; rethrows a failure after rolling back.
bool writeImportedDraws(orvelDatabase& db, std::span<const Award> draws,
                        const std::function<bool(std::size_t)>& progress = {});
