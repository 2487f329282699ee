// The main window's full-screen layout and its restore, on screens of known sizes, and the
// minimize button; a page's own full screen, which lets go of the screen and of its browser.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>

#include "platform/ui/window.h"
#include "platform/web/browser.h"
#include "platform/web/fullscreenview.h"
#include "tests/support/control.h"
#include "tests/support/screens.h"
#include "tests/support/testapp.h"
#include "windows/main/mainwindow.h"

namespace veloro {
namespace {

using test::control;

struct Moved {
    const char* name;
    QRect restored;
};
// Every control the layout moves, at its restored geometry.
const Moved kMoved[] = {
    {"WebBrowser1", {0, 28, 984, 596}}, {"WebBrowser2", {0, 28, 984, 596}}, {"toppic", {0, 0, 984, 30}},
    {"leftpic", {0, 2, 2, 620}},        {"rightpic", {982, 2, 2, 620}},     {"图片框1", {0, 622, 984, 2}},
    {"选项按钮", {847, 4, 44, 26}},     {"最小化按钮", {892, 4, 26, 20}},   {"最大化按钮", {922, 4, 26, 20}},
    {"关闭按钮", {950, 4, 26, 20}},
};
// What stays where it is in both layouts.
const Moved kKept[] = {{"图片框2", {6, 3, 22, 26}},     {"软件名称标签", {33, 4, 60, 24}}, {"栏目1标签", {103, 8, 60, 16}},
                       {"栏目5标签", {383, 4, 60, 24}}, {"文字广告1", {464, 4, 360, 24}}};

std::map<std::string, QRect> fullScreen(int w, int h) {
    return {{"WebBrowser1", {0, 28, w, h}},   {"WebBrowser2", {0, 28, w, h}},     {"toppic", {0, 0, w, 30}},
            {"leftpic", {0, 2, 2, h}},        {"rightpic", {w - 2, 2, 2, h}},     {"图片框1", {0, h - 2, w, 2}},
            {"选项按钮", {w - 137, 4, 44, 26}}, {"最小化按钮", {w - 92, 4, 26, 20}}, {"最大化按钮", {w - 62, 4, 26, 20}},
            {"关闭按钮", {w - 34, 4, 26, 20}}};
}

class MainWindowLayout : public ::testing::Test {
protected:
    MainWindow* openOn(const char* screenName) {
        auto* w = new MainWindow(app.ctx);  // deleted with the test's windows
        QScreen* screen = test::screenNamed(screenName);
        EXPECT_NE(screen, nullptr) << screenName;
        w->setScreen(screen);
        w->move(screen->geometry().topLeft() + QPoint(50, 50));
        w->show();
        app.config.write("Maximize", "1");
        return w;
    }
    QRect at(MainWindow* w, const char* name) {
        auto* c = w->findChild<QWidget*>(QString::fromUtf8(name));
        EXPECT_NE(c, nullptr) << name;
        return c ? c->geometry() : QRect();
    }
    void expectKeptControls(MainWindow* w) {
        for (const Moved& k : kKept) EXPECT_EQ(at(w, k.name), k.restored) << k.name;
    }
    test::TestApp app;
};

TEST_F(MainWindowLayout, FullScreenAndBackOnScreensOfEvenAndOddSizes) {
    struct Case {
        const char* screen;
        int width, height;
        QPoint restored;
    };
    // The restored window sits 9 pixels above the centre; halves are truncated toward zero.
    for (const Case& c : {Case{"1366x768", 1366, 768, {191, 63}}, Case{"1365x767", 1365, 767, {190, 62}},
                          Case{"800x600", 800, 600, {-92, -21}}}) {
        SCOPED_TRACE(c.screen);
        MainWindow* w = openOn(c.screen);
        auto* maximize = control<PictureButton>(w, "最大化按钮");
        auto* bottomEdge = control<PictureBox>(w, "图片框1");
        maximize->click();
        EXPECT_EQ(w->geometry(), QRect(0, 0, c.width, c.height));
        for (auto& [name, geometry] : fullScreen(c.width, c.height)) EXPECT_EQ(at(w, name.c_str()), geometry) << name;
        EXPECT_TRUE(bottomEdge->isVisible());
        EXPECT_EQ(w->children().indexOf(control(w, "WebBrowser1")), 0) << "the page browser lies below the pictures";
        expectKeptControls(w);
        EXPECT_EQ(app.config.read("Maximize"), "2");

        maximize->click();
        EXPECT_EQ(w->geometry(), QRect(c.restored, QSize(984, 624)));
        for (const Moved& m : kMoved) EXPECT_EQ(at(w, m.name), m.restored) << m.name;
        EXPECT_TRUE(bottomEdge->isVisible());
        expectKeptControls(w);
        EXPECT_EQ(app.config.read("Maximize"), "1");
        w->close();
    }
}

TEST_F(MainWindowLayout, AValueOtherThanOneOrTwoLeavesTheWindowAsItIs) {
    MainWindow* w = openOn("1366x768");
    auto* maximize = control<PictureButton>(w, "最大化按钮");
    for (const char* value : {"", "3", "1.0", "02"}) {
        app.config.write("Maximize", value);
        maximize->click();
        EXPECT_EQ(w->size(), QSize(984, 624)) << value;
        EXPECT_EQ(at(w, "关闭按钮"), QRect(950, 4, 26, 20)) << value;
        EXPECT_EQ(app.config.read("Maximize"), value);
    }
}

TEST_F(MainWindowLayout, MinimizeWritesNothingAndTheNextPressRestores) {
    MainWindow* w = openOn("1366x768");
    auto* maximize = control<PictureButton>(w, "最大化按钮");
    maximize->click();
    control<PictureButton>(w, "最小化按钮")->click();
    EXPECT_TRUE(w->windowState() & Qt::WindowMinimized);
    EXPECT_EQ(app.config.read("Maximize"), "2");
    w->setWindowState(Qt::WindowNoState);
    maximize->click();
    EXPECT_EQ(w->geometry(), QRect(191, 63, 984, 624));
    EXPECT_EQ(app.config.read("Maximize"), "1");
}

// A page that takes the whole screen at a click in it.
constexpr char kFullScreenPage[] =
    "<html><body style='margin:0'><div id='all' style='position:fixed;inset:0'></div><script>"
    "document.getElementById('all').onclick = function () { document.documentElement.requestFullscreen(); };"
    "</script></body></html>";

std::vector<FullScreenView*> fullScreenViews() {
    std::vector<FullScreenView*> views;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* view = qobject_cast<FullScreenView*>(w)) views.push_back(view);
    return views;
}

class PageFullScreenEnd : public ::testing::Test {
protected:
    void SetUp() override { server.set("/full.html", kFullScreenPage); }
    void TearDown() override {
        delete window;
        EXPECT_TRUE(fullScreenViews().empty()) << "a full-screen view outlives its browser";
    }

