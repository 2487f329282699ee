// The About window: its texts by language from the server, with the server gone, and its links
// and buttons.
#include "windows/settings/aboutwindow.h"

#include <gtest/gtest.h>

#include <QTest>

#include "platform/system/gbk.h"
#include "tests/support/control.h"
#include "tests/support/testapp.h"

namespace veloro {
namespace {

using Paths = std::vector<std::string>;
using test::control;
std::string gbk(const char* utf8) { return *utf8ToGbk(utf8); }
TransparentLabel* label(const QObject* w, const char* name) { return control<TransparentLabel>(w, name); }
QString text(const QObject* w, const char* name) { return label(w, name)->text(); }
const QString kTitle = "Veloro网络影音系列关于窗口";

class About : public ::testing::Test {
protected:
    void SetUp() override {
        app.server.set("/ads/namejt.html", gbk("维洛影音"));
        app.server.set("/ads/nameft.html", gbk("維洛影音"));
        app.server.set("/ads/nameyy.html", "Veloro Video");
        app.server.set("/ads/bb.html", "2.0");
        app.server.set("/ads/sjbb.html", "1.5");
        app.server.set("/ads/gyrjjt.html", gbk("简体说明"));
        app.server.set("/ads/gyrjft.html", gbk("繁體說明"));
        app.server.set("/ads/gyrjyy.html", "About the player");
    }
    // As the options menu opens it.
    AboutWindow* open(AppContext& ctx) {
        ctx.session.openAbout();
        return app.windows.find<AboutWindow>();
    }
    AboutWindow* open() { return open(app.ctx); }
    static void press(const QObject* w, const char* line, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mousePress(label(w, line), button, {}, QPoint(4, 4));
    }
    test::TestApp app;
};

struct TextCase {
    const char* language;
    const char* name;
    const char* version;
    const char* updateVersion;
    const char* description;
    const char* website;
    const char* contact;
    Paths fetches;
};

TEST_F(About, TextsFollowTheLanguageFromFivePageFetches) {
    const TextCase cases[] = {
        {"1", "维洛影音", "主程序版本：2.0", "升级程序版本：1.5", "简体说明", "软件官网 ", "联系客服",
         {"/ads/namejt.html", "/ads/bb.html", "/ads/sjbb.html", "/ads/gyrjjt.html", "/ads/namejt.html"}},
        {"2", "維洛影音", "主程序版本：2.0", "升級程序版本：1.5", "繁體說明", "軟件官網 ", "聯系客服",
         {"/ads/nameft.html", "/ads/bb.html", "/ads/sjbb.html", "/ads/gyrjft.html", "/ads/nameft.html"}},
        {"3.0", "Veloro Video", "Player Version:2.0", "Update Version1.5", "About the player", "Software Website ",
         "Contact Us", {"/ads/nameyy.html", "/ads/bb.html", "/ads/sjbb.html", "/ads/gyrjyy.html", "/ads/nameyy.html"}},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.language);
        app.server.clearRequests();
        app.config.write("Language", c.language);
        AboutWindow* w = open();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), kTitle);
        EXPECT_EQ(text(w, "名称"), QString::fromUtf8(c.name));
        EXPECT_EQ(text(w, "版本"), QString::fromUtf8(c.version));
        EXPECT_EQ(text(w, "版本3"), QString::fromUtf8(c.updateVersion));
        EXPECT_EQ(text(w, "透明标签1"), QString::fromUtf8(c.description));
        EXPECT_TRUE(text(w, "版本5").contains(QString::fromUtf8(c.name))) << text(w, "版本5").toStdString();
        EXPECT_EQ(text(w, "版本7"), QString::fromUtf8(c.website) + "http://127.0.0.1:1/site/");
        EXPECT_EQ(text(w, "版本1"), QString::fromUtf8(c.contact));
        EXPECT_FALSE(control<PictureBox>(w, "LOGO")->pixmap().isNull());
        for (const char* button : {"选项按钮", "关于按钮", "图形按钮1", "图形按钮2", "图形按钮3", "关闭按钮"})
            EXPECT_TRUE(control<PictureButton>(w, button)->hasPicture()) << button;
        EXPECT_EQ(app.server.paths(), c.fetches);
        w->close();
    }
}

TEST_F(About, WithoutALanguageTheDesignTextsStayAndNothingIsFetched) {
    for (const char* language : {"", "0", "4", "abc"}) {
        SCOPED_TRACE(language);
        app.config.write("Language", language);
        AboutWindow* w = open();
        EXPECT_EQ(w->windowTitle(), kTitle);
        EXPECT_EQ(text(w, "名称"), "Veloro网络影音系列");
        EXPECT_EQ(text(w, "版本"), "主程序版本：1.1.1303.8");
        EXPECT_EQ(text(w, "版本3"), "软件升级程序版本：1.0.1301.20");
        EXPECT_EQ(text(w, "版本1"), "影片版权协调通道");
        EXPECT_FALSE(text(w, "版本5").isEmpty());
        EXPECT_FALSE(text(w, "透明标签1").isEmpty());
        EXPECT_TRUE(text(w, "版本7").endsWith("http://127.0.0.1:1/site/"));
        EXPECT_TRUE(control<PictureBox>(w, "LOGO")->pixmap().isNull());
        for (const char* button : {"选项按钮", "关于按钮", "图形按钮1", "图形按钮2", "图形按钮3"})
            EXPECT_FALSE(control<PictureButton>(w, button)->hasPicture()) << button;
        EXPECT_TRUE(control<PictureButton>(w, "关闭按钮")->hasPicture());
        EXPECT_TRUE(app.server.paths().empty());
        w->close();
    }
}

