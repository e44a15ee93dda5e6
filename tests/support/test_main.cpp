#include "PelorinApplication.h"

#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv)
{
    // Windows are driven headless unless a display is asked for explicitly,
    // on a screen of a common desktop's size: the offscreen platform's own
    // is 800x600, smaller than several windows' designed sizes, and every
    // window is kept inside its screen.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" PELORIN_OFFSCREEN_SCREEN);
    ::testing::InitGoogleTest(&argc, argv);
    PelorinApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
