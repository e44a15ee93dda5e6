// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes one file into an archive (see ArchiveCommon.h for the layout).
//
// Every volume is written under a temporary name beside its final one and
// all of them are renamed into place only once the archive is complete, so
// a failed or interrupted backup leaves any older archive of the same name
// as it was and no half-written file under the final name.
#include "ArchiveCommon.h"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>

class ArchiveWriter {
public:
    ArchiveEvents events;

    // Largest size of one volume in bytes, kNoVolumeLimit for none. May be
    // changed by onNeedDisk for the volumes that follow; values below
    // kSmallestVolume are raised to it.
    void setMaxSize(std::uint64_t bytes) { m_maxSize = bytes; }
    std::uint64_t maxSize() const { return m_maxSize; }

    // Archives `source` as the entry `entryName` with modification time
    // `modified` into `archive` (and its further volumes).
    ArchiveResult write(const std::filesystem::path& source, const std::string& entryName,
                        std::time_t modified, const std::filesystem::path& archive);

private:
    std::uint64_t m_maxSize = kNoVolumeLimit;
};
