// The player, application and second application windows: their frames, what they record in
// Config.ini, their titles by language, the swap from the loading page, the full-screen layout
// on a 1366 × 768 screen, and the new-window handling of the application browser.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>

#include "platform/web/ownpages.h"
#include "tests/support/control.h"
#include "tests/support/designcheck.h"
#include "tests/support/switchbodies.h"
#include "tests/support/testapp.h"
#include "windows/browse/appwindow.h"
#include "windows/browse/playerwindow.h"
#include "windows/browse/secondappwindow.h"

namespace veloro {
namespace {

using test::kOffGbk;
using Paths = std::vector<std::string>;

using test::ControlCase;
using test::control;
using test::expectControls;

// The frame the three windows share.
const ControlCase kFrame[] = {
    {"toppic", "", {0, 0, 984, 30}, true},         {"图片框2", "toppic", {6, 3, 22, 26}, true},
    {"选项按钮", "toppic", {855, 4, 44, 26}, false}, {"最小化按钮", "toppic", {898, 4, 26, 20}, true},
    {"关闭按钮", "toppic", {951, 4, 26, 20}, true},  {"leftpic", "", {0, 2, 2, 623}, true},
    {"rightpic", "", {982, 2, 2, 623}, true},       {"footpic", "", {0, 622, 984, 2}, true},
};

// Takes the list by value and appends the shared frame to it, so each window's test names just the
// controls that differ.
std::vector<ControlCase> withFrame(std::vector<ControlCase> own) {
    own.insert(own.end(), std::begin(kFrame), std::end(kFrame));
    return own;
}

// The requested address is known as soon as a navigation is asked for, so it can be checked before
// the page has loaded. b->url() follows the page actually shown and is used where that matters.
QString url(Browser* b) { return b->page()->requestedUrl().toString(); }

// A separator becomes "-", so a comparison also checks where the menu's groups are divided.
QStringList captions(QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions()) out << (a->isSeparator() ? "-" : a->text());
    return out;
}

class BrowseWindows : public ::testing::Test {
protected:
    // The markers are reset first, so the tests start from the values a program start leaves
    // behind. Language and program name are written before any window opens because the titles are
    // made from them at opening.
    void SetUp() override {
        WindowMarkers(app.config).resetAtStart();
        app.config.write("Language", "1");
        app.state.ProgramName = "维洛影音";
        // Gives /ads/wz2kg.html to /ads/wz4kg.html a prepared answer, so the windows' requests for
        // them stay on the test server.
        for (int n = 2; n <= 4; ++n) app.server.set("/ads/wz" + std::to_string(n) + "kg.html", kOffGbk);
        app.server.set("/page.html", "<html><body>page</body></html>");
    }
    // Windows are opened through the registry, not constructed directly, so that find and the
    // session can reach them later.
    PlayerWindow* openPlayer(const QString& requested = {}) {
        return app.windows.open<PlayerWindow>(WindowRegistry::Mode::Modeless, app.ctx, requested);
    }
    AppWindow* openApp() { return app.windows.open<AppWindow>(WindowRegistry::Mode::Modeless, app.ctx); }
    SecondAppWindow* openSecond(const QString& requested = {}) {
        return app.windows.open<SecondAppWindow>(WindowRegistry::Mode::Modeless, app.ctx, requested);
    }
    // Served by the test server, so a browser sent here really completes; tests append a query to
    // tell one request from another.
    QString page() const { return QString::fromStdString(app.server.base() + "page.html"); }
    QString loadingPage() const { return ownPageAddress(OwnPage::Loading).toString(); }
    test::TestApp app;
};

TEST_F(BrowseWindows, EachWindowHasTheSharedFrameAndItsOwnControls) {
    PlayerWindow* player = openPlayer(page());
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->geometry(), QRect(50, 50, 984, 624));
    // Two maximize buttons share the place 925, 4. The first carries the picture and the second
    // has none, which the two checks after this list confirm.
    expectControls(player, withFrame({{"透明标签1", "toppic", {33, 4, 199, 24}, true},
                                      {"文字广告2", "toppic", {464, 4, 360, 24}, false},
                                      {"最大化按钮1", "toppic", {925, 4, 26, 20}, true},
                                      {"最大化按钮", "toppic", {925, 4, 26, 20}, true},
                                      {"WebBrowser2", "", {0, 28, 984, 596}, true},
                                      {"WebBrowser10", "", {2, 28, 72, 76}, false}}));
    EXPECT_TRUE(control<PictureButton>(player, "最大化按钮1")->hasPicture());
    EXPECT_FALSE(control<PictureButton>(player, "最大化按钮")->hasPicture());

