// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The automatic backups as the program runs them at start and at exit,
// without a window: the main window hands over the database, the archive
// writer (with its progress event, if it wants one) and a notice, and
// words and shows the failures itself.
//
// Whether a run is due, which slot it takes and where its archives go is
// AutoBackup's to decide (AutoBackup.h); the rotation is decided in
// AutoBackup::takeSlot and nowhere else. This class only writes what a run
// asks for and reports what failed.
#include "ArchiveCommon.h"
#include "AutoBackup.h"
#include "BackupTime.h"

#include <filesystem>
#include <functional>

class ArchiveWriter;
class orvelDatabase;

class AutoBackupRunner {
public:
    // Told once for every archive a run could not write, after the attempt;
    // the run goes on with its next archive.
    using Notice = std::function<void(const ArchiveResult& failure)>;

    AutoBackupRunner(orvelDatabase& db, ArchiveWriter& writer, Notice notice,
                     AutoBackup::Clock clock = &currentDateTime);

    // At start: makes the settings record when there is none (a new
    // database gets its first daily backup the next day), then writes the
    // daily backup when it is due.
    void atStartup();
    // At exit: writes the backup of every exit when it is set.
    void atExit();

    // Writes one automatic archive in one volume, whatever its size (nobody
    // is there to change disks), and commits; the notice hears a failure.
    bool writeArchive(const std::filesystem::path& archive);

private:
    orvelDatabase& m_db;
    ArchiveWriter& m_writer;
    Notice m_notice;
    AutoBackup m_auto;
};
