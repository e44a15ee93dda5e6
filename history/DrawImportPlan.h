// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What importing a parsed results file would do to the register, worked out
// before anything is written, so the user can be asked once with the whole
// picture.
//
// The file's lines are first compared with each other, by the rules below
// for a draw of the register: a line that gives a draw of an earlier line
// (the same number and numbers; or, its number not given before, the same
// date and numbers, or the same numbers and number within the year) is a
// duplicate: the file names that draw once, the copies are counted apart,
// and what a copy adds (a date, dividends) completes the draw. A copy that
// gives another date or dividend than the earlier line is a conflict (the
// earlier line stands, and the question says so), and so is a line of a
// day that an earlier line of the file took with other numbers. Every
// other draw of the file is compared with the register as it stood before
// the import:
//  - existing: a stored draw with its number has the same six main numbers
//    (in any order, since the register keeps them as they were picked) and
//    the same special number; it is skipped;
//  - conflict: its number is stored, but only with other numbers; it is
//    reported and not imported, the stored draw stays as it is;
//  - a register typed with plain numbers (1, 2, 3, ... each year) holds
//    the draws of a file numbered by year (24001, 24002, ...) under other
//    numbers. A file draw whose number is not stored is the stored draw
//      - of the same date (both known), when the seven numbers agree:
//        existing. When they differ, two draws claim one day: a conflict
//        (one draw a day is the rule, so one of the two is wrong, and the
//        user decides which, rather than the import storing both);
//      - of the same seven numbers and the same number within the year
//        (stored 3 for the file's 24003), unless both dates are known and
//        differ: existing.
//    The stored draw keeps its number: the user chose it;
//  - conflict within the file: its number is not stored, but the file gives
//    that number with other numbers on another line. The file contradicts
//    itself, so none of its lines for that number is imported;
//  - new: otherwise.
// An existing draw that the register holds without a date, or without some
// dividends, that the file gives is an update: those (and only those) are
// filled in; a date or dividend the register knows is never replaced.
// A file saved by the register therefore brings back what a register holds
// already, a draw number it holds twice included, but cannot bring two
// different draws of one number into a register that has neither.
#include "AwardTable.h"
#include "DrawCheck.h"
#include "DrawFileParser.h"
#include "Records.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// What two draws of one number disagree on.
enum class DrawConflictField : std::uint8_t { Numbers, Date, Dividend };

struct DrawConflict {
    int line = 0;
    Award fromFile;
    // The draw it contradicts: the first stored draw with that number (or
    // of that date when sameDate) when otherLine is 0, else the one on that
    // line of the file.
    Award stored;
    int otherLine = 0;
    bool sameDate = false;
    DrawConflictField field = DrawConflictField::Numbers;
    std::size_t dividendClass = 0; // Dividend: the class, in class order
};

// Why dividends stay unknown in what the import writes, counted per class
// of each draw written.
struct UnknownDividends {
    int nobodyWon = 0; // 0 or a dash in the file
    int blank = 0; // an empty cell: the file does not say
    int notWhole = 0; // more than two decimals, words, a sign, out of range
    int total() const { return nobodyWon + blank + notWhole; }
};

struct DrawImportPlan {
    std::vector<FileDraw> toAdd; // in file order
    // Stored draws with their date or dividends filled in from the file,
    // each stored draw once, as they will be written.
    std::vector<StoredAward> toUpdate;
    int updated = 0; // file draws that filled in something
    int existing = 0; // file draws already stored as they are (skipped)
    int duplicates = 0; // copies of an earlier line of the file
    std::vector<DrawConflict> conflicts; // in line order
    std::vector<DrawLineError> errors; // the first ones, see DrawFile
    std::size_t errorsLeftOut = 0;
    UnknownDividends unknownDividends;
    std::size_t storedBefore = 0; // draws in the register when planned

    // Draws read from the file (errors are lines, counted apart).
    int drawCount() const
    {
        return static_cast<int>(toAdd.size()) + updated + existing + duplicates
            + static_cast<int>(conflicts.size());
    }
    std::size_t errorCount() const { return errors.size() + errorsLeftOut; }
    std::vector<Award> drawsToAdd() const;
    // Whether importing would write anything.
    bool writesSomething() const { return !toAdd.empty() || !toUpdate.empty(); }
    // The draws the register would hold after the import.
    std::size_t storedAfter() const { return storedBefore + toAdd.size(); }
    // The new draws would take the register beyond kMaxRegisterDraws; then
    // none of them is imported.
    bool overRegisterLimit() const { return !registerHasRoomFor(storedBefore, toAdd.size()); }
};

// Same draw: same number, the same six main numbers as a set, the same special.
bool sameDraw(const Award& a, const Award& b);

// `stored` in the register's order (AwardTable::loadByNo).
DrawImportPlan planDrawImport(const DrawFile& file, std::span<const StoredAward> stored);
