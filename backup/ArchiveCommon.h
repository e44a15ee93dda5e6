// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the archive writer and reader share: how volumes are named, the
// events they raise, and how they report failure.
//
// An archive is an ordinary ZIP file holding the database file, deflated
// at zlib's fastest level, with the title "Backup Orvel" as its archive
// comment. When a volume limit is set, the byte stream of that ZIP file is
// cut into volumes: volume 1 is the archive's own path, volume n >= 2 the
// same path with its extension replaced by "." and n in three digits. The
// volumes joined end to end are the ZIP file again, and only the last one
// ends with ZIP's end-of-central-directory record; that is how the reader
// tells whether it must ask for one more.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

inline constexpr char kBackupTitle[] = "Backup Orvel";

// No limit on the size of a volume.
inline constexpr std::uint64_t kNoVolumeLimit = 0;
// A volume must at least hold the archive's closing record with its title.
inline constexpr std::uint64_t kSmallestVolume = 1024;
// The largest volume the program writes: ZIP without its 64-bit extension
// counts sizes and offsets in 32 bits, and some readers take them as signed.
inline constexpr std::uint64_t kLargestVolume = 2147483647;

std::filesystem::path volumePath(const std::filesystem::path& archive, int volume);

struct ArchiveEvents {
    // 0 to 100, rising.
    std::function<void(int percent)> onProgress;
    // Volume `volume` (2, 3, …) is needed; true to go on, false to stop.
    // Writing: asked when the current volume is full. Reading: asked when a
    // volume ends before the archive does, and again while the requested
    // volume's file is missing.
    std::function<bool(int volume)> onNeedDisk;
};

enum class ArchiveFailure {
    None,
    CannotRead, // the source or an archive volume could not be read
    CannotWrite, // a volume could not be created or written
    VolumeRefused, // the next volume was refused
    NotAnArchive, // not a ZIP archive, or damaged (CRC, sizes, structure)
    UnexpectedEntry, // an entry other than the one database file
    TooLarge, // the entry inflates beyond the allowed size
    DamagedDatabase, // the entry is not a sound database of this program
    SymlinkInTheWay, // a symlink is at the name of a file to be written (`file`)
    NoSpace, // the entry is larger than the free space of the target's folder
};

// Why an archive operation failed; `detail` is library text for the
// curious, never the message the user is shown.
struct ArchiveResult {
    ArchiveFailure failure = ArchiveFailure::None;
    std::string detail;
    // The file concerned, for SymlinkInTheWay.
    std::filesystem::path file;

    bool ok() const { return failure == ArchiveFailure::None; }
    static ArchiveResult fail(ArchiveFailure why, std::string detail = {})
    {
        return { why, std::move(detail), {} };
    }
    static ArchiveResult symlinkAt(std::filesystem::path file)
    {
        return { ArchiveFailure::SymlinkInTheWay, "symbolic link in the way", std::move(file) };
    }
};

struct NewFile;
// The failure for a file that createNewFile (NewFile.h) refused.
ArchiveResult creationFailure(const NewFile& file, const std::filesystem::path& path);