    AppWindow* appWindow = openApp();
    // Both browsers start at 72 by 76, and the loading page covers the area from y 28 down. They
    // get their full size when a page completes.
    expectControls(appWindow, withFrame({{"APP应用名称", "toppic", {33, 4, 199, 24}, true},
                                         {"文字广告3", "toppic", {464, 4, 360, 24}, false},
                                         {"最大化按钮", "toppic", {925, 4, 26, 20}, true},
                                         {"WebBrowser1", "", {2, 28, 72, 76}, false},
                                         {"WebBrowser应用专用", "", {200, 96, 72, 76}, false},  // under the loading page
                                         {"超文本浏览框1", "", {0, 28, 984, 596}, true}}));
    EXPECT_EQ(url(control<HtmlView>(appWindow, "超文本浏览框1")), loadingPage());

    SecondAppWindow* second = openSecond(page());
    expectControls(second, withFrame({{"APP应用名称", "toppic", {33, 4, 127, 24}, true},
                                      {"文字广告4", "toppic", {464, 4, 360, 24}, false},
                                      {"最大化按钮", "toppic", {925, 4, 26, 20}, true},
                                      {"WebBrowser1", "", {0, 28, 984, 596}, false},
                                      {"超文本浏览框1", "", {0, 28, 984, 596}, true}}));
    // The skin is checked on all three windows together: a picture behind the title bar and one on
    // the close button.
    for (SkinnedWindow* w : std::initializer_list<SkinnedWindow*>{player, appWindow, second}) {
        EXPECT_FALSE(control<PictureBox>(w, "toppic")->pixmap().isNull());
        EXPECT_TRUE(control<PictureButton>(w, "关闭按钮")->hasPicture());
    }
}

// The requested page loads hidden in WebBrowser10 while WebBrowser2 shows the loading page; its
// completion swaps the two. Config.ini holds "2" while the player is open and "1" once it is
// closed.
TEST_F(BrowseWindows, ThePlayerRecordsItselfOpenLoadsTheLinkBehindTheLoadingPageAndClosedByItsButton) {
    // Opened as the main browser's new window: the hovered link, not the address asked for.
    app.session.statusTextChanged(StatusBrowser::Main, page().toStdString());
    // The address given here differs from the hovered one, so the check on WebBrowser10 below
    // shows which of the two was used.
    EXPECT_TRUE(app.session.routeNewWindow("http://127.0.0.1:1/other.html"));
    PlayerWindow* w = app.windows.find<PlayerWindow>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(app.config.read("PlayerWindows"), "2");
    EXPECT_EQ(app.config.read("PlayerOpen"), "2");
    Browser* requested = control<Browser>(w, "WebBrowser10");
    Browser* loading = control<Browser>(w, "WebBrowser2");
    EXPECT_EQ(url(requested), page());
    EXPECT_EQ(url(loading), loadingPage());
    // No event loop has turned since opening, so the page cannot have completed yet and the swap
    // is still to come.
    EXPECT_FALSE(requested->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return requested->isVisible(); }, 30000));
    EXPECT_FALSE(loading->isVisible());
    // Hidden, the loading page's animation would keep the engine drawing for nothing.
    EXPECT_EQ(loading->page()->lifecycleState(), QWebEnginePage::LifecycleState::Discarded);
    // The swap also enlarges the browser to the area under the title bar: 28 + 596 is the window's
    // height of 624.
    EXPECT_EQ(requested->geometry(), QRect(0, 28, 984, 596));
    // The window asks for its advertisement switch before the requested page reaches the server.
    EXPECT_EQ(app.server.paths().front(), "/ads/wz2kg.html");

    // None of these three buttons may change the open marker or leave the player at another size;
    // closing is what writes "1".
    control<PictureButton>(w, "最小化按钮")->click();
    control<PictureButton>(w, "最大化按钮1")->click();
    control<PictureButton>(w, "最大化按钮")->click();
    EXPECT_EQ(app.config.read("PlayerWindows"), "2");
    EXPECT_EQ(w->size(), QSize(984, 624));
    control<PictureButton>(w, "关闭按钮")->click();
    // The registry must have dropped the window by the time click returns, without a further turn
    // of the event loop.
    EXPECT_EQ(app.windows.find<PlayerWindow>(), nullptr);
    EXPECT_EQ(app.config.read("PlayerWindows"), "1");
    EXPECT_EQ(app.config.read("PlayerOpen"), "1");
}

