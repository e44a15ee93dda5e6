// SPDX-License-Identifier: GPL-3.0-or-later
#include "SmallDisk.h"

#include <sys/mount.h>

#include <string>

// Enters the tmpfs only if mounting it worked; destruction steps back out before unmounting.
SmallDisk::SmallDisk(const std::filesystem::path& where, std::size_t bytes)
    : m_path(where)
    , m_previous(std::filesystem::current_path())
{
    std::filesystem::create_directories(m_path);
    const std::string options = "size=" + std::to_string(bytes);
    m_mounted = ::mount("tmpfs", m_path.c_str(), "tmpfs", 0, options.c_str()) == 0;
    if (m_mounted)
        std::filesystem::current_path(m_path);
}

SmallDisk::~SmallDisk()
{
    // With an error code, a failed return cannot throw from the destructor.
    std::error_code ec;
    std::filesystem::current_path(m_previous, ec);
    // MNT_DETACH unmounts even while files there are still open.
    if (m_mounted)
        ::umount2(m_path.c_str(), MNT_DETACH);
}
