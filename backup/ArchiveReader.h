// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads the one database file back out of an archive (see ArchiveCommon.h),
// verifying the whole archive on the way: the ZIP structure through to its
// closing record, a single regular entry with exactly the expected bare
// name, its CRC and sizes, and a bound on how far it may inflate. Nothing
// in the archive chooses where anything is written, and nothing in it
// decides how much is written: the central directory is read before the
// entry (all volumes are found first), extraction stops as soon as the entry
// inflates past the size the directory declares, and an entry larger than
// the bound or the free space of the target's folder is refused before a
// byte is written.
#include "ArchiveCommon.h"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

struct ArchiveContents {
    std::string title; // the archive comment
    std::time_t modified = 0; // the entry's modification time
    std::uint64_t size = 0; // bytes extracted (on failure: written before it stopped)
    int volumes = 0;
};

class ArchiveReader {
public:
    ArchiveEvents events;

    // Free bytes of a folder, nothing when unknown; replaceable for tests.
    using FreeSpaceProbe = std::function<std::optional<std::uint64_t>(const std::filesystem::path& folder)>;
    // What must stay free beside an extracted entry (the journal of the
    // first change, the other files of the folder).
    static constexpr std::uint64_t kSpaceMargin = std::uint64_t(4) << 20;

    ArchiveReader();

    // The largest entry accepted, in bytes.
    void setSizeBound(std::uint64_t bytes) { m_bound = bytes; }
    void setFreeSpaceProbe(FreeSpaceProbe probe) { m_freeSpace = std::move(probe); }

    // Extracts the entry `entryName` of `archive` into `target` (created
    // exclusively, replacing a plain file left at the name; a symlink there
    // is refused). On failure `target` is removed if this call created it.
    ArchiveResult extract(const std::filesystem::path& archive, const std::string& entryName,
                          const std::filesystem::path& target, ArchiveContents* contents = nullptr);

    // The modification time the entry `entryName` carries in the archive's
    // first volume (the time the backup was made), read from its header
    // alone; nothing when the file does not start with such an entry.
    static std::optional<std::time_t> entryTime(const std::filesystem::path& archive,
                                                const std::string& entryName);

private:
    std::uint64_t m_bound = std::uint64_t(8) << 30;
    FreeSpaceProbe m_freeSpace;
};