// No status text has been sent in this new session, so there is no hovered link to prefer.
// routeNewWindow leads to the player and routeApplicationNewWindow to the second application
// window.
TEST_F(BrowseWindows, WithNoHoveredLinkTheNewWindowsOpenTheRequestedAddress) {
    // The query sets this address apart from page(), the one the other tests hover over.
    const QString requested(page() + "?from=script");
    EXPECT_TRUE(app.session.routeNewWindow(requested.toStdString()));
    app.session.routeApplicationNewWindow(requested.toStdString());
    ASSERT_NE(app.windows.find<PlayerWindow>(), nullptr);
    ASSERT_NE(app.windows.find<SecondAppWindow>(), nullptr);
    EXPECT_EQ(url(control<Browser>(app.windows.find<PlayerWindow>(), "WebBrowser10")), requested);
    EXPECT_EQ(url(control<Browser>(app.windows.find<SecondAppWindow>(), "WebBrowser1")), requested);
}

// A missing language and an unknown one such as "4" behave alike: the player's title stays empty
// and the second window keeps a fixed title without the program name.
TEST_F(BrowseWindows, TitlesFollowTheLanguage) {
    struct Case {
        const char* language;  // nullptr: missing
        const char* player;
        const char* second;
    };
    for (const Case& c : {Case{"1", "维洛影音 播放器", "维洛影音APP应用窗口"}, Case{"2", "维洛影音 播放器", "维洛影音APP應用窗口"},
                          Case{"3", "维洛影音 Player", "维洛影音APP Windows"}, Case{nullptr, "", "APP应用窗口"},
                          Case{"4", "", "APP应用窗口"}}) {
        // Each case needs its own application: the fixture has already written a language, so the
        // missing one could not be tried there.
        test::TestApp fresh;
        fresh.state.ProgramName = "维洛影音";
        if (c.language) fresh.config.write("Language", c.language);
        auto* player = fresh.windows.open<PlayerWindow>(WindowRegistry::Mode::Modeless, fresh.ctx, QString());
        auto* second = fresh.windows.open<SecondAppWindow>(WindowRegistry::Mode::Modeless, fresh.ctx, QString());
        const char* which = c.language ? c.language : "missing";
        EXPECT_EQ(player->windowTitle(), QString::fromUtf8(c.player)) << which;
        // With an empty title the label keeps its initial text 透明标签; otherwise it repeats the
        // window title.
        EXPECT_EQ(control<TransparentLabel>(player, "透明标签1")->text(),
                  c.language && *c.player ? player->windowTitle() : "透明标签")
            << which;
        EXPECT_EQ(second->windowTitle(), QString::fromUtf8(c.second)) << which;
        EXPECT_EQ(control<TransparentLabel>(second, "APP应用名称")->text(), second->windowTitle()) << which;
    }
}

// The signals are emitted by hand, so the order of completion is exact and no page has to load.
TEST_F(BrowseWindows, TheAppWindowShowsWhicheverBrowserCompletedLast) {
    AppWindow* w = openApp();
    // Opening this window leaves both markers at "1"; the second changes to "2" with the
    // full-screen layout.
    EXPECT_TRUE(app.config.read("APPWindows") == "1" && app.config.read("APPCenterMaximize") == "1");
    Browser* pages = control<Browser>(w, "WebBrowser1");
    Browser* applications = control<Browser>(w, "WebBrowser应用专用");
    HtmlView* loading = control<HtmlView>(w, "超文本浏览框1");
    emit pages->documentCompleted();
    EXPECT_FALSE(loading->isVisible());
    // Hiding the loading page is not enough; it must be discarded as well, as in the player.
    EXPECT_EQ(loading->page()->lifecycleState(), QWebEnginePage::LifecycleState::Discarded);
    EXPECT_TRUE(pages->isVisible());
    EXPECT_FALSE(applications->isVisible());
    // The browser moves from its initial 2, 28 and 72 by 76 to the full area under the title bar.
    EXPECT_EQ(pages->geometry(), QRect(0, 28, 984, 596));
    // The later completion wins: the browser in view is hidden and the other takes its place at
    // the same size.
    emit applications->documentCompleted();
    EXPECT_FALSE(pages->isVisible());
    EXPECT_TRUE(applications->isVisible());
    EXPECT_EQ(applications->geometry(), QRect(0, 28, 984, 596));
}

