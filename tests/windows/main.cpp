// Window tests run with real widgets on Qt's offscreen platform.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <filesystem>
#include <fstream>

#include "platform/ui/windowregistry.h"
#include "platform/web/engineoptions.h"
#include "tests/support/screens.h"

int main(int argc, char** argv) {
    // Besides the platform's own first screen, screens of the sizes the layout tests need.
    const std::string screens = (std::filesystem::temp_directory_path() /
                                 ("veloro-window-tests-screens-" + std::to_string(getpid()) + ".json")).string();
    std::ofstream(screens) << veloro::test::offscreenConfiguration();
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + screens.c_str());
    if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // No session bus, whatever the desktop running the tests has: its notification and screen-saver
    // daemons would take what the tests look for.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/veloro-window-tests-bus");
#ifdef VELORO_TEST_SCALE_FACTOR
    qputenv("QT_SCALE_FACTOR", VELORO_TEST_SCALE_FACTOR);
#endif
    veloro::prepareBrowserPages();
    QApplication app(argc, argv);
    std::filesystem::remove(screens);
    app.setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    veloro::WindowRegistry::deleteAllWindows();
    return result;
}
