// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every test runs in its own temporary folder, which is its current folder
// and so its database folder; nothing touches the user's files. No widgets
// here, so logic tests use it too.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <memory>

class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::filesystem::path folder() const;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::filesystem::path m_previous;
};
