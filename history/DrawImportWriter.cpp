// SPDX-License-Identifier: GPL-3.0-or-later
#include "DrawImportWriter.h"

#include "orvelError.h"

#include <algorithm>

// done and i run over one sequence, the new draws first and then the updates. With 700 new draws
// and 10 updates the total is 710: the first batch appends draws 0 to 499, the second appends 500
// to 699 and then writes updates 0 to 9.
bool writeImportedDraws(orvelDatabase& db, std::span<const Award> draws, std::span<const StoredAward> updates,
                        const std::function<bool(std::size_t)>& progress)
{
    db.commit();
    AwardTable table(db);
    try {
        const std::size_t total = draws.size() + updates.size();
        for (std::size_t done = 0; done < total;) {
            const std::size_t n = std::min(kImportBatch, total - done);
            for (std::size_t i = done; i < done + n; ++i) {
                if (i < draws.size()) {
                    // Consecutive new draws go in one call.
                    const std::size_t run = std::min(done + n, draws.size()) - i;
                    table.append(draws.subspan(i, run));
                    // The loop's own ++i adds the last one.
                    i += run - 1;
                } else {
                    const StoredAward& u = updates[i - draws.size()];
                    if (!table.update(u.id, u.award))
                        throw orvelError("the draw to update is no longer stored");
                }
            }
            done += n;
            // Asked after the last batch too, before the commit, so a false there still drops
            // everything.
            if (progress && !progress(done)) {
                db.rollback();
                return false;
            }
        }
        db.commit();
    } catch (...) {
        db.rollback();
        throw;
    }
    return true;
}
