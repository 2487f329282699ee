/*
 * Checks the main window as it stands after start-up, before a user touches it, against its
 * design: places, captions, colours, skin pictures and timers. Each test starts its own window
 * through test::startUp on a new TestApp, then finds controls by their design names and compares
 * them. Whatever should shape the start, such as a served page, the config or the Skins folder,
 * has to be changed before that call. One test compares drawn pixels, and the last closes the
 * window to see the others go with it.
 */
#include "windows/main/mainwindow.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <QImage>

#include "platform/web/browser.h"

#include "tests/support/control.h"
#include "tests/support/designcheck.h"
#include "tests/support/switchbodies.h"
#include "tests/support/testapp.h"

namespace veloro {
namespace {

using test::control;
using test::ControlCase;

const ControlCase kControls[] = {
    {"toppic", "", {0, 0, 984, 30}, true},
    {"图片框2", "toppic", {6, 3, 22, 26}, true},
    {"软件名称标签", "toppic", {33, 4, 60, 24}, true},
    {"栏目1标签", "toppic", {103, 8, 60, 16}, true},
    {"栏目2标签", "toppic", {173, 8, 60, 16}, true},
    {"栏目3标签", "toppic", {243, 8, 60, 16}, true},
    {"栏目4标签", "toppic", {313, 8, 60, 16}, true},
    {"栏目5标签", "toppic", {383, 4, 60, 24}, true},
    {"文字广告1", "toppic", {464, 4, 360, 24}, false},
    {"选项按钮", "toppic", {847, 4, 44, 26}, true},
    {"最小化按钮", "toppic", {892, 4, 26, 20}, true},
    {"最大化按钮", "toppic", {922, 4, 26, 20}, true},
    {"关闭按钮", "toppic", {950, 4, 26, 20}, true},
    {"leftpic", "", {0, 2, 2, 620}, true},
    {"rightpic", "", {982, 2, 2, 620}, true},
    {"图片框1", "", {0, 622, 984, 2}, true},
    {"WebBrowser1", "", {0, 28, 984, 596}, true},
    {"WebBrowser2", "", {296, 8, 100, 100}, true},
    {"状态条1", "", {0, 574, 405, 20}, false},
};

class MainWindowDesign : public ::testing::Test {
protected:
    test::TestApp app;
};

TEST_F(MainWindowDesign, ControlsHaveTheirNamesPlacesAndVisibility) {
    MainWindow* w = test::startUp(app.ctx);
    ASSERT_NE(w, nullptr);
    // The edge pictures in the table end exactly at this size: rightpic at 982 + 2 = 984 and 图片框1
    // at 622 + 2 = 624. Resizing the window means changing those rows too.
    EXPECT_EQ(w->geometry(), QRect(50, 50, 984, 624));
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(w->windowTitle(), "");
    test::expectControls(w, kControls);
}

TEST_F(MainWindowDesign, ColumnsCarryTheirDesignCaptionsAndColours) {
    MainWindow* w = test::startUp(app.ctx);
    struct Column {
        const char* label;
        const char* caption;
        QColor colour;
    };
    for (const auto& c : {Column{"栏目1标签", "影视片库", {145, 187, 0}}, Column{"栏目2标签", "电视直播", {255, 255, 255}},
                          Column{"栏目3标签", "应用中心", {255, 255, 255}}, Column{"栏目4标签", "玩玩游戏", {255, 255, 255}},
                          Column{"栏目5标签", "官方推荐", {236, 236, 236}}}) {
        auto* label = control<TransparentLabel>(w, c.label);
        EXPECT_EQ(label->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(label->palette().color(QPalette::WindowText), c.colour) << c.caption;
    }
    EXPECT_EQ(control<TransparentLabel>(w, "文字广告1")->palette().color(QPalette::WindowText), QColor(192, 96, 0));
}

TEST_F(MainWindowDesign, TheSkinComesFromTheProgramFolderAndItsTimersRun) {
    MainWindow* w = test::startUp(app.ctx);
    for (const char* picture : {"toppic", "图片框2", "图片框1"})
        EXPECT_FALSE(control<PictureBox>(w, picture)->pixmap().isNull()) << picture;
    EXPECT_TRUE(control<PictureButton>(w, "关闭按钮")->hasPicture());
    auto* memoryTick = control<Timer>(w, "内存时钟");
    ASSERT_NE(memoryTick, nullptr);
    EXPECT_TRUE(memoryTick->isRunning());
    EXPECT_EQ(memoryTick->interval(), 200);
    // Both intervals are in milliseconds, so this one is a minute. Unlike the timer above, it is
    // not checked for running.
    EXPECT_EQ(control<Timer>(w, "背投时钟")->interval(), 60000);
}

TEST_F(MainWindowDesign, BeforeItsBrowsersHaveAPageItsBrowserAreaHasTheLoadingPagesLook) {
    app.config.write("Language", "1");
    // Has to be served before startUp, which chooses the mode from it.
    app.server.set("/ads/ksqd.html", test::kOnGbk);  // the local mode: the loading page, then the start page
    MainWindow* w = test::startUp(app.ctx);
    ASSERT_NE(w, nullptr);
    // Qt WebEngine sets the focus proxy once it has a widget to draw pages. From then on the grab
    // could show the page in place of the window's own drawing, so the test ends here if there is
    // one.
    ASSERT_EQ(control<Browser>(w, "WebBrowser2")->focusProxy(), nullptr) << "no page view drawn over the area yet";
    ASSERT_EQ(control<Browser>(w, "WebBrowser2")->geometry(), QRect(0, 28, 984, 596)) << "the loading page covers the area";
    const QImage look = w->grab().toImage();
    // QRect's centre rounds down: (491, 325). The spinner's top is then looked for at (491, 270).
    const QPoint centre = QRect(0, 28, 984, 596).center();
    // Allows each channel to be off by up to 11, so a red of 42 accepts 31 to 53. An exact match
    // would fail on small differences in drawing.
    auto near = [](QColor seen, QColor expected) {
        return std::abs(seen.red() - expected.red()) < 12 && std::abs(seen.green() - expected.green()) < 12 &&
               std::abs(seen.blue() - expected.blue()) < 12;
    };
    EXPECT_TRUE(near(look.pixelColor(centre), QColor(42, 44, 50))) << "the glow's centre";
    EXPECT_TRUE(near(look.pixelColor(4, 600), QColor(23, 24, 27)) || near(look.pixelColor(4, 600), QColor(27, 28, 32)))
        << "the page's edge";
    EXPECT_TRUE(near(look.pixelColor(centre.x(), centre.y() - 55), QColor(240, 132, 36))) << "the spinner's top";
}

TEST_F(MainWindowDesign, MissingSkinFilesGiveEmptyPicturesAndTheWindowStillOpens) {
    // Removed before the window starts, so no picture can have been read yet.
    std::filesystem::remove_all(app.dir.file("Skins"));
    MainWindow* w = test::startUp(app.ctx);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(control<PictureBox>(w, "toppic")->pixmap().isNull());
    auto* closeButton = control<PictureButton>(w, "关闭按钮");
    EXPECT_FALSE(closeButton->hasPicture());
    EXPECT_TRUE(closeButton->isVisible());
}

TEST_F(MainWindowDesign, ClosingItClosesEveryOtherWindow) {
    class Other : public Window {
    public:
        // The least a window needs. It is opened through the registry, like the program's own
        // windows, so that closing the main window can reach it.
        Other() : Window({{100, 100}, "other", false}) {}
    };
    MainWindow* w = test::startUp(app.ctx);
    ASSERT_NE(app.windows.open<Other>(WindowRegistry::Mode::Modeless), nullptr);
    w->close();
    EXPECT_EQ(app.windows.find<Other>(), nullptr);
    EXPECT_EQ(app.windows.find<MainWindow>(), nullptr);
}

}  // namespace
}  // namespace veloro
