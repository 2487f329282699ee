// The main window's browser events and columns: the markers they read and write, where they
// stop on unexpected values, which window they open where, and the right-click menus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <filesystem>
#include <QTest>
#include <QWebEnginePage>

#include "platform/system/files.h"
#include "tests/support/control.h"
#include "tests/support/switchbodies.h"
#include "tests/support/testapp.h"
#include "windows/browse/appwindow.h"
#include "windows/browse/playerwindow.h"
#include "windows/main/mainwindow.h"

namespace veloro {
namespace {

using test::control;
using test::kOffGbk;
using Paths = std::vector<std::string>;

// requestedUrl() is the address last asked of the page, known as soon as the navigation is
// requested. The tests can therefore check it right after a press, without waiting for the load to
// end or to succeed.
QString url(Browser* b) { return b->page()->requestedUrl().toString(); }
// The page asked of the window's browser of that name.
QString url(const QWidget* window, const char* browser) { return url(control<Browser>(window, browser)); }

class MainWindowBrowse : public ::testing::Test {
protected:
    void SetUp() override {
        // Serves /ads/wz1kg.html to /ads/wz4kg.html with the off body before startUp, so a fetch
        // of them during start-up already gets that answer.
        for (int n = 1; n <= 4; ++n) app.server.set("/ads/wz" + std::to_string(n) + "kg.html", kOffGbk);
        main = test::startUp(app.ctx);  // the design look
        // The position tests rest on this place: a window opened from the main one is expected at
        // (130, 90), which is (100, 60) plus 30 pixels each way. Move one and the other must
        // follow.
        main->move(100, 60);
        app.config.write("Language", "1");
        // Set after startUp, so the titles the tests check are built at the press: program name, a
        // space, then the column's name. Column 2 gives "维洛影音 电视直播".
        app.state.ProgramName = "维洛影音";
        app.state.ColumnNames = {"影视片库", "电视直播", "应用中心", "玩玩游戏", "官方推荐"};
        link = QString::fromStdString(app.server.base() + "play/1.html");
    }
    // A page's request for a new window, after the user hovered a link.
    // True when the shell takes it.
    bool requestNewWindow(const QString& hovered, const QUrl& requested) {
        // The status text is emitted by hand in place of a real mouse over a link, and it comes
        // before the request, as it does for a user, who hovers before clicking.
        Browser* browser = control<Browser>(main, "WebBrowser1");
        emit browser->statusTextChanged(hovered);
        return browser->takesNewWindow(requested);
    }
    // A press on the main window's column label of that name.
    void press(const char* column) { QTest::mousePress(control<TransparentLabel>(main, column), Qt::LeftButton); }
    // Keeps the requests whose path starts with /ads/, in the order of the server's list, so
    // front() is the earliest. Pages loaded from elsewhere, such as /games/index.html, drop out
    // and cannot upset a comparison.
    std::vector<std::string> fetched() {
        Paths out;
        for (auto& p : app.server.paths())
            if (p.rfind("/ads/", 0) == 0) out.push_back(p);
        return out;
    }
    test::TestApp app;
    // Set by SetUp from startUp and never deleted by the fixture.
    MainWindow* main = nullptr;
    QString link;
};

TEST_F(MainWindowBrowse, TheHoveredLinkOpensInThePlayerBesideTheMainWindow) {
    bool taken = requestNewWindow(link, QUrl(link));
    EXPECT_TRUE(taken);
    PlayerWindow* player = app.windows.find<PlayerWindow>();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->pos(), QPoint(130, 90));
    EXPECT_EQ(url(player, "WebBrowser10"), link);
    // "2" records an open player and "1" a closed one. The second request below starts from this
    // "2", which is what makes it close the first player before it opens the next.
    EXPECT_EQ(app.config.read("PlayerOpen"), "2");

    // Open already: closed and opened again on the new address.
    const QString second = link + "?second";
    EXPECT_TRUE(requestNewWindow(second, QUrl(second)));
    PlayerWindow* again = app.windows.find<PlayerWindow>();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, player);
    EXPECT_EQ(url(again, "WebBrowser10"), second);
}

