// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The backup settings' date-time helpers. A date-time is seconds since
// 1970 (kNoDateTime when not set); days, hours and minutes are local time,
// daylight saving left to the C library. `now` is passed in so the rules
// can be checked against any day.
#include "Records.h"

#include <string>

// "hh:mm" of the local time of day; "00:00" for a negative value.
std::string TimeOfDayText(DateTime value);

// Moves `value` to the given time of day on its own local date; an unset
// value first becomes `now`. The text must have ":" as third character and
// whole numbers in characters 1–2 and 4–5, otherwise nothing changes and
// the answer is false. Minute 59 gets second 59, any other minute second 0.
// Hour and minute are not range-checked (mktime carries them over).
bool ApplyTimeOfDay(DateTime& value, const std::string& text, DateTime now);

// The local date of `now` at 00:00:00.
DateTime TodayMidnight(DateTime now);

// The clock the program runs on.
DateTime currentDateTime();
