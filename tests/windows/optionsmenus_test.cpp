// The main window's options menus: their items by language, where they pop up, and the
// commands behind their items.
#include <gtest/gtest.h>

#include <QTest>
#include <regex>

#include "platform/system/files.h"
#include "tests/support/control.h"
#include "tests/support/messageboxes.h"
#include "tests/support/popupmenus.h"
#include "tests/support/testapp.h"
#include "windows/ads/popupwindows.h"
#include "windows/main/mainwindow.h"

namespace veloro {
namespace {

using Items = std::vector<QString>;
using test::control;

class OptionsMenu : public ::testing::Test {
protected:
    MainWindow* open() {
        MainWindow* w = test::startUp(app.ctx);
        // Forgets the start-up's requests, so that the paths a test reads afterwards come from
        // what it did itself.
        app.server.clearRequests();
        return w;
    }
    // An item of the options menu of that design name.
    QAction* item(MainWindow* w, const char* menu, const char* caption) {
        // Searches the menu's top level; the items of a submenu, such as 置顶, are not found this
        // way.
        for (QAction* a : control<QMenu>(w, menu)->actions())
            if (a->text() == QString::fromUtf8(caption)) return a;
        ADD_FAILURE() << "no item " << caption;
        return nullptr;
    }
    test::TestApp app;
};

TEST_F(OptionsMenu, EachLanguageHasItsItemsSeparatorsAndIcons) {
    MainWindow* w = open();
    QMenu* simplified = control<QMenu>(w, "选项按钮菜单");
    // describeMenu writes "-" for a separator and puts the icon's colour in brackets after the
    // caption. The order counts, as the lists are compared whole.
    EXPECT_EQ(test::describeMenu(simplified), (Items{"窗口设置 [red]", "软件选项 [red]", "-", "联系客服", "-", "升级程序",
                                                     "关于本程序", "-", "退出 [green]"}));
    // Checked before the next line uses it. The simplified menu is the one that has a submenu
    // here; the other two start with the settings item.
    ASSERT_NE(simplified->actions()[0]->menu(), nullptr);
    EXPECT_EQ(test::describeMenu(simplified->actions()[0]->menu()), (Items{"置顶", "取消置顶"}));

    QMenu* traditional = control<QMenu>(w, "繁体菜单");
    EXPECT_EQ(test::describeMenu(traditional),
              (Items{"軟件設置 [red]", "-", "聯系客服", "-", "升級程序", "關于本程序", "-", "退出 [green]"}));

    QMenu* english = control<QMenu>(w, "英文菜单");
    EXPECT_EQ(test::describeMenu(english), (Items{"Settings [red]", "-", "Contact us", "-", "Upgrade program",
                                                  "About program", "-", "Quit [green]"}));
    for (QMenu* m : {simplified, traditional, english}) {
        // As the window's children, the menus are deleted with it by Qt.
        EXPECT_EQ(m->parent(), w);
        EXPECT_TRUE(m->styleSheet().contains(kMenuColours[2].name()));
    }
}

TEST_F(OptionsMenu, TheOptionsButtonAndTheTrayIconsRightButtonPopUpTheMenuOfTheLanguage) {
    struct Case {
        const char* language;  // nullptr: missing
        std::vector<QString> menus;
    };
    // Each list names the options button's menu first and the tray icon's second. "3.0" still
    // counts as 3, while a missing language and "4" pop up nothing from either.
    for (const Case& c : {Case{"1", {"选项按钮菜单", "选项按钮菜单"}}, Case{"2", {"繁体菜单", "繁体菜单"}},
                          Case{"3.0", {"英文菜单", "英文菜单"}}, Case{nullptr, {}}, Case{"4", {}}}) {
        test::TestApp fresh;
        if (c.language) fresh.config.write("Language", c.language);
        MainWindow* w = test::startUp(fresh.ctx);
        w->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        // Changing a window flag hides the window in Qt, so it has to be shown again, here and
        // before the tray's turn.
        w->show();
        // Must exist before the click, since an open menu would otherwise wait for a user. It also
        // records the names of the menus it closes, in order.
        test::PopupMenuCloser closer;
        control<PictureButton>(w, "选项按钮")->click();
        // Read now, because the next line sets the flag again to give the tray icon the same
        // start.
        const bool onTopAfterButton = w->windowFlags() & Qt::WindowStaysOnTopHint;
        w->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        w->show();
        auto* tray = w->findChild<TrayIcon*>();
        ASSERT_NE(tray, nullptr);
        emit tray->activated(3);
        EXPECT_EQ(closer.seen, c.menus) << (c.language ? c.language : "missing");
        // The options button takes the window off the top, the tray icon leaves it.
        EXPECT_EQ(onTopAfterButton, c.menus.empty()) << (c.language ? c.language : "missing");
        EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    }
}

// Config.ini edited by hand while the program runs: the next press pops up the menus of the
// language it holds then.
TEST_F(OptionsMenu, TheMenusFollowTheLanguageEditedByHandBetweenTwoPresses) {
    app.config.write("Language", "1");
    MainWindow* w = open();
    w->show();
    struct Case {
        const char* language;
        std::vector<QString> menus;  // of the options button, then of the browser's right button
    };
    // "x" holds no number and gives no menu; "2abc" is read as the 2 it begins with. The valid
    // "2abc" after "x" also shows that a bad value does not stick.
    for (const Case& c : {Case{"1", {"选项按钮菜单", "简体右键"}}, Case{"3", {"英文菜单", "英语右键"}},
                          Case{"x", {}}, Case{"2abc", {"繁体菜单", "繁体右键"}}}) {
        const std::string stored = readWholeFile(app.config.path());
        // Written past app.config, as an editor would do it, so a value remembered from an earlier
        // read would show up as the wrong menu. The pattern stops at the line's end and leaves the
        // other settings as they were.
        ASSERT_TRUE(writeFileAtomically(app.config.path(),
                                        std::regex_replace(stored, std::regex("Language=[^\r\n]*"),
                                                           std::string("Language=") + c.language)));
        test::PopupMenuCloser closer;
        control<PictureButton>(w, "选项按钮")->click();
        emit control<Browser>(w, "WebBrowser1")->rightButtonPressed();
        EXPECT_EQ(closer.seen, c.menus) << c.language;
    }
}

TEST_F(OptionsMenu, ContactSupportHandsTheLinkUnescapedToTheOpener) {
    MainWindow* w = open();
    app.state.ProgramName = "Veloro 影音";
    app.server.set("/ads/kefuqq.html", "123");
    item(w, "选项按钮菜单", "联系客服")->trigger();
    // The account is fetched again for each press. This one fails, and the link is still handed
    // over, with nothing after "uin=".
    app.server.set("/ads/kefuqq.html", "", 404);
    item(w, "英文菜单", "Contact us")->trigger();
    EXPECT_EQ(app.system.linksOpened, (std::vector<std::string>{"tencent://message/?uin=123&Site=Veloro 影音&Menu=yes",
                                                                "tencent://message/?uin=&Site=Veloro 影音&Menu=yes"}));
    EXPECT_EQ(app.server.paths(), (std::vector<std::string>{"/ads/kefuqq.html", "/ads/kefuqq.html"}));
}

// The server's account text and the program name cannot change the link's parts: the account is
// its digits, and the name's "&", "#", "%" and line breaks are percent-encoded.
TEST_F(OptionsMenu, ContactSupportKeepsTheLinksPartsWhateverTheServerSays) {
    MainWindow* w = open();
    app.state.ProgramName = "影音&uin=666#x\r\n100%";
    app.server.set("/ads/kefuqq.html", "80 01\r\n&Menu=no#smb://x");
    item(w, "选项按钮菜单", "联系客服")->trigger();
    // The "=" inside the name stays as it is, since it cannot start a new part once the "&" before
    // it has become %26. The space in "80 01" is dropped with the other characters that are not
    // digits.
    EXPECT_EQ(app.system.linksOpened,
              std::vector<std::string>{"tencent://message/?uin=8001&Site=影音%26uin=666%23x%0D%0A100%25&Menu=yes"});
}

// The opener reports later, without holding the window up; only "nothing handles it" shows a
// message box, in the language in force then, with the account as plain text.
TEST_F(OptionsMenu, ContactSupportWithoutAHandlerSaysSoAndShowsTheAccount) {
    MainWindow* w = open();
    struct Case {
        const char* language;
        int status;
        const char* account;
        const char* text;
        const char* title;
    };
    // The last row's empty language falls back to the simplified texts, and the failed fetch in
    // the third replaces the account with a request to try later.
    for (const Case& c : {Case{"1", 200, "123", "本机没有能打开QQ聊天链接的程序。\n请在QQ中添加客服账号：123", "联系客服"},
                          Case{"2", 200, "<b>88</b>", "本機沒有能打開QQ聊天鏈接的程序。\n請在QQ中添加客服賬號：<b>88</b>", "聯系客服"},
                          Case{"3", 404, "", "No program on this computer opens the QQ chat link.\n"
                                             "The support account cannot be fetched now; please try again later.", "Contact us"},
                          Case{"", 200, "7", "本机没有能打开QQ聊天链接的程序。\n请在QQ中添加客服账号：7", "联系客服"}}) {
        // The cases share one application, so old reports are cleared to make openerReports[0] the
        // one from this press.
        app.system.openerReports.clear();
        app.config.write("Language", "1");
        app.server.set("/ads/kefuqq.html", c.account, c.status);
        item(w, "选项按钮菜单", "联系客服")->trigger();
        ASSERT_EQ(app.system.openerReports.size(), 1u);
        // Changed between the press and the report: the item was pressed under "1", and the box
        // must use the language found when the report arrives.
        app.config.write("Language", c.language);
        // In place before the reports, because a message box would otherwise wait for a user.
        test::MessageBoxAnswerer boxes;
        app.system.openerReports[0](true);
        EXPECT_TRUE(boxes.seen.empty()) << "a handler took the link";
        app.system.openerReports[0](false);
        ASSERT_EQ(boxes.seen.size(), 1u) << c.language;
        EXPECT_EQ(boxes.seen[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(boxes.seen[0].title, QString::fromUtf8(c.title));
        // With plain text the "<b>88</b>" of the second case is shown as it came, tags included,
        // and not as a bold 88.
        EXPECT_EQ(boxes.seen[0].format, Qt::PlainText);
        EXPECT_EQ(boxes.seen[0].icon, QMessageBox::Warning);
    }
}

TEST_F(OptionsMenu, UpgradeClosesEveryWindowAndStartsTheUpdaterWithoutTheExitSteps) {
    MainWindow* w = open();
    app.state.StartupSwitch = Switch::Off;
    // A closed window may be deleted at once or later. QPointer turns null in the first case, so
    // the checks below accept either without touching a dead object.
    QPointer<MainWindow> main(w);
    app.server.set("/ads/ytkg.html", "");  // neither: the side pop-up stays open, hidden
    QPointer<SidePopupWindow> other = app.windows.open<SidePopupWindow>(WindowRegistry::Mode::Modeless, app.ctx);
    ASSERT_NE(other, nullptr);
    // Clears what start-up and the side pop-up asked for; a path seen after this would come from
    // the upgrade.
    app.server.clearRequests();
    item(w, "繁体菜单", "升級程序")->trigger();
    EXPECT_EQ(app.system.programsStarted, std::vector<std::string>{app.ctx.file("Update")});
    EXPECT_TRUE(main.isNull() || main->isClosed());
    EXPECT_TRUE(other.isNull() || other->isClosed());
    EXPECT_TRUE(app.server.paths().empty());  // no exit pages
}

TEST_F(OptionsMenu, KeepOnTopItemsDoNothing) {
    MainWindow* w = open();
    // The first action of the simplified menu is 窗口设置, and its submenu holds 置顶 and 取消置顶.
    QMenu* windowSettings = control<QMenu>(w, "选项按钮菜单")->actions()[0]->menu();
    for (QAction* a : windowSettings->actions()) a->trigger();
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(app.server.paths().empty());
    EXPECT_TRUE(app.system.programsStarted.empty());
}

TEST_F(OptionsMenu, EveryExitItemRunsTheExitProcedure) {
    for (auto [menu, caption] :
         {std::pair{"选项按钮菜单", "退出"}, std::pair{"繁体菜单", "退出"}, std::pair{"英文菜单", "Quit"}}) {
        // Each exit closes its main window, so the next menu needs a new application.
        test::TestApp fresh;
        QPointer<MainWindow> w = test::startUp(fresh.ctx);
        fresh.state.StartupSwitch = Switch::On;  // the local mode: Exit closes the window at once
        for (QAction* a : control<QMenu>(w, menu)->actions())
            if (a->text() == QString::fromUtf8(caption)) a->trigger();
        EXPECT_TRUE(w.isNull() || w->isClosed()) << caption;
    }
}

}  // namespace
}  // namespace veloro
