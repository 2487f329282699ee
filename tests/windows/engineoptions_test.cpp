// The drawing the browser views get: software where the machine has no graphics device, the
// user's own choice kept.
#include "platform/web/engineoptions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/tempdir.h"

namespace veloro {
namespace {

TEST(EngineOptions, AGraphicsDeviceIsARenderNodeOrAnNvidiaDevice) {
    struct Case {
        std::vector<std::string> devices;
        bool expected;
    };
    const Case cases[] = {
        {{}, false},
        {{"dri/card0"}, false},  // a display controller alone renders nothing
        {{"dri/card0", "dri/renderD128"}, true},
        {{"dri/renderD129"}, true},
        {{"nvidia0", "nvidiactl"}, true},
        {{"nvidiactl"}, false},
    };
    for (const Case& c : cases) {
        test::TempDir dev;
        for (const std::string& name : c.devices) {
            std::filesystem::create_directories(std::filesystem::path(dev.file(name)).parent_path());
            std::ofstream(dev.file(name)).put('\n');
        }
        EXPECT_EQ(hasGraphicsDevice(QString::fromStdString(dev.path())), c.expected)
            << testing::PrintToString(c.devices);
    }
}

TEST(EngineOptions, KeepsADrawingTheUserChose) {
    const QByteArray before = qgetenv("QT_QUICK_BACKEND");
    qputenv("QT_QUICK_BACKEND", "rhi");
    prepareBrowserEngine();
    EXPECT_EQ(qgetenv("QT_QUICK_BACKEND"), "rhi");
    if (before.isNull())
        qunsetenv("QT_QUICK_BACKEND");
    else
        qputenv("QT_QUICK_BACKEND", before);
}

}  // namespace
}  // namespace veloro
