// SPDX-License-Identifier: GPL-3.0-or-later
#include "ArchiveCommon.h"

#include "NewFile.h"

#include <cstring>

#include <cstdio>

// Names an archive's volumes and turns a refused file creation into an ArchiveResult.
std::filesystem::path volumePath(const std::filesystem::path& archive, int volume)
{
    if (volume <= 1)
        return archive;
    // Room for any int: volume 2 gives ".002", volume 1000 gives ".1000".
    char extension[16];
    std::snprintf(extension, sizeof extension, ".%03d", volume);
    std::filesystem::path path = archive;
    path.replace_extension(extension);
    return path;
}

ArchiveResult creationFailure(const NewFile& file, const std::filesystem::path& path)
{
    // Only this case fills the result's file; others put the path in detail.
    if (file.failure == NewFileFailure::Symlink)
        return ArchiveResult::symlinkAt(path);
    return ArchiveResult::fail(ArchiveFailure::CannotWrite, path.string() + ": " + std::strerror(file.error));
}
