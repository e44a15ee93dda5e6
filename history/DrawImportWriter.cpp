#include "DrawImportWriter.h"

#include "AwardTable.h"

#include <algorithm>

bool writeImportedDraws(orvelDatabase& db, std::span<const Award> draws,
                        const std::function<bool(std::size_t)>& progress)
{
    db.commit();
    AwardTable table(db);
    try {
        for (std::size_t done = 0; done < draws.size();) {
            const std::size_t n = std::min(kImportBatch, draws.size() - done);
            table.append(draws.subspan(done, n));
            done += n;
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
