// The window manager's close (Alt+F4, a task list's Close) runs the steps of each window's own
// close button, and the end of the session leaves the markers the close buttons leave.
#include <gtest/gtest.h>

#include <QPointer>
#include <QCloseEvent>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>

#include "tests/support/switchbodies.h"
#include "tests/support/testapp.h"
#include "tests/support/whenopen.h"
#include "windows/ads/popupwindows.h"
#include "windows/browse/appwindow.h"
#include "windows/browse/backdropadwindow.h"
#include "windows/browse/playerwindow.h"
#include "windows/browse/secondappwindow.h"
#include "windows/main/mainwindow.h"
#include "windows/settings/aboutwindow.h"
#include "windows/settings/settingswindow.h"

namespace veloro {
namespace {

using test::kOnGbk;
using test::kOffGbk;


// As a window manager closes a window: Qt reports its close as a spontaneous close event,
// unlike the program's own close().
void closeFromWindowManager(QWidget* w) {
    QCloseEvent event;
    // The flag has no public setter; this QtTest helper can set it on an event of any type.
    QSpontaneKeyEvent::setSpontaneous(&event);
    // QWidget::event is protected but QObject::event is public, so the cast allows the virtual
    // call. Only the event is delivered: nothing here hides the widget when the event is accepted,
    // so the closing has to come from the window's own steps.
    static_cast<QObject*>(w)->event(&event);  // sendEvent would clear the spontaneous flag
}

// Runs the event loop for up to five seconds, since closing may be queued. A deleted window counts
// as closed, and so does a null pointer from the start, so whether a window opened at all needs
// its own check.
template <typename W>
bool closedSoon(const QPointer<W>& w) {
    return QTest::qWaitFor([&] { return !w || w->isClosed(); }, 5000);
}

// All the markers that the cases of the first test expect to change. A key missing here would be
// neither reset nor compared.
const char* const kMarkers[] = {"PlayerWindows", "PlayerOpen", "APPWindows", "APPCenterMaximize", "APPMaximize",
                                "Display advertising"};

void setAllMarkers(ConfigStore& config, const char* value) {
    for (const char* key : kMarkers) config.write(key, value);
}

TEST(WindowManagerClose, ASecondaryWindowLeavesTheMarkersOfItsCloseButton) {
    struct Case {
        const char* what;
        std::function<Window*(test::TestApp&)> open;
        std::vector<std::string> keysToOne;
    };
    // Each case names the markers its window sets to "1" on closing; the others have to keep their
    // value.
    const Case cases[] = {
        {"player",
         [](test::TestApp& a) { return a.windows.open<PlayerWindow>(WindowRegistry::Mode::Modeless, a.ctx, QString()); },
         {"PlayerWindows", "PlayerOpen"}},
        {"application", [](test::TestApp& a) { return a.windows.open<AppWindow>(WindowRegistry::Mode::Modeless, a.ctx); },
         {"APPWindows", "APPCenterMaximize"}},
        {"second application",
         [](test::TestApp& a) {
             return a.windows.open<SecondAppWindow>(WindowRegistry::Mode::Modeless, a.ctx, QString());
         },
         {"APPMaximize"}},
        {"backdrop",
         [](test::TestApp& a) { return a.windows.open<BackdropAdWindow>(WindowRegistry::Mode::Modeless, a.ctx); },
         {"Display advertising"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TestApp app;
        QPointer<Window> w = c.open(app);
        ASSERT_TRUE(w);
        // Set after the opening, so that a "1" found later can only come from the closing.
        setAllMarkers(app.config, "2");
        closeFromWindowManager(w);
        ASSERT_TRUE(closedSoon(w));
        for (const char* key : kMarkers) {
            // For the player, PlayerWindows and PlayerOpen have to read "1" and the other four
            // still "2", which also catches a window that writes another window's marker.
            const bool closedHere = std::find(c.keysToOne.begin(), c.keysToOne.end(), key) != c.keysToOne.end();
            EXPECT_EQ(app.config.read(key), closedHere ? "1" : "2") << key;
        }
    }
}

// A started program whose exit page answers "off", so ending it brings up no popup unless a test
// serves another body. The window is only watched, not owned, and becomes null once it is deleted.
struct MainStarted {
    std::unique_ptr<test::TestApp> app = std::make_unique<test::TestApp>();
    QPointer<MainWindow> window;

    MainStarted() {
        app->config.write("Language", "1");
        window = test::startUp(app->ctx);
        app->state.StartupSwitch = Switch::Off;
        app->server.set("/ads/ttkg.html", kOffGbk);
        app->server.set("/ads/rjyyqz.html", kOffGbk);
        // Answers that a tray is there, so the result does not depend on the desktop the tests run
        // on.
        tray()->setHostCheck([] { return true; });
    }
    TrayIcon* tray() const { return window->findChild<TrayIcon*>(); }
    // Tells whether the exit procedure ran by whether its page was requested. It looks at all
    // requests recorded so far, so clearRequests() has to come before the action under test.
    bool exitFetched() const {
        for (auto& p : app->server.paths())
            if (p == "/ads/ttkg.html") return true;
        return false;
    }
};

TEST(WindowManagerClose, TheMainWindowFollowsTheTraySettingAsItsCloseButton) {
    struct Case {
        const char* tray;
        bool hidden, closed, exitProcedure;
    };
    // Setting 1 hides the window and shows the tray icon, 2 closes it through the exit procedure,
    // and 3 leaves it neither hidden nor closed.
    for (const Case& c : {Case{"1", true, false, false}, Case{"2", false, true, true}, Case{"3", false, false, false}}) {
        SCOPED_TRACE(c.tray);
        MainStarted s;
        s.app->config.write("Tray", c.tray);
        s.app->server.clearRequests();
        closeFromWindowManager(s.window);
        if (c.closed) {
            EXPECT_TRUE(closedSoon(s.window));
        } else {
            // In these cases no closing can be waited for, so the queued steps are run here before
            // the state is read.
            QCoreApplication::sendPostedEvents();  // the steps of the close button, queued
            ASSERT_TRUE(s.window);
            EXPECT_FALSE(s.window->isClosed()) << "the window manager's close ended the program";
            EXPECT_EQ(s.window->isHidden(), c.hidden);
            EXPECT_EQ(s.tray()->isSet(), c.hidden);
        }
        EXPECT_EQ(s.exitFetched(), c.exitProcedure);
    }
}

TEST(WindowManagerClose, TheExitPopupEndsTheProgramAsItsCloseButton) {
    MainStarted s;
    // Replaces the "off" body from the constructor before exit() asks for the page, so the popup
    // opens and the main window is hidden behind it.
    s.app->server.set("/ads/ttkg.html", kOnGbk);
    s.app->session.exit();
    QPointer<Window> popup = s.app->windows.find<ExitPopupWindow>();
    ASSERT_TRUE(popup);
    ASSERT_TRUE(s.window->isHidden());
    closeFromWindowManager(popup);
    EXPECT_TRUE(closedSoon(popup));
    EXPECT_TRUE(closedSoon(s.window)) << "the hidden main window would live on with no way back";
}

TEST(WindowManagerClose, TheSidePopupAndTheDialogsClose) {
    {
        test::TestApp app;
        app.server.set("/ads/ytkg.html", kOnGbk);
        QPointer<Window> w = app.windows.open<SidePopupWindow>(WindowRegistry::Mode::Modeless, app.ctx);
        ASSERT_TRUE(w);
        w->show();
        closeFromWindowManager(w);
        EXPECT_TRUE(closedSoon(w));
    }
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which == 0 ? "settings" : "about");
        test::TestApp app;
        app.config.write("Language", "1");
        bool closedByWindowManager = false;
        // Has to be handed to whenOpen before the dialog opens, because the modal open blocks. The
        // flag shows that the step ran, and the return of open shows that the dialog closed.
        auto step = [&](Window* w) {
            closeFromWindowManager(w);
            closedByWindowManager = true;
        };
        // The modal open returns only once the window has closed.
        if (which == 0) {
            test::whenOpen<SettingsWindow>(app.windows, step);
            app.windows.open<SettingsWindow>(WindowRegistry::Mode::Modal, app.ctx);
        } else {
            test::whenOpen<AboutWindow>(app.windows, step);
            app.windows.open<AboutWindow>(WindowRegistry::Mode::Modal, app.ctx);
        }
        EXPECT_TRUE(closedByWindowManager);
    }
}

TEST(SessionEnd, EndsWithoutTheExitPopupAndWithTheCloseButtonsMarkers) {
    // With setting 1 a normal close would only hide the window, so this value shows that the end
    // of the session goes past the tray setting.
    for (const char* tray : {"1", "2"}) {
        SCOPED_TRACE(tray);
        MainStarted s;
        s.app->config.write("Tray", tray);
        // With "on" served, an exit procedure run by mistake would open the popup; the checks
        // below expect neither the popup nor a request for its page.
        s.app->server.set("/ads/ttkg.html", kOnGbk);
        s.app->windows.open<PlayerWindow>(WindowRegistry::Mode::Modeless, s.app->ctx, QString());
        s.app->windows.open<AppWindow>(WindowRegistry::Mode::Modeless, s.app->ctx);
        s.app->windows.open<SecondAppWindow>(WindowRegistry::Mode::Modeless, s.app->ctx, QString());
        s.app->windows.open<BackdropAdWindow>(WindowRegistry::Mode::Modeless, s.app->ctx);
        // The four windows opened above cover all six markers between them, so every one has to go
        // from "2" to "1".
        setAllMarkers(s.app->config, "2");
        s.app->server.clearRequests();
        s.window->handleSessionEnd();
        EXPECT_TRUE(closedSoon(s.window));
        for (const char* key : kMarkers) EXPECT_EQ(s.app->config.read(key), "1") << key;
        EXPECT_EQ(s.app->windows.find<ExitPopupWindow>(), nullptr);
        EXPECT_FALSE(s.exitFetched());
        EXPECT_EQ(s.app->windows.find<PlayerWindow>(), nullptr);
    }
}

}  // namespace
}  // namespace veloro