    // A window whose browser shows the page.
    void open() {
        window = new Window({{400, 300}, "player", false});
        browser = new Browser(system, window);
        browser->setGeometry(0, 0, 400, 300);
        window->show();
        QSignalSpy completed(browser, &Browser::documentCompleted);
        browser->navigate(server.base() + "full.html");
        ASSERT_TRUE(completed.wait(30000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return browser->focusProxy() != nullptr; }, 10000));
    }
    // The user's click in the page, wherever the page is shown now.
    void clickInPage() {
        QWidget* input = browser->showsFullScreen() ? fullScreenViews().front()->findChild<QWebEngineView*>()->focusProxy() : browser->focusProxy();
        ASSERT_NE(input, nullptr);
        QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(50, 50));
    }
    void enterFullScreen() {
        // A click before the page's first frame goes unseen by it: the user clicks again.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            if (!browser->showsFullScreen()) clickInPage();
            return QTest::qWaitFor([&] { return browser->showsFullScreen(); }, 500);
        }, 30000)) << "the page never took the screen";
    }

    test::PageServer server;
    test::RecordingServices system;
    Window* window = nullptr;
    QPointer<Browser> browser;
};

// Left by the user, a page that asks again at once does not get the screen back; after the
// user's next click in it, it does.
TEST_F(PageFullScreenEnd, APageThatAsksAgainAtOnceGetsTheScreenOnlyAfterTheNextClick) {
    server.set("/full.html", std::string(kFullScreenPage) +
                                 "<script>document.onfullscreenchange = function () {"
                                 " if (document.fullscreenElement) return;"
                                 " document.documentElement.requestFullscreen().finally(function () {"
                                 " document.title = 'asked ' + (++asked); }); }; var asked = 0;</script>");
    open();
    enterFullScreen();
    QSignalSpy titles(browser->page(), &QWebEnginePage::titleChanged);
    fullScreenViews().front()->findChild<QWebEngineView*>()->triggerPageAction(QWebEnginePage::ExitFullScreen);
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser->page()->title() == QStringLiteral("asked 1"); }, 30000))
        << browser->page()->title().toStdString();
    EXPECT_FALSE(browser->showsFullScreen());
    EXPECT_TRUE(fullScreenViews().empty());
    EXPECT_TRUE(window->isVisible());

    enterFullScreen();
    EXPECT_TRUE(browser->showsFullScreen());
}

// A page's request closes the player while its video fills the screen: the window goes, with
// its browser, and leaves the screen.
TEST_F(PageFullScreenEnd, AWindowDeletedWhileFullScreenLeavesTheScreen) {
    open();
    enterFullScreen();
    delete window;
    window = nullptr;
    EXPECT_TRUE(fullScreenViews().empty());
}

TEST_F(PageFullScreenEnd, AWindowClosedLaterWhileFullScreenLeavesTheScreen) {
    open();
    enterFullScreen();
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser.isNull(); }, 10000));
    window = nullptr;
    EXPECT_TRUE(fullScreenViews().empty());
}

TEST_F(PageFullScreenEnd, ABrowserDeletedAloneWhileFullScreenLeavesTheScreen) {
    open();
    enterFullScreen();
    delete browser;
    EXPECT_TRUE(fullScreenViews().empty());
}

}  // namespace
}  // namespace veloro
