// The main window's close button, tray icon and exit procedure: what is fetched, in which
// order, what is stored, and which window is hidden or closed.
#include <gtest/gtest.h>

#include <QPointer>
#include <QSystemTrayIcon>

#include "tests/support/control.h"
#include "tests/support/switchbodies.h"
#include "tests/support/testapp.h"
#include "windows/ads/popupwindows.h"
#include "windows/main/mainwindow.h"

namespace veloro {
namespace {

using test::control;
using test::kOnGbk;
using test::kOffGbk;
using Paths = std::vector<std::string>;
const Paths kExitPages = {"/ads/ttkg.html", "/ads/rjyyqz.html", "/ads/rjyy.html"};

enum class After { Shown, Hidden, Closed };

struct Started {
    std::unique_ptr<test::TestApp> app = std::make_unique<test::TestApp>();
    QPointer<MainWindow> window;

    // trayHost: the desktop has a tray to show the icon in.
    explicit Started(const std::string& startupSwitch, bool trayHost = true) {
        app->config.write("Language", "1");
        window = test::startUp(app->ctx);
        tray()->setHostCheck([trayHost] { return trayHost; });
        app->state.StartupSwitch = readSwitch(startupSwitch);
        app->server.clearRequests();
    }
    TrayIcon* tray() const { return window->findChild<TrayIcon*>(); }
    void pressClose() const { control<PictureButton>(window, "关闭按钮")->click(); }
    After state() const {
        if (!window || window->isClosed()) return After::Closed;
        return window->isVisible() ? After::Shown : After::Hidden;
    }
    // The pages the shell fetched itself, not those its browsers load.
    Paths fetched() const {
        Paths out;
        for (auto& p : app->server.paths())
            if (p.rfind("/ads/", 0) == 0 && p != "/ads/tuitan.html") out.push_back(p);
        return out;
    }
};

TEST(ExitProcedure, EveryBranchOfBothModes) {
    struct Case {
        const char* what;
        std::string startup, popup, force, language;
        Paths fetched;
        std::string storedLanguage;
        After after;
        bool exitPopup;
    };
    const Paths withPopup = {"/ads/ttkg.html", "/ads/rjyyqz.html", "/ads/rjyy.html", "/ads/ttkg.html"};
    const Case cases[] = {
        {"local mode", "开", kOnGbk, kOnGbk, "3", {}, "1", After::Closed, false},
        // No mode settled: the program ends at once, as in the local mode.
        {"no start-up switch", "", kOnGbk, kOnGbk, "3", {}, "1", After::Closed, false},
        {"pop-up, forced", "关", kOnGbk, kOnGbk, "3", withPopup, "3", After::Hidden, true},
        {"pop-up, not forced", "关", kOnGbk, kOffGbk, "3", withPopup, "1", After::Hidden, true},
        {"pop-up, force neither", "关", kOnGbk, "", "3", kExitPages, "1", After::Shown, false},
        {"no pop-up, forced", "关", kOffGbk, kOnGbk, "2", kExitPages, "2", After::Closed, false},
        {"no pop-up, forced to any text", "关", kOffGbk, kOnGbk, "9", kExitPages, "9", After::Closed, false},
        {"no pop-up, forced, no language page", "关", kOffGbk, kOnGbk, "", kExitPages, "1", After::Closed, false},
        {"no pop-up, not forced", "关", kOffGbk, kOffGbk, "3", kExitPages, "1", After::Closed, false},
        {"no pop-up, force neither", "关", kOffGbk, kOnGbk + "\n", "3", kExitPages, "1", After::Shown, false},
        {"pop-up switch neither", "关", "", kOnGbk, "3", kExitPages, "1", After::Shown, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Started s(c.startup);
        s.app->server.set("/ads/ttkg.html", c.popup);
        s.app->server.set("/ads/rjyyqz.html", c.force);
        s.app->server.set("/ads/rjyy.html", c.language, c.language.empty() ? 404 : 200);
        s.app->session.exit();
        EXPECT_EQ(s.fetched(), c.fetched);
        EXPECT_EQ(s.app->config.read("Language"), c.storedLanguage);
        EXPECT_EQ(s.state(), c.after);
        EXPECT_EQ(s.app->windows.find<ExitPopupWindow>() != nullptr, c.exitPopup);
        EXPECT_FALSE(s.window && s.tray()->isSet()) << "hiding on the way out sets no tray icon";
    }
}

TEST(CloseButton, FollowsTheTraySetting) {
    struct Case {
        const char* tray;  // nullptr: missing
        After after;
        bool trayIcon;
    };
    for (const Case& c : {Case{"1", After::Hidden, true}, Case{"2", After::Closed, false}, Case{"3", After::Shown, false},
                          Case{"1.0", After::Shown, false}, Case{nullptr, After::Shown, false}}) {
        SCOPED_TRACE(c.tray ? c.tray : "missing");
        Started s("开");
        if (c.tray) s.app->config.write("Tray", c.tray);
        s.pressClose();
        EXPECT_EQ(s.state(), c.after);
        if (s.window) {
            EXPECT_EQ(s.tray()->isSet(), c.trayIcon);
        }
        EXPECT_TRUE(s.fetched().empty());
    }
}

TEST(CloseButton, ToTheTrayAndBackWithOneIconHoweverOftenItIsSet) {
    Started s("关");
    s.app->config.write("Tray", "1");
    MainWindow* w = s.window;
    TrayIcon* tray = s.tray();
    s.pressClose();
    EXPECT_EQ(s.state(), After::Hidden);
    EXPECT_EQ(tray->tip(), "点击本图标显示主程序");
    EXPECT_TRUE(w->findChild<Timer*>(QStringLiteral("内存时钟"))->isRunning()) << "the timers go on in the tray";
    emit tray->activated(1);
    EXPECT_EQ(s.state(), After::Shown);
    s.pressClose();
    EXPECT_EQ(s.state(), After::Hidden);
    emit tray->activated(0);  // no kind: nothing
    EXPECT_EQ(s.state(), After::Hidden);
    emit tray->activated(2);
    EXPECT_EQ(s.state(), After::Shown);
    EXPECT_EQ(tray->findChildren<QSystemTrayIcon*>().size(), 1);
    EXPECT_TRUE(tray->isSet()) << "the icon stays while the window is shown";
    EXPECT_TRUE(s.fetched().empty());
}

TEST(CloseButton, WithNoTrayOnTheDesktopTrayOneMinimizesAndTheWindowComesBack) {
    Started s("关", false);
    s.app->config.write("Tray", "1");
    MainWindow* w = s.window;
    TrayIcon* tray = s.tray();
    s.pressClose();
    EXPECT_EQ(s.state(), After::Shown) << "hidden with no icon anywhere, nothing would bring it back";
    EXPECT_TRUE(w->windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(tray->isSet()) << "a tray that comes later still shows the icon";
    emit tray->activated(1);
    EXPECT_FALSE(w->windowState() & Qt::WindowMinimized);
    EXPECT_EQ(s.state(), After::Shown);
}

TEST(CloseButton, TheTrayIsAskedForAtEachPress) {
    bool host = true;
    Started s("关");
    s.tray()->setHostCheck([&host] { return host; });
    s.app->config.write("Tray", "1");
    MainWindow* w = s.window;
    s.pressClose();
    EXPECT_EQ(s.state(), After::Hidden);
    emit s.tray()->activated(1);
    host = false;  // the panel went away
    s.pressClose();
    EXPECT_EQ(s.state(), After::Shown);
    EXPECT_TRUE(w->windowState() & Qt::WindowMinimized);
}

TEST(CloseButton, WithTrayTwoRunsTheExitProcedure) {
    Started s("关");
    s.app->config.write("Tray", "2");
    s.app->server.set("/ads/ttkg.html", kOffGbk);
    s.app->server.set("/ads/rjyyqz.html", kOffGbk);
    s.pressClose();
    EXPECT_EQ(s.fetched(), kExitPages);
    EXPECT_EQ(s.state(), After::Closed);
}

}  // namespace
}  // namespace veloro
