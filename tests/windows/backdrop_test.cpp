// The backdrop advertisement window and the main window's backdrop and memory timers.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <algorithm>

#include "tests/support/control.h"
#include "tests/support/popupmenus.h"
#include "tests/support/testapp.h"
#include "windows/browse/backdropadwindow.h"
#include "windows/main/mainwindow.h"

namespace veloro {
namespace {

using test::control;
using Items = std::vector<QString>;

void pressClose(BackdropAdWindow* w) { control<PictureButton>(w, "关闭按钮1")->click(); }

class Backdrop : public ::testing::Test {
protected:
    BackdropAdWindow* open() { return app.windows.open<BackdropAdWindow>(WindowRegistry::Mode::Modeless, app.ctx); }
    test::TestApp app;
};

TEST_F(Backdrop, ItsDesignSkinAndPage) {
    app.config.write("Display advertising", "1");
    // Opened by the backdrop timer's tick, as the program opens it.
    app.state.BackdropSwitch = Switch::On;
    app.session.backdropTick();
    BackdropAdWindow* w = app.windows.find<BackdropAdWindow>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->geometry(), QRect(50, 50, 600, 400));
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    struct Control {
        const char* name;
        QRect geometry;
    };
    for (const Control& c : {Control{"toppic", {0, 0, 984, 30}}, Control{"图片框2", {6, 3, 22, 26}},
                             Control{"透明标签1", {33, 4, 207, 24}}, Control{"关闭按钮1", {567, 4, 26, 20}},
                             Control{"leftpic", {0, 2, 2, 396}}, Control{"rightpic", {598, 2, 2, 396}},
                             Control{"footpic", {0, 398, 984, 2}}, Control{"超文本界面框1", {0, 28, 600, 372}}}) {
        QWidget* widget = control(w, c.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->geometry(), c.geometry) << c.name;
        EXPECT_TRUE(widget->isVisible()) << c.name;
    }
    auto* toppic = control<PictureBox>(w, "toppic");
    auto* title = control<TransparentLabel>(w, "透明标签1");
    auto* closeButton = control<PictureButton>(w, "关闭按钮1");
    EXPECT_EQ(title->parentWidget(), toppic);
    EXPECT_EQ(closeButton->parentWidget(), toppic);
    EXPECT_EQ(title->palette().color(QPalette::WindowText), QColor(236, 236, 236));
    EXPECT_FALSE(toppic->pixmap().isNull());
    EXPECT_FALSE(control<PictureBox>(w, "footpic")->pixmap().isNull());
    EXPECT_TRUE(closeButton->hasPicture());
    EXPECT_EQ(app.config.read("Display advertising"), "2");
    EXPECT_EQ(control<Browser>(w, "超文本界面框1")->page()->requestedUrl().toString().toStdString(),
              app.server.base() + "ads/beitou.html");

    closeButton->click();
    EXPECT_TRUE(w->isClosed());
    EXPECT_EQ(app.config.read("Display advertising"), "1");
}

TEST_F(Backdrop, TitlesFollowTheLanguage) {
    struct Case {
        const char* language;  // nullptr: missing
        const char *caption, *title;
    };
    for (const Case& c : {Case{"1", "维洛 背投广告", "维洛 背投广告"}, Case{"2", "维洛  背投廣告", "维洛 背投廣告"},
                          Case{"3.0", "维洛 Display ADS", "维洛 Display ADS"}, Case{nullptr, "背投广告", "背投广告"},
                          Case{"0", "背投广告", "背投广告"}}) {
        test::TestApp fresh;
        fresh.state.ProgramName = "维洛";
        if (c.language) fresh.config.write("Language", c.language);
        BackdropAdWindow* w = fresh.windows.open<BackdropAdWindow>(WindowRegistry::Mode::Modeless, fresh.ctx);
        EXPECT_EQ(control<TransparentLabel>(w, "透明标签1")->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.title));
    }
}

TEST_F(Backdrop, ContextMenusByLanguageActOnItsOwnBrowser) {
    BackdropAdWindow* w = open();
    Browser* browser = control<Browser>(w, "超文本界面框1");
    QSignalSpy finished(browser, &QWebEngineView::loadFinished);
    struct Menu {
        const char* name;
        Items items;
    };
    for (const Menu& m : {Menu{"中文", {"返回 [green]", "前进", "-", "重新载入", "-", "停止 [red]"}},
                          Menu{"繁体", {"返回 [green]", "前進", "-", "重新載入", "-", "停止 [red]"}},
                          Menu{"英语", {"GoBack  [green]", "GoForward", "-", "Refresh", "-", "Stop [red]"}}}) {
        const QMenu* menu = control<QMenu>(w, m.name);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(test::describeMenu(menu), m.items) << m.name;
    }

    // Each language pops up its own menu; no language, none.
    test::PopupMenuCloser closer;
    for (const char* language : {"3", "2", "", "1"}) {
        app.config.write("Language", language);
        emit browser->rightButtonPressed();
    }
    EXPECT_EQ(closer.seen, (std::vector<QString>{"英语", "繁体", "中文"}));

    // Reload acts on this window's page, once it has loaded: the server is asked for it again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() > 0; }, 10000));
    auto asked = [&] {
        auto paths = app.server.paths();
        return std::count(paths.begin(), paths.end(), "/ads/beitou.html");
    };
    EXPECT_EQ(asked(), 1);
    control<QMenu>(w, "英语")->actions()[3]->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return asked() == 2; }, 10000));
}

