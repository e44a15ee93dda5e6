// SPDX-License-Identifier: GPL-3.0-or-later
#include "AutoBackup.h"

#include "ArchiveReader.h"
#include "BackupTime.h"
#include "Settings.h"
#include "orvelDatabase.h"

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Decides when an automatic backup runs, which slot it takes and which paths it writes; the
// writing itself is left to the callback passed in. Startup and exit runs follow one path: load
// the record, take a slot, save and commit, then hand each target path to the callback. The search
// for the newest archive builds its paths with the same target function, so it looks where a run
// would write now.
std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    // A character other than a blank exists by now, so the second search cannot fail. For "
    // /mnt/a " first is 2 and last is 7, giving six characters.
    return text.substr(first, last - first + 1);
}

// The error_code overload makes a failing lookup count as a missing folder instead of throwing out
// of a run.
bool folderExists(const std::string& folder)
{
    std::error_code ec;
    return !folder.empty() && fs::is_directory(folder, ec);
}

} // namespace

AutoBackup::AutoBackup(orvelDatabase& db, Clock clock)
    : m_db(db)
    , m_clock(std::move(clock))
{
}

BackupRecord AutoBackup::loadOrCreate()
{
    std::optional<BackupRecord> settings = loadBackupSettings(m_db);
    if (!settings) {
        settings.emplace();
        settings->lastBackupDate = TodayMidnight(m_clock());
        settings->everytime = false;
        settings->everyday = true;
        settings->lastBackup = 0;
        const std::string& folder = m_db.databaseFolder();
        // The size test comes first because compare throws when its start lies past the end. The
        // match is exact, so "data/db" gives 3 archives but "data/db/" gives 7.
        const bool endsWithDb = folder.size() >= 2 && folder.compare(folder.size() - 2, 2, "db") == 0;
        settings->totalBackup = endsWithDb ? 3 : 7;
        saveBackupSettings(m_db, *settings);
    }
    m_db.commit();
    return *settings;
}

int AutoBackup::takeSlot(BackupRecord& settings)
{
    // A record edited outside the program could hold 0; the rotation then
    // keeps a single archive rather than dividing by zero.
    const int total = std::clamp<int>(settings.totalBackup, kLeastBackups, kMostBackups);
    const int slot = std::max<int>(0, settings.lastBackup);
    // With a total of 7, slot 6 is followed by 0. If the total was lowered to 3 while 6 was
    // stored, this run still takes 6 and the next one takes 7 % 3 = 1. The result is at most 99,
    // so it fits the narrow field.
    settings.lastBackup = static_cast<std::int8_t>((slot + 1) % total);
    return slot;
}

fs::path AutoBackup::archiveName(const fs::path& folder, const std::string& name, int slot)
{
    return folder / (name + std::to_string(slot) + ".mbf");
}

// Can return an empty list when the ticked folders are missing; the run has then used up its slot
// without writing.
std::vector<fs::path> AutoBackup::runTargets(const BackupRecord& settings, int slot) const
{
    std::vector<fs::path> targets;
    for (const auto& [ticked, text] : { std::pair { settings.backupPath, settings.path },
                                        std::pair { settings.backupPath2, settings.path2 } }) {
        const std::string folder = trimmed(text);
        if (ticked && folderExists(folder))
            targets.push_back(archiveName(folder, m_db.databaseName(), slot));
    }
    if (!settings.backupPath && !settings.backupPath2)
        targets.push_back(archiveName(m_db.databaseFolder(), m_db.databaseName(), slot));
    return targets;
}

bool AutoBackup::dailyDue(DateTime lastBackupDate, DateTime now)
{
    // The start of the stored day; any other day than today, a later one
    // included, lets the backup run.
    DateTime day = lastBackupDate;
    // An unset date becomes now in this call, so it counts as today and no daily backup is due.
    ApplyTimeOfDay(day, "00:00", now);
    return day != TodayMidnight(now);
}

NextAutoBackup AutoBackup::nextRun(const BackupRecord& settings, DateTime now)
{
    NextAutoBackup next;
    next.atEveryExit = settings.everytime;
    if (settings.everyday)
        next.daily = dailyDue(settings.lastBackupDate, now) ? NextAutoBackup::Daily::NextStartToday
                                                            : NextAutoBackup::Daily::FirstStartTomorrow;
    return next;
}

void AutoBackup::runStartup(const WriteArchive& write)
{
    std::optional<BackupRecord> settings = loadBackupSettings(m_db);
    if (settings && settings->everyday) {
        // Read before the date is replaced, so the stored hour and minute move on to today:
        // yesterday 18:30 becomes today 18:30.
        const std::string timeOfDay = TimeOfDayText(settings->lastBackupDate);
        const DateTime now = m_clock();
        if (dailyDue(settings->lastBackupDate, now)) {
            // The slot is kept apart because the record now names the following one.
            const int slot = takeSlot(*settings);
            DateTime stamp = TodayMidnight(now);
            ApplyTimeOfDay(stamp, timeOfDay, now);
            settings->lastBackupDate = stamp;
            saveBackupSettings(m_db, *settings);
            m_db.commit();
            writeRun(*settings, slot, write);
        }
    }
    m_db.commit();
}

void AutoBackup::runExit(const WriteArchive& write)
{
    std::optional<BackupRecord> settings = loadBackupSettings(m_db);
    if (settings && settings->everytime) {
        const int slot = takeSlot(*settings);
        saveBackupSettings(m_db, *settings);
        m_db.commit();
        writeRun(*settings, slot, write);
    }
    m_db.commit();
}

void AutoBackup::writeRun(const BackupRecord& settings, int slot, const WriteArchive& write)
{
    // The callback returns nothing, so a failed first location does not keep the second from being
    // tried, unless the callback throws.
    for (const fs::path& archive : runTargets(settings, slot))
        write(archive);
}

std::optional<DateTime> AutoBackup::lastRunTime(const BackupRecord& settings) const
{
    const int total = std::clamp<int>(settings.totalBackup, kLeastBackups, kMostBackups);
    // Has to match the entry name backupDatabase gives the file inside the archive.
    const std::string entry = m_db.databaseName() + ".mem";
    std::optional<DateTime> newest;
    for (int slot = 0; slot < total; ++slot) {
        for (const fs::path& archive : runTargets(settings, slot)) {
            std::error_code ec;
            if (!fs::is_regular_file(archive, ec))
                continue;
            // The stored times are compared because slot numbers wrap round: slot 0 may be newer
            // than slot 6.
            if (const auto made = ArchiveReader::entryTime(archive, entry);
                made && (!newest || *made > *newest))
                newest = static_cast<DateTime>(*made);
        }
    }
    return newest;
}
