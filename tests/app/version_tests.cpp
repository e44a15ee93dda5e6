// SPDX-License-Identifier: GPL-3.0-or-later
#include "PelorinVersion.h"
#include "TMarkSixForm.h"
#include "TestSupport.h"
#include "orvelDatabase.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

class VersionTest : public TempFolderTest { };

// The version set by project(VERSION) reaches the application object and the
// main window's status bar, whose caption cannot carry it.
TEST_F(VersionTest, MainWindowShowsTheBuildVersion)
{
    const QString version = QStringLiteral(PELORIN_VERSION);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+(\\.\\d+)*$")).match(version).hasMatch())
        << qPrintable(version);
    EXPECT_EQ(QCoreApplication::applicationVersion(), version);

    orvelDatabase db;
    TMarkSixForm form(db);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Pelorin"));
    EXPECT_EQ(child<QLabel>(&form, "versionLabel")->text(), QStringLiteral("版本 ") + version);
}

} // namespace
