#pragma once
// Everything a window needs, for a window test: a copy of the program folder, a loopback
// server for its pages, a recording stand-in for the desktop's services.

#include <filesystem>

#include "windows/common/appcontext.h"
#include "platform/ui/windowregistry.h"
#include "tests/support/pageserver.h"
#include "tests/support/recordingservices.h"
#include "tests/support/tempdir.h"

namespace veloro::test {

struct TestApp {
    TestApp() {
        std::filesystem::copy(VELORO_PROGRAM_FOLDER, dir.path(),
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        std::filesystem::remove(dir.file("Config.ini"));
    }
    ~TestApp() {
        windows.closeAll();
        WindowRegistry::deleteAllWindows();
    }

    TempDir dir;
    PageServer server;
    ConfigStore config{dir.path()};
    ServerPages pages{server.base(), {2000, 3000}};
    RecordingServices system;
    RunState state;
    WindowRegistry windows;
    AppContext ctx{dir.path(), "veloro", "http://127.0.0.1:1/site/", config, pages, system, state, windows};
};

}  // namespace veloro::test
