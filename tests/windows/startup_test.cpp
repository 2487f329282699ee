// The main window's start-up against a loopback server: what it fetches, in which order,
// and what the user then has in front of them.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>

#include "platform/system/files.h"
#include "platform/web/ownpages.h"
#include "tests/support/control.h"
#include "tests/support/messageboxes.h"
#include "core/pagetable.h"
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

class StartUp : public ::testing::Test {
protected:
    void SetUp() override {
        app.config.write("Language", "1");
        app.server.set("/", "<html><body>start page</body></html>");
        app.server.set("/ads/namejt.html", "\xCD\xF8\xC2\xE7\xCA\xD3\xC6\xB5");  // 网络视频
        app.server.set("/ads/nameyy.html", "Server Video");
        app.server.set("/ads/zdylm1.html", kOnGbk);
        app.server.set("/ads/zdylm2.html", kOnGbk);
        app.server.set("/ads/wz1kg.html", kOffGbk);
        app.server.set("/ads/qzsj.html", kOffGbk);
        app.server.set("/ads/btkg.html", kOnGbk);
        app.server.set("/ads/ytkg.html", kOffGbk);
    }
    MainWindow* open() { return test::startUp(app.ctx); }
    // The pages fetched by the shell itself, not those the browsers load.
    Paths fetched() {
        Paths out;
        for (auto& p : app.server.paths())
            if (p.rfind("/ads/", 0) == 0) out.push_back(p);
        return out;
    }
    test::TestApp app;
};

TEST_F(StartUp, LocalModeTakesTheNamesFromTheLanguageFile) {
    app.server.set("/ads/ksqd.html", kOnGbk);
    MainWindow* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(fetched(), (Paths{"/ads/ksqd.html", "/ads/zdylm1.html", "/ads/zdylm2.html", "/ads/wz1kg.html",
                                "/ads/qzsj.html", "/ads/wz1kg.html"}));
    EXPECT_EQ(w->windowTitle(), "维洛影音");
    EXPECT_EQ(control<TransparentLabel>(w, "软件名称标签")->text(), "维洛影音");
    EXPECT_EQ(control<TransparentLabel>(w, "栏目1标签")->text(), "影视片库");
    EXPECT_EQ(app.state.StartupSwitch, Switch::On);
    EXPECT_EQ(app.state.BackdropSwitch, Switch::Neither);
    EXPECT_EQ(app.windows.find<SidePopupWindow>(), nullptr);
}

TEST_F(StartUp, ServerModeTakesTheNameFromTheServerAndOpensTheHiddenSidePopup) {
    app.config.write("Language", "3");
    app.server.set("/ads/ksqd.html", kOffGbk);
    app.server.set("/ads/wz1kg.html", kOnGbk);
    app.server.set("/ads/ads1rn.html", "Big sale");
    app.server.set("/ads/qzsj.html", kOnGbk);
    const std::string versionPage = "/" + std::string(page::kThisVersion);
    app.server.set(versionPage, kOffGbk);
    app.server.set("/ads/ytkg.html", kOnGbk);
    MainWindow* w = open();
    ASSERT_NE(w, nullptr);
    // The pages whose answers decide no other question are asked together; the caption and the
    // version page follow the answers that decide them, and the advertisement's switch is asked
    // again once its caption is in.
    EXPECT_EQ(fetched(), (Paths{"/ads/ksqd.html", "/ads/nameyy.html", "/ads/zdylm1.html", "/ads/zdylm2.html",
                                "/ads/wz1kg.html", "/ads/qzsj.html", "/ads/ads1rn.html", "/ads/wz1kg.html",
                                versionPage, "/ads/btkg.html", "/ads/ytkg.html"}));
    EXPECT_EQ(w->windowTitle(), "Server Video");
    EXPECT_EQ(control<TransparentLabel>(w, "栏目2标签")->text(), "Live TV");  // columns still from English.db
    EXPECT_EQ(app.state.BackdropSwitch, Switch::On);
    SidePopupWindow* popup = app.windows.find<SidePopupWindow>();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->isVisible());
    TransparentLabel* ad = control<TransparentLabel>(w, "文字广告1");
    ASSERT_NE(ad, nullptr);
    EXPECT_TRUE(ad->isVisible());
    EXPECT_EQ(ad->text(), "Big sale");
}