// The backdrop timer of the main window, made to tick at once.
class BackdropTimer : public ::testing::Test {
protected:
    void SetUp() override {
        main = test::startUp(app.ctx);
        ASSERT_NE(main, nullptr);
        timer = control<Timer>(main, "背投时钟");
        ASSERT_NE(timer, nullptr);
        EXPECT_EQ(timer->interval(), 60000);
        EXPECT_TRUE(timer->isActive());
        app.server.clearRequests();
    }
    // Lets the timer tick once, soon; true when it did.
    bool tick() {
        QSignalSpy ticks(timer, &QTimer::timeout);
        timer->setIntervalMs(1);
        return ticks.wait(5000);
    }
    BackdropAdWindow* backdrop() { return app.windows.find<BackdropAdWindow>(); }
    test::TestApp app;
    MainWindow* main = nullptr;
    Timer* timer = nullptr;  // the backdrop timer, 背投时钟
};

TEST_F(BackdropTimer, WhileTheSwitchIsOnTheServerSetsThePeriod) {
    struct Case {
        const char* period;
        int status;
        int interval;  // 0: stopped
    };
    for (const Case& c : {Case{"300", 200, 300000}, Case{"1.5", 200, 1500}, Case{"0.001", 200, 1000}, Case{"0", 200, 0}, Case{"", 404, 0},
                          Case{"soon", 200, 0}, Case{"-2", 200, 0}}) {
        SCOPED_TRACE(c.period);
        app.state.BackdropSwitch = Switch::On;
        app.server.set("/ads/btsj.html", c.period, c.status);
        ASSERT_TRUE(tick());
        ASSERT_NE(backdrop(), nullptr) << "opened before the period is fetched";
        EXPECT_EQ(timer->isActive(), c.interval > 0);
        if (c.interval > 0) {
            EXPECT_EQ(timer->interval(), c.interval);
        }
        pressClose(backdrop());
    }
}

TEST_F(BackdropTimer, AnAdvertisementClosedByTheUserComesBackAtTheNextTick) {
    app.state.BackdropSwitch = Switch::On;
    app.server.set("/ads/btsj.html", "0.05");
    timer->setIntervalMs(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return backdrop() != nullptr; }, 5000));
    EXPECT_EQ(timer->interval(), 1000);  // a period under a second counts as one second
    BackdropAdWindow* first = backdrop();
    QSignalSpy ticks(timer, &QTimer::timeout);
    ASSERT_TRUE(ticks.wait(5000));
    EXPECT_EQ(backdrop(), first) << "a tick while it is open keeps the same window";
    pressClose(first);
    EXPECT_EQ(app.config.read("Display advertising"), "1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return backdrop() != nullptr; }, 5000));
    EXPECT_EQ(app.config.read("Display advertising"), "2");
}

TEST_F(BackdropTimer, SwitchOffStopsItAndAnyOtherTextLeavesItTickingWithoutEffect) {
    app.state.BackdropSwitch = Switch::Off;
    ASSERT_TRUE(tick());
    EXPECT_FALSE(timer->isActive());

    for (const char* other : {"", "开\n", "on"}) {
        app.state.BackdropSwitch = readSwitch(other);
        ASSERT_TRUE(tick());
        QSignalSpy more(timer, &QTimer::timeout);
        ASSERT_TRUE(more.wait(5000));
        EXPECT_TRUE(timer->isActive());
        EXPECT_EQ(timer->interval(), 1);
    }
    EXPECT_EQ(backdrop(), nullptr);
    EXPECT_TRUE(app.server.paths().empty());
}

TEST(MemoryTimer, TrimsTheWorkingSetEveryTwoHundredMilliseconds) {
    test::TestApp app;
    MainWindow* w = test::startUp(app.ctx);
    auto* tick = w->findChild<Timer*>(QStringLiteral("内存时钟"));
    ASSERT_NE(tick, nullptr);
    EXPECT_EQ(tick->interval(), 200);
    const int before = app.system.trims;
    QSignalSpy ticks(tick, &QTimer::timeout);
    ASSERT_TRUE(ticks.wait(2000));
    EXPECT_EQ(app.system.trims, before + ticks.count());
    EXPECT_GT(app.system.trims, 0);
}

}  // namespace
}  // namespace veloro