// Column 3 sends WebBrowser1 to the blank page and the application page to its own browser: a
// blank page that completes after the application page leaves that page in view.
TEST_F(BrowseWindows, TheBlankPageCompletingAfterTheApplicationPageLeavesItInView) {
    AppWindow* w = openApp();
    Browser* pages = control<Browser>(w, "WebBrowser1");
    Browser* applications = control<Browser>(w, "WebBrowser应用专用");
    QSignalSpy blank(pages, &Browser::documentCompleted);
    // navigate returns before the page has loaded, so the completion emitted next comes first and
    // the blank page's real one arrives after it.
    pages->navigate(QStringLiteral("about:blank"));
    emit applications->documentCompleted();
    // Without this wait the checks below would pass before the blank page had completed, and prove
    // nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return blank.count() == 1; }, 30000));
    EXPECT_FALSE(pages->isVisible());
    EXPECT_TRUE(applications->isVisible());
}

TEST_F(BrowseWindows, TheFullScreenTogglesOnA1366By768Screen) {
    AppWindow* w = openApp();
    // Every number in this test is worked out for this screen, so on another one it stops here.
    ASSERT_EQ(w->screenSize(), QSize(1366, 768));
    PictureButton* maximize = control<PictureButton>(w, "最大化按钮");
    PictureButton* closeButton = control<PictureButton>(w, "关闭按钮");
    Browser* pages = control<Browser>(w, "WebBrowser1");
    // The first click goes to full screen because the marker still holds "1"; the window then
    // records "2".
    maximize->click();
    EXPECT_EQ(w->geometry(), QRect(0, 0, 1366, 768));
    // The close button keeps 34 pixels from its left edge to the window's right: 1366 - 1332 here,
    // 984 - 950 after restoring. The bottom border sits at 768 - 2 = 766.
    EXPECT_EQ(closeButton->geometry(), QRect(1332, 4, 26, 20));
    EXPECT_EQ(control<Browser>(w, "WebBrowser应用专用")->geometry(), QRect(0, 28, 1366, 768));
    EXPECT_EQ(control<PictureBox>(w, "footpic")->geometry(), QRect(0, 766, 1366, 2));
    EXPECT_EQ(app.config.read("APPCenterMaximize"), "2");
    // A page completed in the full-screen layout fills it.
    emit pages->documentCompleted();
    // The size given on completion depends on the current layout; in the normal one the same
    // signal gives 984 by 596.
    EXPECT_EQ(pages->geometry(), QRect(0, 28, 1366, 768));

    maximize->click();
    // Restoring does not return to the opening position. Centred, x would be (1366 - 984) / 2 =
    // 191; the window goes 30 further right, to 221.
    EXPECT_EQ(w->geometry(), QRect(221, 93, 984, 624));
    struct Place {
        QWidget* control;
        QRect geometry;
    };
    // The restored places differ slightly from those at opening: the close button returns to 950
    // instead of 951, the maximize button to 922 instead of 925, and the right border is 620 high
    // instead of 623.
    for (const Place& p : {Place{control(w, "选项按钮"), {847, 4, 44, 26}}, Place{control(w, "最小化按钮"), {892, 4, 26, 20}},
                           Place{maximize, {922, 4, 26, 20}}, Place{closeButton, {950, 4, 26, 20}},
                           Place{pages, {0, 28, 984, 596}}, Place{control(w, "rightpic"), {982, 2, 2, 620}}})
        EXPECT_EQ(p.control->geometry(), p.geometry) << p.control->objectName().toStdString();
    EXPECT_EQ(app.config.read("APPCenterMaximize"), "1");

    // The button goes by the marker in Config.ini, not by the window's present size. A value that
    // is neither "1" nor "2" must not lead to full screen, which would show here as 0, 0 and 1366
    // by 768.
    app.config.write("APPCenterMaximize", "x");
    maximize->click();
    EXPECT_EQ(w->geometry(), QRect(221, 93, 984, 624));

    // Both are set to "2" by hand so that the reset made by closing can be seen.
    app.config.write("APPCenterMaximize", "2");
    app.config.write("APPWindows", "2");
    closeButton->click();
    EXPECT_EQ(app.config.read("APPWindows"), "1");
    EXPECT_EQ(app.config.read("APPCenterMaximize"), "1");
}

