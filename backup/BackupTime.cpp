// SPDX-License-Identifier: GPL-3.0-or-later
#include "BackupTime.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>

namespace {

// Does date arithmetic on local calendar fields: a value is split here, its time fields are
// changed, and mktime joins them again. Working on fields rather than adding seconds keeps the
// result right on days that are not 24 hours long.
std::tm localParts(DateTime value)
{
    const std::time_t t = static_cast<std::time_t>(value);
    std::tm parts {};
    localtime_r(&t, &parts);
    return parts;
}

std::optional<long> wholeNumber(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    // Comparing the end refuses "7x", where strtol stops early; " 7" needs its own test because
    // strtol skips leading spaces.
    if (errno != 0 || end != text.c_str() + text.size() || text.front() == ' ')
        return std::nullopt;
    return value;
}

} // namespace

std::string TimeOfDayText(DateTime value)
{
    if (value < 0)
        return "00:00";
    const std::tm parts = localParts(value);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", parts.tm_hour, parts.tm_min);
    return text;
}

bool ApplyTimeOfDay(DateTime& value, const std::string& text, DateTime now)
{
    // Four characters are enough: "12:5" reads as minute 5.
    if (text.size() < 4 || text[2] != ':')
        return false;
    const auto hour = wholeNumber(text.substr(0, 2));
    const auto minute = wholeNumber(text.substr(3, 2));
    if (!hour || !minute)
        return false;
    // Done only after the text has passed, so a refused text leaves an unset value unset.
    if (value == kNoDateTime)
        value = now;
    std::tm parts = localParts(value);
    parts.tm_hour = static_cast<int>(*hour);
    parts.tm_min = static_cast<int>(*minute);
    parts.tm_sec = *minute == 59 ? 59 : 0;
    // The flag from the old time may be wrong at the new hour, so mktime works it out again.
    parts.tm_isdst = -1;
    value = static_cast<DateTime>(std::mktime(&parts));
    return true;
}

DateTime TodayMidnight(DateTime now)
{
    std::tm parts = localParts(now);
    parts.tm_hour = 0;
    parts.tm_min = 0;
    parts.tm_sec = 0;
    parts.tm_isdst = -1;
    return static_cast<DateTime>(std::mktime(&parts));
}

DateTime currentDateTime()
{
    return static_cast<DateTime>(std::time(nullptr));
}