// Each row sets the two markers, asks for a new window and compares the answer, the windows left
// and the markers written back. The request is taken exactly in the rows where a player opens.
TEST_F(MainWindowBrowse, NewWindowMarkersDecideWhatIsClosedAndWhetherThePlayerOpens) {
    struct Case {
        const char* name;
        // A missing marker is not the same as an empty one in the input, but config.read gives ""
        // for it, so the After fields say "" where nothing was written.
        const char* appWindows;  // nullptr: missing
        const char* playerOpen;
        bool cancelled;
        bool playerOpens;
        const char* playerOpenAfter;
        const char* appWindowsAfter;
    };
    // The fourth row shows the order of the steps: PlayerOpen "2" closes the player and becomes
    // "1", then the missing APPWindows stops the rest, so no new player opens. In the last row
    // APPWindows "2" closes the application window and becomes "1", and the player opens and
    // leaves PlayerOpen at "2".
    const Case cases[] = {
        {"both closed", "1", "1", true, true, "2", "1"},
        {"PlayerOpen missing", "1", nullptr, false, false, "", "1"},
        {"PlayerOpen unexpected", "1", "3", false, false, "3", "1"},
        {"player open, APPWindows missing", nullptr, "2", false, false, "1", ""},
        {"application window recorded open", "2", "1", true, true, "2", "1"},
    };
    for (const Case& c : cases) {
        // A new application for each row, since the windows and markers left by one row would
        // decide the outcome of the next.
        test::TestApp fresh;
        auto* w = test::startUp(fresh.ctx);
        // Where a marker says "2" a real window is opened to match, so that the closing step has
        // something to close.
        if (std::string(c.playerOpen ? c.playerOpen : "") == "2")
            fresh.windows.open<PlayerWindow>(WindowRegistry::Mode::Modeless, fresh.ctx, QString());
        if (std::string(c.appWindows ? c.appWindows : "") == "2")
            fresh.windows.open<AppWindow>(WindowRegistry::Mode::Modeless, fresh.ctx);
        PlayerWindow* before = fresh.windows.find<PlayerWindow>();
        // Removed after start-up and after the windows opened, as either may have written to it.
        // The file then holds just the row's markers, and a nullptr really means missing.
        std::filesystem::remove(fresh.config.path());
        if (c.appWindows) fresh.config.write("APPWindows", c.appWindows);
        if (c.playerOpen) fresh.config.write("PlayerOpen", c.playerOpen);
        // The link points at the fixture's server, not at this row's. That does no harm, because
        // the row checks windows and markers and not the loaded page.
        EXPECT_EQ(control<Browser>(w, "WebBrowser1")->takesNewWindow(QUrl(link)), c.cancelled) << c.name;
        PlayerWindow* after = fresh.windows.find<PlayerWindow>();
        EXPECT_EQ(after != nullptr, c.playerOpens) << c.name;
        // Holds for a null result too: in the row that starts with a player, none is left
        // afterwards.
        if (before) {
            EXPECT_NE(after, before) << c.name << ": the open player is closed first";
        }
        EXPECT_EQ(fresh.config.read("PlayerOpen"), c.playerOpenAfter) << c.name;
        EXPECT_EQ(fresh.config.read("APPWindows"), c.appWindowsAfter) << c.name;
        if (std::string(c.appWindows ? c.appWindows : "") == "2") {
            EXPECT_EQ(fresh.windows.find<AppWindow>(), nullptr) << c.name;
        }
    }
}

TEST_F(MainWindowBrowse, DocumentCompletedSwapsOutTheLoadingPageEveryTime) {
    Browser* browser = control<Browser>(main, "WebBrowser1");
    Browser* loading = control<Browser>(main, "WebBrowser2");
    // Hidden first, so that its being visible in the first round is the signal's doing. The second
    // round sends the signal when the swap is already done, and the result must stay the same.
    browser->hide();
    for (int i = 0; i < 2; ++i) {
        emit browser->documentCompleted();
        EXPECT_TRUE(browser->isVisible());
        EXPECT_FALSE(loading->isVisible());
    }
}

TEST_F(MainWindowBrowse, ColumnTwoOpensTheAppWindowOnTheTvPageWithoutWritingConfig) {
    // The whole file is compared before and after, so a changed value or an added key would show,
    // whatever its name.
    const std::string before = readWholeFile(app.config.path());
    press("栏目2标签");
    AppWindow* w = app.windows.find<AppWindow>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->pos(), QPoint(130, 90));
    EXPECT_EQ(url(w, "WebBrowser1"), QString::fromStdString(app.server.base() + "ads/tv.html"));
    EXPECT_EQ(w->windowTitle(), "维洛影音 电视直播");
    EXPECT_EQ(control<TransparentLabel>(w, "APP应用名称")->text(), "维洛影音 电视直播");
    EXPECT_EQ(readWholeFile(app.config.path()), before);

    // Again, from the main window in front: the same window, placed, loaded again and brought
    // forward, or its page would load behind the main window.
    w->move(0, 0);
    // Sent away from the TV page, so that finding ads/tv.html again below proves the second press
    // loaded it.
    control<Browser>(w, "WebBrowser1")->navigate(QStringLiteral("about:blank"));
    main->activateWindow();
    // Activation comes through the window system and may arrive late. Without this wait the
    // application window could still count as active from its first opening, and the check after
    // the press would prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == main; }, 5000));
    press("栏目2标签");
    EXPECT_EQ(app.windows.find<AppWindow>(), w);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == w; }, 5000));
    EXPECT_EQ(w->pos(), QPoint(130, 90));
    EXPECT_EQ(url(w, "WebBrowser1"), QString::fromStdString(app.server.base() + "ads/tv.html"));
}