// The second window records its layout under APPMaximize, while the application window uses
// APPCenterMaximize. Sharing one key would let either window's button change what the other does
// next.
TEST_F(BrowseWindows, TheSecondWindowRestoresSixtyPixelsOffTheCentreAndKeepsItsOwnKey) {
    SecondAppWindow* w = openSecond(page());
    PictureButton* maximize = control<PictureButton>(w, "最大化按钮");
    PictureButton* closeButton = control<PictureButton>(w, "关闭按钮");
    maximize->click();
    EXPECT_EQ(control<Browser>(w, "WebBrowser1")->geometry(), QRect(0, 28, 1366, 768));
    EXPECT_EQ(app.config.read("APPMaximize"), "2");
    // Still the value from the start, although this window is now in full screen.
    EXPECT_EQ(app.config.read("APPCenterMaximize"), "1");
    maximize->click();
    // Centred, x would be 191; 60 more gives 251. That is 30 pixels right of and below where the
    // application window restores to, so its title bar stays in reach.
    EXPECT_EQ(w->geometry(), QRect(251, 123, 984, 624));
    EXPECT_EQ(closeButton->geometry(), QRect(950, 4, 26, 20));
    app.config.write("APPMaximize", "2");
    // The other window's key gets "2" as well, so that closing can be seen to reset its own key
    // and leave this one alone.
    app.config.write("APPCenterMaximize", "2");
    closeButton->click();
    EXPECT_EQ(app.config.read("APPMaximize"), "1");
    EXPECT_EQ(app.config.read("APPCenterMaximize"), "2");
}

// The first request opens the second window on the hovered link, and a later one moves that window
// without loading anything in it. In both cases takesNewWindow answers true, so the request counts
// as handled.
TEST_F(BrowseWindows, TheApplicationBrowserOpensTheSecondWindowAndOnlyMovesAnOpenOne) {
    AppWindow* w = openApp();
    Browser* applications = control<Browser>(w, "WebBrowser应用专用");
    w->move(100, 80);
    // The status text supplies the hovered link, which is preferred to the ?requested address
    // passed next.
    emit applications->statusTextChanged(page());
    EXPECT_TRUE(applications->takesNewWindow(QUrl(page() + "?requested")));
    SecondAppWindow* second = app.windows.find<SecondAppWindow>();
    ASSERT_NE(second, nullptr);
    Browser* secondPages = control<Browser>(second, "WebBrowser1");
    // Placed 30 pixels right of and below the application window: 100 + 30 and 80 + 30.
    EXPECT_EQ(second->pos(), QPoint(130, 110));
    EXPECT_EQ(url(secondPages), page());

    // A new position and a new hovered link, so that moving and loading can be told apart
    // afterwards.
    w->move(300, 200);
    emit applications->statusTextChanged(page() + "?two");
    EXPECT_TRUE(applications->takesNewWindow(QUrl(page() + "?two")));
    EXPECT_EQ(app.windows.find<SecondAppWindow>(), second);
    EXPECT_EQ(second->pos(), QPoint(330, 230));
    // Still the first address: had the open window been navigated, it would end in ?two.
    EXPECT_EQ(url(secondPages), page());
}

