// SPDX-License-Identifier: GPL-3.0-or-later
#include "AutoBackupRunner.h"

#include "ArchiveWriter.h"
#include "DatabaseBackup.h"
#include "orvelDatabase.h"

// Joins the rotation rules to the archive writer: each run gets a callback that writes one
// archive, commits, and passes a failure to the notice if one was given.
AutoBackupRunner::AutoBackupRunner(orvelDatabase& db, ArchiveWriter& writer, Notice notice,
                                   AutoBackup::Clock clock)
    : m_db(db)
    , m_writer(writer)
    , m_notice(std::move(notice))
    , m_auto(db, std::move(clock))
{
}

void AutoBackupRunner::atStartup()
{
    // Must come first, since runStartup does nothing without a stored record.
    m_auto.loadOrCreate();
    m_auto.runStartup([this](const std::filesystem::path& archive) { writeArchive(archive); });
}

void AutoBackupRunner::atExit()
{
    m_auto.loadOrCreate();
    m_auto.runExit([this](const std::filesystem::path& archive) { writeArchive(archive); });
}

bool AutoBackupRunner::writeArchive(const std::filesystem::path& archive)
{
    // The writer is shared and keeps its limit, so it is set again before each archive.
    m_writer.setMaxSize(kLargestVolume);
    const ArchiveResult result = backupDatabase(m_db, archive, m_writer);
    // backupDatabase leaves the exclusive lock to the caller's commit.
    m_db.commit();
    if (!result.ok() && m_notice)
        m_notice(result);
    return result.ok();
}