TEST_F(StartUp, EveryStartResetsTheSevenMarkers) {
    for (const char* key : {"APPWindows", "PlayerWindows", "PlayerOpen", "APPOpen", "Maximize", "APPMaximize",
                            "APPCenterMaximize"})
        app.config.write(key, "2");
    app.config.write("Display advertising", "2");
    app.server.set("/ads/ksqd.html", kOnGbk);
    open();
    for (const char* key : {"APPWindows", "PlayerWindows", "PlayerOpen", "APPOpen", "Maximize", "APPMaximize",
                            "APPCenterMaximize"})
        EXPECT_EQ(app.config.read(key), "1") << key;
    EXPECT_EQ(app.config.read("Display advertising"), "2");
}

// The desktop lets go of the hold on the screen saver when a program ends: every start takes it
// again while the settings' box is ticked (Screen read as a number, as the box reads it).
TEST_F(StartUp, EveryStartHoldsTheScreenSaverOffWhileTheBoxIsTicked) {
    struct Case {
        const char* screen;  // nullptr: the key is missing
        std::vector<bool> calls;
    };
    for (const Case& c : {Case{"1", {false}}, Case{"1.0", {false}}, Case{"0", {}}, Case{"2", {}}, Case{"", {}},
                          Case{nullptr, {}}}) {
        test::TestApp fresh;
        if (c.screen) fresh.config.write("Screen", c.screen);
        fresh.server.set("/ads/ksqd.html", kOnGbk);
        ASSERT_NE(test::startUp(fresh.ctx), nullptr);
        EXPECT_EQ(fresh.system.screenSaver, c.calls) << (c.screen ? c.screen : "missing");
    }
}

TEST_F(StartUp, WithoutAValidLanguageOrSwitchTheWindowKeepsItsDesign) {
    struct Case {
        const char* language;  // nullptr: the key is missing
        std::string startupBody;
    };
    for (const Case& c : {Case{"1.0", kOnGbk}, Case{nullptr, kOffGbk}, Case{"1", ""}, Case{"1", kOnGbk + "\n"},
                          Case{"1", "\xE5\xBC\x80"}}) {
        test::TestApp fresh;
        if (c.language) fresh.config.write("Language", c.language);
        fresh.server.set("/ads/ksqd.html", c.startupBody);
        MainWindow* w = test::startUp(fresh.ctx);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(fresh.server.paths(), Paths{"/ads/ksqd.html"}) << (c.language ? c.language : "missing");
        EXPECT_EQ(w->windowTitle(), "");
        EXPECT_EQ(control<TransparentLabel>(w, "栏目1标签")->text(), "影视片库");
        EXPECT_EQ(control<Browser>(w, "WebBrowser2")->geometry(), QRect(296, 8, 100, 100));
        EXPECT_TRUE(control<Browser>(w, "WebBrowser1")->page()->requestedUrl().isEmpty());
        EXPECT_TRUE(w->findChild<Timer*>(QStringLiteral("内存时钟"))->isRunning());
        EXPECT_EQ(fresh.windows.find<SidePopupWindow>(), nullptr);
    }
}

TEST_F(StartUp, TheLoadingPageCoversTheBrowserFromTheFirstFrameUntilTheStartUpDecides) {
    for (const std::string& mode : {std::string("?"), kOnGbk}) {
        test::TestApp fresh;
        fresh.config.write("Language", "3");
        test::HeldServer slow(fresh);
        MainWindow* w = test::startUp(slow.ctx);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->isVisible());
        // The captions of the language file depend on no server: no design sample is seen.
        EXPECT_EQ(control<TransparentLabel>(w, "栏目1标签")->text(), "Films");
        EXPECT_EQ(w->windowTitle(), "");
        Browser* loading = control<Browser>(w, "WebBrowser2");
        ASSERT_NE(loading, nullptr);
        // Before the switch has answered: the loading page over the browser area, never a flat body.
        EXPECT_TRUE(loading->isVisible()) << mode;
        EXPECT_EQ(loading->geometry(), QRect(0, 28, 984, 596)) << mode;
        EXPECT_EQ(loading->page()->requestedUrl(), ownPageAddress(OwnPage::Loading));
        slow.answerNext(mode);
        slow.answerAll("");
        EXPECT_TRUE(loading->isVisible()) << mode;
        // The design look keeps it at its design place; a start-up with a page covers the browser with it.
        EXPECT_EQ(loading->geometry(), mode == kOnGbk ? QRect(0, 28, 984, 596) : QRect(296, 8, 100, 100)) << mode;
    }
}