// The view looks its windows up at each call and answers null for one that is not open, so callers
// must expect null before opening and again after closing.
TEST_F(BrowseWindows, TheSessionFindsAWindowsOwnCommandsAndPlacesItOnlyWhileItIsOpen) {
    EXPECT_EQ(app.view.applicationWindow(), nullptr);
    EXPECT_EQ(app.view.advertisingWindow(TextAdvertisement::Player), nullptr);
    AppWindow* w = openApp();
    PlayerWindow* player = openPlayer();
    EXPECT_EQ(app.view.applicationWindow(), w);
    EXPECT_EQ(app.view.advertisingWindow(TextAdvertisement::Application), w);
    EXPECT_EQ(app.view.advertisingWindow(TextAdvertisement::Player), player);

    w->move(100, 80);
    // Away from the place expected next, so the later position can come only from placeBeside.
    player->move(5, 5);
    app.view.placeBeside(SessionWindow::Player, SessionWindow::Application);
    EXPECT_EQ(player->pos(), QPoint(130, 110));
    w->close();
    EXPECT_EQ(app.view.applicationWindow(), nullptr);
    EXPECT_EQ(app.view.advertisingWindow(TextAdvertisement::Application), nullptr);
    // With the application window gone there is nothing to place the player beside, so it must
    // stay where it is.
    app.view.placeBeside(SessionWindow::Player, SessionWindow::Application);
    EXPECT_EQ(player->pos(), QPoint(130, 110));
}

// The application window has two sets of menus, one for each of its browsers, and the second
// window has one. All three languages are found although the fixture's language is "1", so the
// menus exist whatever the language.
TEST_F(BrowseWindows, ContextMenusHaveTheirLanguagesItemsAndActOnTheirOwnBrowser) {
    AppWindow* w = openApp();
    SecondAppWindow* second = openSecond(page());
    const QStringList simplified{"返回", "前进", "-", "重新载入", "-", "停止"};
    const QStringList traditional{"返回", "前進", "-", "重新載入", "-", "停止"};
    const QStringList english{"GoBack", "GoForward", "-", "Refresh", "-", "Stop"};
    struct Case {
        const QWidget* window;
        std::array<const char*, 3> names;  // Simplified Chinese, Traditional Chinese, English
    };
    for (const Case& c : {Case{w, {"简体菜单", "繁体菜单", "英语菜单"}},
                          Case{w, {"简体专用菜单", "繁体专用菜单", "英语专用菜单"}},
                          Case{second, {"jt", "ft", "yy"}}}) {
        int i = 0;
        // The lists must stand in the same order as the names in Case, since i walks through both
        // together.
        for (const QStringList& items : {simplified, traditional, english}) {
            QMenu* menu = control<QMenu>(c.window, c.names[i++]);
            EXPECT_EQ(captions(menu), items) << c.names[i - 1];
            // Icons are checked on the first and last items, the ones for going back and stopping.
            EXPECT_FALSE(menu->actions().front()->icon().isNull());
            EXPECT_FALSE(menu->actions().back()->icon().isNull());
        }
    }

}

TEST_F(BrowseWindows, AMenuItemActsOnTheBrowserOfItsMenu) {
    AppWindow* w = openApp();
    Browser* b = control<Browser>(w, "WebBrowser应用专用");
    Browser* pages = control<Browser>(w, "WebBrowser1");
    int completed = 0;
    // Counts completions over both navigations below, so each wait names the total reached so far.
    QObject::connect(b, &Browser::documentCompleted, [&] { ++completed; });
    const QString first = page() + "?first", next = page() + "?next";
    b->navigate(first);
    // The first page must complete before the second is asked for; otherwise it might not enter
    // the history, and there would be nothing to go back to.
    ASSERT_TRUE(QTest::qWaitFor([&] { return completed == 1; }, 60000));
    b->navigate(next);
    ASSERT_TRUE(QTest::qWaitFor([&] { return completed == 2; }, 60000));
    // Gives the other browser an address of its own, so the last check can show that the menu left
    // it alone.
    pages->navigate(page());
    control<QMenu>(w, "英语专用菜单")->actions().front()->trigger();  // GoBack
    // Going back is asynchronous too, so the test waits for the address of the page actually
    // shown.
    ASSERT_TRUE(QTest::qWaitFor([&] { return b->url().toString() == first; }, 60000));
    EXPECT_EQ(url(pages), page());
}

}  // namespace
}  // namespace veloro
