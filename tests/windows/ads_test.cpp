// Text advertisements and the two pop-ups against a loopback server.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>

#include "tests/support/control.h"
#include "tests/support/switchbodies.h"
#include "tests/support/testapp.h"
#include "windows/ads/popupwindows.h"
#include "windows/ads/textadvertisement.h"
#include "windows/common/framedesign.h"
#include "windows/browse/playerwindow.h"
#include "windows/main/mainwindow.h"

namespace veloro {
namespace {

using test::control;
using test::kOnGbk;
using test::kOffGbk;
using Paths = std::vector<std::string>;

class TextAdvertisement : public ::testing::Test {
protected:
    // Text advertisement 2 as the builder makes it from its design row, alone in a title bar.
    TransparentLabel* label() {
        bar = std::make_unique<QWidget>();
        row.parent = "";
        controls = std::make_unique<DesignedControls>(bar.get(), std::span(&row, 1), app.system);
        auto* l = controls->get<TransparentLabel>("文字广告2");
        connectTextAdvertisement(app.ctx, l);
        return l;
    }
    bool shown(TransparentLabel* l) { return !l->isHidden(); }
    // The player's advertisement as the session shows it: a new window of the main browser opens
    // the player, whose advertisement follows.
    TransparentLabel* shownInPlayer() {
        app.server.set("/ads/wz2kg.html", kOnGbk);
        WindowMarkers(app.config).resetAtStart();
        EXPECT_TRUE(app.session.routeNewWindow("http://127.0.0.1:1/film.html"));
        auto* player = app.windows.find<PlayerWindow>();
        if (!player) return nullptr;
        auto* ad = control<TransparentLabel>(player, "文字广告2");
        if (ad && !shown(ad)) ADD_FAILURE() << "the advertisement is not shown";
        return ad;
    }
    test::TestApp app;
    std::unique_ptr<QWidget> bar;
    ControlDesign row = frame::textAdvertisement(2);
    std::unique_ptr<DesignedControls> controls;
};

TEST_F(TextAdvertisement, SwitchOnShowsTheCaptionInItsColourInItsWindow) {
    app.server.set("/ads/wz2kg.html", kOnGbk);
    app.server.set("/ads/ads2rn.html", "\xD0\xC2\xC6\xAC");  // 新片
    TransparentLabel* l = label();
    EXPECT_EQ(l->objectName(), "文字广告2");
    EXPECT_EQ(l->geometry(), QRect(464, 4, 360, 24));
    EXPECT_FALSE(shown(l));
    TransparentLabel* ad = shownInPlayer();
    ASSERT_NE(ad, nullptr);
    EXPECT_EQ(ad->text(), "新片");
    EXPECT_EQ(ad->palette().color(QPalette::WindowText), QColor(192, 96, 0));
    // The switch is asked again once the caption is in.
    EXPECT_EQ(app.server.paths(), (Paths{"/ads/wz2kg.html", "/ads/ads2rn.html", "/ads/wz2kg.html"}));
}

TEST_F(TextAdvertisement, APressOpensTheAddressPageWithTheLinkOpener) {
    app.server.set("/ads/ads2dz.html", "http://example.test/promo?a=1&b=\xB6\xFE");  // GBK
    TransparentLabel* l = shownInPlayer();
    ASSERT_NE(l, nullptr);
    app.server.clearRequests();
    QTest::mousePress(l, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(app.system.linksOpened, Paths{"http://example.test/promo?a=1&b=二"});
    EXPECT_EQ(app.server.paths(), Paths{"/ads/ads2dz.html"});
    app.server.set("/ads/ads2dz.html", "", 500);
    QTest::mousePress(l, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(app.system.linksOpened.size(), 1u) << "a failed fetch opens nothing";
}

TEST_F(TextAdvertisement, APressOpensWebAddressesAlone) {
    TransparentLabel* l = shownInPlayer();
    ASSERT_NE(l, nullptr);
    app.server.clearRequests();
    const Paths refused = {"file:///etc/passwd", "javascript:alert(document.cookie)", "FILE:/tmp/x",
                           " vbscript:msgbox(1)", "data:text/html,<script>alert(1)</script>", "www.example.test",
                           "/home/user/run.sh", "smb://share.example/public/run.desktop", "sftp://host.example/",
                           "nfs://host.example/export", "apt:evil", "vscode://file/etc/passwd", "help:gnome-help",
                           "view-source:file:///etc/passwd", "mailto:ads@example.test?attach=/etc/shadow",
                           "tencent://message/?uin=1", "http:// --new-window file:///etc/passwd",
                           "http://\\\\attacker\\share", "https://example.test/a b", ""};
    for (const std::string& address : refused) {
        app.server.set("/ads/ads2dz.html", address);
        QTest::mousePress(l, Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_EQ(app.system.linksOpened, Paths{}) << address;
    }
    // The link is read as a browser reads it.
    app.server.set("/ads/ads2dz.html", " HTTPS://example.test/a%20b\r\n");
    QTest::mousePress(l, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(app.system.linksOpened, Paths{"HTTPS://example.test/a%20b"});
    EXPECT_EQ(app.server.paths(), Paths(refused.size() + 1, "/ads/ads2dz.html"));
}

class Popups : public ::testing::Test {
protected:
    // The side pop-up as the start-up in the server mode opens it, with its switch answering this.
    SidePopupWindow* startWithSidePopup(const std::string& sideSwitch) {
        app.config.write("Language", "1");
        app.server.set("/ads/ksqd.html", kOffGbk);
        app.server.set("/ads/ytkg.html", sideSwitch);
        EXPECT_NE(test::startUp(app.ctx), nullptr);
        return app.windows.find<SidePopupWindow>();
    }
    test::TestApp app;
};

TEST_F(Popups, SideSwitchOnLoadsTheAdvertisementAndShowsItInTheCornerWhenTheCountdownEnds) {
    auto* p = startWithSidePopup(kOnGbk);
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->isVisible());
    EXPECT_EQ(p->size(), QSize(296, 246));
    HtmlView* view = control<HtmlView>(p, "超文本浏览框1");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->geometry(), QRect(-2, -2, 300, 250));
    EXPECT_EQ(view->page()->requestedUrl().toString().toStdString(), app.server.base() + "ads/youtan.html");
    Timer* countdown = control<Timer>(p, "时钟1");
    Timer* closing = control<Timer>(p, "时钟2");
    ASSERT_NE(countdown, nullptr);
    ASSERT_NE(closing, nullptr);
    EXPECT_EQ(countdown->interval(), 1000);
    EXPECT_EQ(closing->interval(), 20000);
    EXPECT_TRUE(control<PictureButton>(p, "图形按钮1")->hasPicture());

    // Five seconds of the countdown, shortened: shown at the fifth tick, not before.
    QSignalSpy ticks(countdown, &QTimer::timeout);
    countdown->setIntervalMs(50);
    ASSERT_TRUE(QTest::qWaitFor([&] { return p->isVisible(); }, 3000));
    EXPECT_EQ(ticks.count(), 5);
    QSize screen = p->screenSize();
    EXPECT_EQ(p->pos(), QPoint(screen.width() - 300, screen.height() - 250));
    EXPECT_FALSE(countdown->isActive());
}

TEST_F(Popups, SideSwitchOffClosesItDuringItsCreation) {
    EXPECT_EQ(startWithSidePopup(kOffGbk), nullptr);
    EXPECT_EQ(app.state.SidePopupSwitch, Switch::Off);
}

TEST_F(Popups, SideSwitchNeitherLeavesItHiddenUntilItsClosingTimer) {
    auto* p = startWithSidePopup("?");
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(control<HtmlView>(p, "超文本浏览框1")->page()->requestedUrl().isEmpty());
    Timer* countdown = control<Timer>(p, "时钟1");
    Timer* closing = control<Timer>(p, "时钟2");
    ASSERT_NE(countdown, nullptr);
    ASSERT_NE(closing, nullptr);
    // Its countdown never ends.
    QSignalSpy ticks(countdown, &QTimer::timeout);
    countdown->setIntervalMs(10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks.count() >= 8; }, 3000));
    EXPECT_FALSE(p->isVisible());
    closing->setIntervalMs(20);  // its 20 seconds, shortened
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.windows.find<SidePopupWindow>() == nullptr; }, 3000));
}

