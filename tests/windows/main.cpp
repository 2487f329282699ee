// Window tests run with real widgets on Qt's offscreen platform, on one screen of 1366 × 768.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <filesystem>
#include <fstream>

#include "platform/ui/windowregistry.h"

int main(int argc, char** argv) {
    const auto screens = std::filesystem::temp_directory_path() / ("veloro-offscreen-" + std::to_string(getpid()) + ".json");
    std::ofstream(screens) << R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": 1366, "height": 768,)"
                              R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens.string()).c_str());
    if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    std::filesystem::remove(screens);
    app.setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    veloro::WindowRegistry::deleteAllWindows();
    return result;
}
