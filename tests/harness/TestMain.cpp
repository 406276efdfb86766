// Test entry point: an offscreen QApplication at 96 DPI, then GoogleTest.
#include "harness/QxTest.h"
#include "platform/Display.h"
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <clocale>
#include <cstdlib>

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("QUORIX_DEVICE", "127.0.0.1:8899", 1); // the device is never the factory address in a test
    qx::InitDisplay96();
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C"); // the application object set it from the environment
    // No test may touch the user's settings: until a fixture names its own
    // folder, the store points at one that is removed at the end of the run.
    QTemporaryDir settings;
    ::setenv("QUORIX_SETTINGS_DIR", settings.path().toLocal8Bit().constData(), 1);
    qxtest::InstallProcessGuards();
    int result = RUN_ALL_TESTS();
    qxtest::RemoveProcessGuards();
    return result;
}
