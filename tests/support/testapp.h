#pragma once
// Everything a window needs, for a window test: a copy of the program folder, a loopback
// server for its pages, a recording stand-in for the desktop's services.

#include <deque>
#include <filesystem>
#include <functional>

#include "core/curltransports.h"
#include "windows/common/appcontext.h"
#include "windows/common/browsersetup.h"
#include "platform/ui/windowregistry.h"
#include "windows/main/mainwindow.h"
#include "windows/main/sessionwindows.h"
#include "tests/support/pageserver.h"
#include "tests/support/recordingservices.h"
#include "tests/support/sessionaccess.h"
#include "tests/support/tempdir.h"

namespace veloro::test {

struct TestApp {
    TestApp() {
        std::filesystem::copy(VELORO_PROGRAM_FOLDER, dir.path(),
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        std::filesystem::remove(dir.file("Config.ini"));
        view.attach(ctx);
        setUpBrowsers(ctx);
    }
    ~TestApp() {
        windows.closeAll();
        WindowRegistry::deleteAllWindows();
        forgetBrowserSetup();
    }

    TempDir dir;
    PageServer server;
    ConfigStore config{dir.path()};
    ServerPages pages{server.base(), blockingTransport({2000, 3000})};
    RecordingServices system;
    WindowRegistry windows;
    SessionWindows view;
    Session session{dir.path(), config, pages, system, view};
    AppContext ctx{dir.path(), "veloro", "http://127.0.0.1:1/site/", config, pages, system, session, windows};
    RunState& state = SessionTestAccess::values(session);
};

// Starts the run as the program does: the start-up opens the main window, which is not there
// when the start-up found no network.
inline MainWindow* startUp(AppContext& ctx) {
    ctx.session.startUp();
    return ctx.windows.find<MainWindow>();
}

// The same program folder, settings and services against another server, with a session of
// its own.
struct OtherServer {
    OtherServer(TestApp& app, const std::string& base, HttpTimeouts timeouts, std::string website = "")
        : pages(base, blockingTransport(timeouts)),
          session(app.dir.path(), app.config, pages, app.system, view),
          ctx{app.dir.path(), "veloro", std::move(website), app.config, pages, app.system, session, app.windows} {
        view.attach(ctx);
    }
    ServerPages pages;
    SessionWindows view;
    Session session;
    AppContext ctx;
};

// The same program folder, settings and services with a session whose every answer waits until
// the test hands it out: what the windows show while the server is slow.
struct HeldServer {
    explicit HeldServer(TestApp& app)
        : pages("http://server.test/",
                [this](const std::string&, std::function<void(std::string)> done) { waiting.push_back(std::move(done)); }),
          session(app.dir.path(), app.config, pages, app.system, view),
          ctx{app.dir.path(), "veloro", "http://127.0.0.1:1/site/", app.config, pages, app.system, session, app.windows} {
        view.attach(ctx);
    }
    // The oldest answer waiting gets this body.
    void answerNext(const std::string& body) {
        auto done = std::move(waiting.front());
        waiting.pop_front();
        done(body);
    }
    // Every answer waiting, and those asked for meanwhile, get this body.
    void answerAll(const std::string& body) {
        while (!waiting.empty()) answerNext(body);
    }
    std::deque<std::function<void(std::string)>> waiting;
    ServerPages pages;
    SessionWindows view;
    Session session;
    AppContext ctx;
};

}  // namespace veloro::test
