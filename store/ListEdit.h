// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What an editor that mirrors a table in a list model answers when asked
// to change rows of the list (BetListEditor, RegisterEditor).
//
// A list out of step with its table is an answer, not a failure: another
// hand (a second copy of the program, an old version, a file put back) may
// have changed the table since the list was filled, and the user only has
// to look again. So the editor removes or writes nothing, reloads the list
// and says ListOutOfStep; the window chooses the words. Rows that are not
// all in the list get the same answer, as Qt's models answer false to them.
// A database that fails still throws orvelError with its kind.
enum class ListEdit {
    Done,
    ListOutOfStep,
};
