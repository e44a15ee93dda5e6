// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The roles through which a checking grid's model hands its hit markers and
// winning flag to the painting: a shown number's cell answers HitMarkerRole
// with its HitMarker (as int), the hit count's cell answers WinningRole with
// a bool. The same values also stand, as "0"/"1"/"2" texts, in the grid's
// hidden columns that saving and printing read.
#include <Qt>

enum CheckRole : int {
    HitMarkerRole = Qt::UserRole + 1,
    WinningRole,
};
