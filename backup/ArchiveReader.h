#pragma once
// Reads the one database file back out of an archive (see ArchiveCommon.h),
// verifying the whole archive on the way: the ZIP structure through to its
// closing record, a single regular entry with exactly the expected bare
// name, its CRC and sizes, and a bound on how far it may inflate. Nothing
// in the archive chooses where anything is written.
#include "ArchiveCommon.h"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>

struct ArchiveContents {
    std::string title;       // the archive comment
    std::time_t modified = 0; // the entry's modification time
    std::uint64_t size = 0;  // bytes extracted
    int volumes = 0;
};

class ArchiveReader {
public:
    ArchiveEvents events;

    // The largest entry accepted, in bytes.
    void setSizeBound(std::uint64_t bytes) { m_bound = bytes; }

    // Extracts the entry `entryName` of `archive` into `target` (created or
    // replaced). On failure `target` is removed.
    ArchiveResult extract(const std::filesystem::path& archive, const std::string& entryName,
                          const std::filesystem::path& target, ArchiveContents* contents = nullptr);

private:
    std::uint64_t m_bound = std::uint64_t(8) << 30;
};