TEST_F(StartUp, ColumnSwitchesShowOrHideColumnsFourAndFive) {
    app.server.set("/ads/ksqd.html", kOnGbk);
    app.server.set("/ads/zdylm1.html", kOffGbk);
    app.server.set("/ads/zdylm2.html", "");
    MainWindow* w = open();
    EXPECT_FALSE(control<TransparentLabel>(w, "栏目4标签")->isVisible());
    EXPECT_TRUE(control<TransparentLabel>(w, "栏目5标签")->isVisible());
}

TEST_F(StartUp, TheLoadingPageCoversTheBrowserUntilTheStartPageHasCompleted) {
    app.server.set("/ads/ksqd.html", kOnGbk);
    MainWindow* w = open();
    Browser* browser = control<Browser>(w, "WebBrowser1");
    Browser* loading = control<Browser>(w, "WebBrowser2");
    ASSERT_TRUE(browser && loading);
    EXPECT_FALSE(browser->isVisible());
    EXPECT_TRUE(loading->isVisible());
    EXPECT_EQ(loading->geometry(), QRect(0, 28, 984, 596));
    EXPECT_EQ(loading->page()->requestedUrl(), ownPageAddress(OwnPage::Loading));
    EXPECT_EQ(browser->page()->requestedUrl().toString().toStdString(), app.server.base());
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser->isVisible(); }, 30000));
    EXPECT_FALSE(loading->isVisible());
    // Put away, so that it costs nothing while the page is shown.
    EXPECT_EQ(loading->page()->lifecycleState(), QWebEnginePage::LifecycleState::Discarded);
}

TEST_F(StartUp, WithoutANetworkOnlyTheMessageBoxIsSeenAndNothingIsFetched) {
    app.system.network = false;
    app.config.write("Maximize", "2");
    test::MessageBoxAnswerer boxes;
    EXPECT_EQ(open(), nullptr);
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].text, "请链接网络后，重新运行本程序！");
    EXPECT_EQ(boxes.seen[0].title, "提示");
    EXPECT_EQ(boxes.seen[0].icon, QMessageBox::Warning);
    EXPECT_TRUE(app.server.paths().empty());
    EXPECT_EQ(app.config.read("Maximize"), "1");
}

TEST_F(StartUp, AForcedUpgradeStartsTheUpdaterAndEndsTheProcess) {
    app.server.set("/ads/ksqd.html", kOffGbk);
    app.server.set("/ads/qzsj.html", kOnGbk);
    app.server.set("/ads/1.0.1303.21.html", kOnGbk);
    app.server.set("/ads/ytkg.html", kOnGbk);
    test::MessageBoxAnswerer boxes;
    open();
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].text, "程序已经有新版本，请升级！");
    EXPECT_EQ(boxes.seen[0].title, "警告");
    EXPECT_EQ(boxes.seen[0].icon, QMessageBox::Information);
    EXPECT_EQ(app.system.programsStarted, Paths{app.ctx.file("Update")});
    EXPECT_EQ(app.system.endProcessCalls, 1);
    Paths pages = fetched();
    EXPECT_EQ(pages.back(), "/ads/1.0.1303.21.html");  // no backdrop switch, no side pop-up
    EXPECT_EQ(app.windows.find<SidePopupWindow>(), nullptr);
}

TEST_F(StartUp, TheVersionPageIsAskedOnlyWhenTheUpgradeCheckIsOn) {
    app.server.set("/ads/ksqd.html", kOnGbk);
    app.server.set("/ads/1.0.1303.21.html", kOnGbk);
    open();
    for (auto& p : fetched()) EXPECT_NE(p, "/ads/1.0.1303.21.html");
    EXPECT_TRUE(app.system.programsStarted.empty());
}

}  // namespace
}  // namespace veloro
