// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A tiny tmpfs mounted in the test's folder and made current, so a test can
// run the program's writes into a full disk. Mounting needs root (CI runs as
// root); elsewhere the test is skipped, not passed.
#include <cstddef>
#include <filesystem>

class SmallDisk {
public:
    SmallDisk(const std::filesystem::path& where, std::size_t bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
    std::filesystem::path m_previous;
    bool m_mounted = false;
};