TEST_F(Popups, SideCloseButtonClosesIt) {
    auto* p = startWithSidePopup(kOnGbk);
    ASSERT_NE(p, nullptr);
    p->show();
    QTest::mouseClick(control<PictureButton>(p, "图形按钮1"), Qt::LeftButton);
    EXPECT_EQ(app.windows.find<SidePopupWindow>(), nullptr);
}

TEST_F(Popups, ExitPopupShowsItsAdvertisementAndItsCloseButtonEndsTheProgram) {
    app.server.set("/ads/ttkg.html", kOnGbk);
    app.server.set("/ads/rjyyqz.html", kOffGbk);
    app.server.set("/ads/ksqd.html", "");
    auto* main = test::startUp(app.ctx);
    app.state.StartupSwitch = Switch::Off;
    app.session.exit();
    EXPECT_FALSE(main->isVisible());
    auto* p = app.windows.find<ExitPopupWindow>();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(p->windowTitle(), "Veloro网络影音系列退弹广告");
    EXPECT_EQ(control<HtmlView>(p, "超文本浏览框1")->page()->requestedUrl().toString().toStdString(),
              app.server.base() + "ads/tuitan.html");
    Timer* ending = control<Timer>(p, "时钟1");
    ASSERT_NE(ending, nullptr);
    EXPECT_EQ(ending->interval(), 15000);
    EXPECT_EQ(control<PictureButton>(p, "图形按钮1")->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(control<PictureButton>(p, "图形按钮1"), Qt::LeftButton);
    EXPECT_EQ(app.windows.find<MainWindow>(), nullptr);
    EXPECT_EQ(app.windows.find<ExitPopupWindow>(), nullptr);
}

TEST_F(Popups, TheExitPopupsEndClosesEveryOpenWindow) {
    app.server.set("/ads/ttkg.html", kOnGbk);
    app.server.set("/ads/ksqd.html", "");
    auto* main = test::startUp(app.ctx);
    ASSERT_NE(app.windows.open<PlayerWindow>(WindowRegistry::Mode::Modeless, app.ctx, QString()), nullptr);
    main->hide();
    auto* p = app.windows.open<ExitPopupWindow>(WindowRegistry::Mode::Modeless, app.ctx);
    ASSERT_NE(p, nullptr);
    QTest::mouseClick(control<PictureButton>(p, "图形按钮1"), Qt::LeftButton);
    EXPECT_EQ(app.windows.find<MainWindow>(), nullptr);
    EXPECT_EQ(app.windows.find<PlayerWindow>(), nullptr);
    EXPECT_EQ(app.windows.find<ExitPopupWindow>(), nullptr);
}

TEST_F(Popups, ExitPopupTimerEndsTheProgram) {
    app.server.set("/ads/ttkg.html", "");
    app.server.set("/ads/ksqd.html", "");
    test::startUp(app.ctx);
    auto* p = app.windows.open<ExitPopupWindow>(WindowRegistry::Mode::Modeless, app.ctx);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(control<HtmlView>(p, "超文本浏览框1")->page()->requestedUrl().isEmpty());
    Timer* ending = control<Timer>(p, "时钟1");
    ASSERT_NE(ending, nullptr);
    ending->setIntervalMs(20);  // its 15 seconds, shortened
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.windows.find<MainWindow>() == nullptr; }, 3000));
    EXPECT_EQ(app.windows.find<ExitPopupWindow>(), nullptr);
}


}  // namespace
}  // namespace veloro