TEST_F(About, WithTheServerUnreachableItOpensWithThePrefixesAlone) {
    test::OtherServer gone(app, "http://127.0.0.1:1/", {500, 500}, "http://127.0.0.1:1/site/");
    app.config.write("Language", "3");
    AboutWindow* w = open(gone.ctx);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(text(w, "名称"), "");
    EXPECT_EQ(text(w, "透明标签1"), "");
    EXPECT_EQ(text(w, "版本"), "Player Version:");
    EXPECT_EQ(text(w, "版本3"), "Update Version");
    EXPECT_EQ(text(w, "版本5"), "Copyright © . All rights reserved.");
    EXPECT_EQ(text(w, "版本7"), "Software Website http://127.0.0.1:1/site/");
}

TEST_F(About, WhileTheServersTextsTravelTheirLabelsAreBlankNotTheDesignsSamples) {
    app.config.write("Language", "1");
    test::HeldServer slow(app);
    auto* w = open(slow.ctx);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(slow.waiting.size(), 1u);
    for (const char* name : {"名称", "版本", "版本3", "透明标签1", "版本5"}) EXPECT_EQ(text(w, name), "") << name;
    EXPECT_EQ(text(w, "版本1"), "联系客服");  // the window's own texts are there at once
    slow.answerAll("9");
    EXPECT_EQ(text(w, "名称"), "9");
    EXPECT_EQ(text(w, "版本"), "主程序版本：9");
}

TEST_F(About, ServerTextsAreShownAsTheyAreEvenWhenTheyLookLikeMarkup) {
    app.server.set("/ads/gyrjyy.html", "<b>bold</b> <img src=\"/etc/hostname\">\n2nd line");
    app.config.write("Language", "3");
    AboutWindow* w = open();
    EXPECT_EQ(text(w, "透明标签1"), "<b>bold</b> <img src=\"/etc/hostname\">\n2nd line");
    EXPECT_EQ(label(w, "透明标签1")->textFormat(), Qt::PlainText);
}

TEST_F(About, ALongLineIsWidenedNoFurtherThanTheNextControl) {
    app.ctx.websiteAddress = "http://www.veloro.example/a/very/long/address/of/the/site?with=a&long=query";
    app.config.write("Language", "3");
    AboutWindow* w = open();
    EXPECT_EQ(label(w, "版本7")->geometry(), QRect(160, 257, 434 - 160, 16));  // up to the contact line
    const QRect contact = label(w, "版本1")->geometry();
    EXPECT_EQ(contact.left(), 434);
    EXPECT_LE(contact.right(), 549);
}

TEST_F(About, TheWebSiteLineOpensTheAddressAtThePress) {
    app.config.write("Language", "1");
    AboutWindow* w = open();
    press(w, "版本7");
    EXPECT_EQ(app.system.linksOpened, Paths{"http://127.0.0.1:1/site/"});
    press(w, "版本7", Qt::RightButton);
    EXPECT_EQ(app.system.linksOpened.size(), 1u);
}

TEST_F(About, TheContactLineRunsTheContactCommandAtThePress) {
    app.config.write("Language", "3");
    app.state.ProgramName = "维洛 影音";
    app.server.set("/ads/kefuqq.html", "123");
    AboutWindow* w = open();
    app.server.clearRequests();
    press(w, "版本1");
    EXPECT_EQ(app.server.paths(), Paths{"/ads/kefuqq.html"});
    EXPECT_EQ(app.system.linksOpened, Paths{"tencent://message/?uin=123&Site=维洛 影音&Menu=yes"});
}

TEST_F(About, ApplyDoesNothingAndConfirmOrCancelClose) {
    app.config.write("Language", "1");
    const std::string stored = app.config.read("Language");
    AboutWindow* w = open();
    QTest::mouseClick(control<PictureButton>(w, "图形按钮3"), Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_FALSE(w->isClosed());
    EXPECT_TRUE(app.system.linksOpened.empty());
    EXPECT_TRUE(app.system.autostartCalls.empty());
    EXPECT_EQ(app.config.read("Tray"), "");
    for (const char* button : {"图形按钮1", "图形按钮2", "关闭按钮"}) {
        AboutWindow* again = open();
        QTest::mouseClick(control<PictureButton>(again, button), Qt::LeftButton, {}, QPoint(6, 6));
        EXPECT_TRUE(again->isClosed()) << button;
    }
    EXPECT_EQ(app.config.read("First"), "");  // About writes nothing
}

}  // namespace
}  // namespace veloro
