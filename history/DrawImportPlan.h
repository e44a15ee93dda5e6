#pragma once
// What importing a parsed results file would do to the register, worked out
// before anything is written, so the user can be asked once with the whole
// picture.
//
// Each draw of the file is compared with the register as it stood before
// the import, never with the other lines of the same file: a file saved by
// the register brings back exactly the rows it lists, a draw number the
// register holds twice included.
//  - new: no stored draw carries its number;
//  - existing: a stored draw with its number has the same six main numbers
//    (in any order, since the register keeps them as they were picked) and
//    the same special number; it is skipped;
//  - conflict: its number is stored, but only with other numbers; it is
//    reported and not imported, the stored draw stays as it is.
#include "DrawFileParser.h"
#include "Records.h"

#include <span>
#include <vector>

struct DrawConflict {
    int line = 0;
    Award fromFile;
    Award stored; // the first stored draw with that number
};

struct DrawImportPlan {
    std::vector<FileDraw> toAdd; // in file order
    int existing = 0;
    std::vector<DrawConflict> conflicts;
    std::vector<DrawLineError> errors;

    // Draws read from the file (errors are lines, counted apart).
    int drawCount() const { return static_cast<int>(toAdd.size()) + existing + static_cast<int>(conflicts.size()); }
    std::vector<Award> drawsToAdd() const;
};

// Same draw: same number, the same six main numbers as a set, the same special.
bool sameDraw(const Award& a, const Award& b);

DrawImportPlan planDrawImport(const DrawFile& file, std::span<const Award> stored);
