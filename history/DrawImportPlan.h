#pragma once
// What importing a parsed results file would do to the register, worked out
// before anything is written, so the user can be asked once with the whole
// picture.
//
// A line identical to an earlier line of the same file (same draw, see
// sameDraw) is a duplicate: the file names that draw once, and the copies
// are counted apart and skipped. Every other draw of the file is compared
// with the register as it stood before the import:
//  - existing: a stored draw with its number has the same six main numbers
//    (in any order, since the register keeps them as they were picked) and
//    the same special number; it is skipped;
//  - conflict: its number is stored, but only with other numbers; it is
//    reported and not imported, the stored draw stays as it is;
//  - conflict within the file: its number is not stored, but the file gives
//    that number with other numbers on another line. The file contradicts
//    itself, so none of its lines for that number is imported;
//  - new: otherwise.
// A file saved by the register therefore brings back what a register holds
// already, a draw number it holds twice included, but cannot bring two
// different draws of one number into a register that has neither.
#include "AwardTable.h"
#include "DrawFileParser.h"
#include "Records.h"

#include <cstddef>
#include <span>
#include <vector>

struct DrawConflict {
    int line = 0;
    Award fromFile;
    // The draw it contradicts: the first stored draw with that number when
    // otherLine is 0, else the one on that line of the file.
    Award stored;
    int otherLine = 0;
};

struct DrawImportPlan {
    std::vector<FileDraw> toAdd; // in file order
    int existing = 0;
    int duplicates = 0;                  // copies of an earlier line of the file
    std::vector<DrawConflict> conflicts; // in line order
    std::vector<DrawLineError> errors;
    std::size_t storedBefore = 0; // draws in the register when planned

    // Draws read from the file (errors are lines, counted apart).
    int drawCount() const
    {
        return static_cast<int>(toAdd.size()) + existing + duplicates + static_cast<int>(conflicts.size());
    }
    std::vector<Award> drawsToAdd() const;
    // The draws the register would hold after the import.
    std::size_t storedAfter() const { return storedBefore + toAdd.size(); }
    // The new draws would take the register beyond kMaxRegisterDraws; then
    // none of them is imported.
    bool overRegisterLimit() const { return !registerHasRoomFor(storedBefore, toAdd.size()); }
};

// Same draw: same number, the same six main numbers as a set, the same special.
bool sameDraw(const Award& a, const Award& b);

DrawImportPlan planDrawImport(const DrawFile& file, std::span<const Award> stored);
