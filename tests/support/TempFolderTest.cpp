// SPDX-License-Identifier: GPL-3.0-or-later
#include "TempFolderTest.h"

// Makes a new temporary folder current for each test and remembers the previous one to restore
// afterwards.
void TempFolderTest::SetUp()
{
    m_dir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(m_dir->isValid());
    m_previous = std::filesystem::current_path();
    std::filesystem::current_path(m_dir->path().toStdString());
}

void TempFolderTest::TearDown()
{
    // Leave the folder before reset() deletes it.
    std::filesystem::current_path(m_previous);
    m_dir.reset();
}

std::filesystem::path TempFolderTest::folder() const
{
    return m_dir->path().toStdString();
}
