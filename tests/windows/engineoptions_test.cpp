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

// The engine's OpenGL context is left out where the drawing is software and nothing else asks for
// OpenGL, for the application's start alone.
TEST(EngineOptions, StartsWithoutX11OpenGlOnlyForTheSoftwareRenderer) {
    struct Case {
        const char* backend;
        const char* integration;  // the user's own, or nullptr
        const char* flags;
        const char* duringStart;  // nullptr: not set
        const char* afterStart;
    };
    const Case cases[] = {
        {"software", nullptr, "", "none", nullptr},
        {"rhi", nullptr, "", nullptr, nullptr},
        {"software", "xcb_egl", "", "xcb_egl", "xcb_egl"},
        {"software", nullptr, "--enable-webgl-software-rendering", nullptr, nullptr},
    };
    const char* names[] = {"QT_QUICK_BACKEND", "QT_XCB_GL_INTEGRATION", "QTWEBENGINE_CHROMIUM_FLAGS"};
    std::vector<QByteArray> before;
    for (const char* name : names) before.push_back(qgetenv(name));
    const auto set = [](const char* name, const char* value) {
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    };
    const auto value = [](const char* name) -> std::string {
        return qEnvironmentVariableIsSet(name) ? qgetenv(name).toStdString() : "(not set)";
    };
    for (const Case& c : cases) {
        set("QT_QUICK_BACKEND", c.backend);
        set("QT_XCB_GL_INTEGRATION", c.integration);
        set("QTWEBENGINE_CHROMIUM_FLAGS", c.flags);
        prepareBrowserEngine();
        EXPECT_EQ(value("QT_XCB_GL_INTEGRATION"), c.duringStart ? c.duringStart : "(not set)") << c.backend << c.flags;
        releaseStartOptions();
        EXPECT_EQ(value("QT_XCB_GL_INTEGRATION"), c.afterStart ? c.afterStart : "(not set)") << c.backend << c.flags;
    }
    for (std::size_t i = 0; i < before.size(); ++i) set(names[i], before[i].isNull() ? nullptr : before[i].constData());
}

}  // namespace
}  // namespace veloro
