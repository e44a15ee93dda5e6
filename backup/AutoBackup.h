// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The backup settings record and the automatic backups with their rotation.
// The program runs them through AutoBackupRunner (AutoBackupRunner.h), which
// writes the archives a run asks for; everything a run decides is here.
//
// Rules:
//  - `lastBackup` is the slot the next automatic archive takes; every run,
//    daily or at exit, takes it and advances it modulo `totalBackup`, and
//    the advanced counter (and for the daily run the date) is committed
//    before any archive is written, so a failed run still counts.
//  - A run writes the same slot into each ticked location whose folder
//    exists; a ticked but missing folder is skipped without a word and
//    the database folder is used only when neither location is ticked.
//  - The daily run happens when the stored day is not today (a later day
//    included, so a clock set back does not stop backups for good).
#include "Records.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class orvelDatabase;

// When the automatic backups of a set of settings run next, as the window
// tells the user: the daily one at the next start (due today) or only at
// the first start tomorrow (already made today, as on a new database,
// whose record carries today's date), and whether every exit backs up.
struct NextAutoBackup {
    enum class Daily { Off, NextStartToday, FirstStartTomorrow };
    Daily daily = Daily::Off;
    bool atEveryExit = false;
};

// The least and most archives the rotation keeps.
inline constexpr int kLeastBackups = 1;
inline constexpr int kMostBackups = 100;

class AutoBackup {
public:
    using Clock = std::function<DateTime()>;
    // Writes one automatic archive; reports its own failure.
    using WriteArchive = std::function<void(const std::filesystem::path& archive)>;

    AutoBackup(orvelDatabase& db, Clock clock);

    // The first record of the table, or a new one with the defaults
    // (today at 00:00, daily on, exit off, 7 archives or 3 when the database
    // folder ends with "db", no locations); commits.
    BackupRecord loadOrCreate();

    // Whether a start at `now` makes the daily backup: the stored day of
    // the last one (`lastBackupDate`) is not today's.
    static bool dailyDue(DateTime lastBackupDate, DateTime now);
    static NextAutoBackup nextRun(const BackupRecord& settings, DateTime now);

    void runStartup(const WriteArchive& write);
    void runExit(const WriteArchive& write);

    // folder/<name><slot>.mbf
    static std::filesystem::path archiveName(const std::filesystem::path& folder, const std::string& name,
                                             int slot);
    // The archives one run writes for a slot.
    std::vector<std::filesystem::path> runTargets(const BackupRecord& settings, int slot) const;
    // The rotation, decided here and nowhere else: takes the slot the next
    // automatic archive overwrites (`lastBackup`, 0 for a stored value below
    // 0) and advances the counter to the following one, back to 0 after
    // `totalBackup` slots (clamped to kLeastBackups..kMostBackups). Older
    // archives beyond a lowered total are left where they are.
    static int takeSlot(BackupRecord& settings);

    // When the newest automatic archive of the present settings was made:
    // the time stored inside the archives of every slot the rotation keeps,
    // in every place a run writes to; nothing when none is there. The
    // record's date cannot tell: it is set before a run writes anything
    // (and for a new database when no run has happened), and the exit runs
    // do not change it.
    std::optional<DateTime> lastRunTime(const BackupRecord& settings) const;

private:
    void writeRun(const BackupRecord& settings, int slot, const WriteArchive& write);

    orvelDatabase& m_db;
    Clock m_clock;
};
