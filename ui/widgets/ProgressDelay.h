// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How long a long step runs before its progress dialog shows: a step that
// ends sooner never flashes one up, and a longer one never leaves the user
// without word for more than half a second.
inline constexpr int kProgressDelayMs = 500;