TEST_F(MainWindowBrowse, ColumnOneDoesNothingAndColumnThreeLoadsTheApplicationBrowser) {
    press("栏目1标签");
    EXPECT_EQ(app.windows.find<AppWindow>(), nullptr);
    press("栏目3标签");
    AppWindow* w = app.windows.find<AppWindow>();
    ASSERT_NE(w, nullptr);
    // Column three uses a browser of its own in the same window; the general one stays on the
    // blank page.
    EXPECT_EQ(url(w, "WebBrowser1"), "about:blank");
    EXPECT_EQ(url(w, "WebBrowser应用专用"), QString::fromStdString(app.server.base() + "ads/app.html"));
    EXPECT_EQ(w->windowTitle(), "维洛影音 应用中心");
}

TEST_F(MainWindowBrowse, ColumnsFourAndFiveFetchTheirAddressFirstOnEveryClick) {
    app.server.set("/ads/zdylm1dz.html", app.server.base() + "games/index.html");
    app.server.set("/ads/zdylm2dz.html", app.server.base() + "featured/index.html");
    app.config.write("APPOpen", "");
    // With the file removed and just Language written back, both APPOpen and PlayerWindows are
    // missing. The press then stops, yet its fetch is still seen, so the address is asked for
    // before the markers can end the press.
    std::filesystem::remove(app.config.path());
    app.config.write("Language", "1");
    app.server.clearRequests();
    press("栏目4标签");
    EXPECT_EQ(fetched(), Paths{"/ads/zdylm1dz.html"});
    EXPECT_EQ(app.windows.find<AppWindow>(), nullptr) << "APPOpen missing: stop";

    app.config.write("APPOpen", "1");
    app.config.write("PlayerWindows", "1");
    app.server.clearRequests();
    press("栏目5标签");
    // front() and not the whole list, because this press goes on to open a window, and further
    // requests may follow the address. The stopped press above could be compared exactly.
    EXPECT_EQ(fetched().front(), "/ads/zdylm2dz.html");
    AppWindow* w = app.windows.find<AppWindow>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->pos(), QPoint(130, 90));
    EXPECT_EQ(url(w, "WebBrowser1"), QString::fromStdString(app.server.base() + "featured/index.html"));
    EXPECT_EQ(w->windowTitle(), "维洛影音 官方推荐");

    // An address page saved with a final line break still gives its address.
    app.server.set("/ads/zdylm1dz.html", " " + app.server.base() + "games/index.html\r\n");
    press("栏目4标签");
    // Looked up again, so the check holds whether the press kept the window or opened another.
    w = app.windows.find<AppWindow>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(url(w, "WebBrowser1"), QString::fromStdString(app.server.base() + "games/index.html"));

    // A failed fetch gives the empty address; the window still opens and is sent there.
    app.server.set("/ads/zdylm1dz.html", "", 404);
    press("栏目4标签");
    EXPECT_EQ(w->windowTitle(), "维洛影音 玩玩游戏");
}

TEST_F(MainWindowBrowse, ColumnAddressesOtherThanWebAddressesAreNotNavigatedTo) {
    for (const char* address : {"file:///etc/passwd", "javascript:document.write('x')", "FILE:/etc/hosts"}) {
        app.server.set("/ads/zdylm1dz.html", address);
        press("栏目4标签");
        AppWindow* w = app.windows.find<AppWindow>();
        ASSERT_NE(w, nullptr);
        // The title shows that the press went all the way through, so the missing navigation below
        // is due to the address and not to a marker that stopped it.
        EXPECT_EQ(w->windowTitle(), "维洛影音 玩玩游戏");
        // The first five characters are enough to tell: "file:", "javas" and "FILE:". The
        // comparison ignores case because QUrl writes a scheme in lower case, so a navigation to
        // "FILE:/etc/hosts" would read back as "file:".
        EXPECT_FALSE(url(w, "WebBrowser1").startsWith(QString::fromUtf8(address).left(5), Qt::CaseInsensitive))
            << address << " was navigated to: " << url(w, "WebBrowser1").toStdString();
    }
}

// Both a player and an application window are open before each press, and the markers decide which
// of them survive it. APPOpen acts first, then PlayerWindows; an unexpected or missing value ends
// the press at that point.
TEST_F(MainWindowBrowse, ColumnMarkersStopCloseAndRecord) {
    struct Case {
        const char* name;
        const char* appOpen;        // nullptr: missing
        const char* playerWindows;  // nullptr: missing
        bool appWindowOpens;
    };
    // Row two: APPOpen "2" closes the previous window, then the missing PlayerWindows stops, so no
    // application window is left. Row three: PlayerWindows "2" closes the player, and the press
    // goes on.
    const Case cases[] = {
        {"APPOpen unexpected", "0", "1", false},
        {"APPOpen 2, PlayerWindows missing", "2", nullptr, false},
        {"player open", "1", "2", true},
        {"PlayerWindows unexpected", "1", "x", false},
    };
    for (const Case& c : cases) {
        test::TestApp fresh;
        fresh.server.set("/ads/wz3kg.html", kOffGbk);
        auto* w = test::startUp(fresh.ctx);
        fresh.windows.open<PlayerWindow>(WindowRegistry::Mode::Modeless, fresh.ctx, QString());
        AppWindow* previous = fresh.windows.open<AppWindow>(WindowRegistry::Mode::Modeless, fresh.ctx);
        // Drops what start-up and the two opened windows may have stored, leaving Language and the
        // row's markers.
        std::filesystem::remove(fresh.config.path());
        fresh.config.write("Language", "1");
        if (c.appOpen) fresh.config.write("APPOpen", c.appOpen);
        if (c.playerWindows) fresh.config.write("PlayerWindows", c.playerWindows);
        // press() would reach the fixture's main window; this label belongs to the row's own.
        QTest::mousePress(control<TransparentLabel>(w, "栏目2标签"), Qt::LeftButton);
        AppWindow* now = fresh.windows.find<AppWindow>();
        const bool appOpenWasTwo = std::string(c.appOpen ? c.appOpen : "") == "2";
        if (appOpenWasTwo) {
            EXPECT_NE(now, previous) << c.name << ": the previous window is closed";
        }
        // A press that stops without APPOpen "2" leaves the previous window standing, so finding
        // that one is accepted. For row two both halves are false, and no window may be found.
        EXPECT_EQ(now != nullptr, c.appWindowOpens || (!appOpenWasTwo && now == previous)) << c.name;
        const bool playerWasClosed = std::string(c.playerWindows ? c.playerWindows : "") == "2";
        EXPECT_EQ(fresh.windows.find<PlayerWindow>() == nullptr, playerWasClosed) << c.name;
        if (playerWasClosed) {
            // PlayerOpen was absent from the file before the press, so its "1" was written
            // together with the one for PlayerWindows.
            EXPECT_EQ(fresh.config.read("PlayerWindows"), "1") << c.name;
            EXPECT_EQ(fresh.config.read("PlayerOpen"), "1") << c.name;
        }
    }
}

TEST_F(MainWindowBrowse, WithAnUnknownLanguageTheAppWindowKeepsItsTitle) {
    // "0" names no language. The title and the label then keep their design texts, while the page
    // is loaded as usual: the language decides the captions, not the navigation.
    app.config.write("Language", "0");
    press("栏目2标签");
    AppWindow* w = app.windows.find<AppWindow>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "");
    EXPECT_EQ(control<TransparentLabel>(w, "APP应用名称")->text(), "透明标签");
    EXPECT_EQ(url(w, "WebBrowser1"), QString::fromStdString(app.server.base() + "ads/tv.html"));
}

TEST_F(MainWindowBrowse, TheRightClickMenuFollowsTheLanguage) {
    struct Case {
        const char* language;  // nullptr: missing
        QStringList items;     // empty: no menu
    };
    for (const Case& c : {Case{"1", {"返回", "前进", "-", "从新载入", "-", "停止"}},
                          Case{"2", {"返回", "前進", "-", "從新載入", "-", "停止"}},
                          Case{"3", {"GoBack", "GoForward", "-", "Refresh", "-", "Stop"}}, Case{nullptr, {}}}) {
        if (c.language) app.config.write("Language", c.language);
        else std::filesystem::remove(app.config.path());
        QStringList seen;
        QString name;
        // Queued before the signal, because a menu that waits in its own event loop would hold up
        // the lines after the emit. The timer then fires inside that loop, reads the menu and
        // closes it.
        QTimer::singleShot(0, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                name = menu->objectName();
                for (QAction* a : menu->actions()) seen << (a->isSeparator() ? "-" : a->text());
                menu->close();
            }
        });
        emit control<Browser>(main, "WebBrowser1")->rightButtonPressed();
        // Runs the timer if the emit returned without an event loop, as it may for a missing
        // language. It must fire within this round, since it holds references to seen and name.
        QCoreApplication::processEvents();
        EXPECT_EQ(seen, c.items) << (c.language ? c.language : "missing");
        const char* names[] = {"简体右键", "繁体右键", "英语右键"};
        if (c.language) {
            // Language counts from 1 and the array from 0: "2" gives index 1, 繁体右键.
            EXPECT_EQ(name, QString::fromUtf8(names[std::stoi(c.language) - 1]));
        }
    }
}

}  // namespace
}  // namespace veloro
