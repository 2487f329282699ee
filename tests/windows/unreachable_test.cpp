// A page of the service's server that cannot be reached: the browser shows the program's page
// that says so, in the interface language, and its button loads the address again.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>

#include "platform/web/browser.h"
#include "platform/web/ownpages.h"
#include "platform/web/unreachablepage.h"
#include "platform/ui/window.h"
#include "tests/support/control.h"
#include "tests/support/freeport.h"
#include "tests/support/testapp.h"
#include "windows/main/mainwindow.h"

namespace veloro {
namespace {

int closedPort() { return test::freeLoopbackPort(); }

// The text the page shows in the element of that id, once the page has filled it in.
QString shownText(Browser* browser, const char* id) {
    QString text;
    bool done = false;
    browser->page()->runJavaScript(QStringLiteral("document.getElementById('%1').textContent").arg(QLatin1StringView(id)),
                                   [&](const QVariant& v) {
                                       text = v.toString();
                                       done = true;
                                   });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
    return text;
}

struct Browsing {
    explicit Browsing(test::TestApp& app) : browser(new Browser(app.system, &window)) {
        browser->setGeometry(0, 0, 600, 400);
        window.show();
    }
    // Closed before it goes, as the program's windows are: events of the hiding reach a whole window.
    ~Browsing() { window.hide(); }
    bool showsNotice() const { return isUnreachablePage(browser->url()) && completed(); }
    bool completed() const { return !browser->page()->isLoading(); }

    Window window{{{600, 400}, "t", false}};
    Browser* browser;
};

TEST(UnreachablePage, StandsInForAServicePageOnAClosedPortInTheInterfaceLanguage) {
    test::TestApp app;
    // The service's server is the one the program was set up with; its port closes.
    const std::string service = "http://127.0.0.1:" + std::to_string(closedPort()) + "/";
    test::OtherServer down(app, service, {1000, 1000});
    setUpBrowsers(down.ctx);
    struct Case {
        const char* language;
        const char* title;
        const char* retry;
    };
    for (const Case& c : {Case{"1", "无法连接到服务", "重试"}, Case{"2", "無法連線到服務", "重試"},
                          Case{"3", "The service cannot be reached", "Try again"}}) {
        app.config.write("Language", c.language);
        Browsing b(app);
        b.browser->navigate(service + "ads/tv.html?a=1&b=x+y");
        ASSERT_TRUE(QTest::qWaitFor([&] { return b.showsNotice(); }, 30000)) << b.browser->url().toString().toStdString();
        EXPECT_TRUE(b.browser->showsUnreachablePage());
        EXPECT_EQ(shownText(b.browser, "title"), QString::fromUtf8(c.title)) << c.language;
        EXPECT_EQ(shownText(b.browser, "retry"), QString::fromUtf8(c.retry)) << c.language;
    }
    setUpBrowsers(app.ctx);
}

TEST(UnreachablePage, ItsButtonLoadsTheFailedAddressAgainAsItWas) {
    test::TestApp app;
    app.server.set("/ads/tv.html", "<html><body>tv</body></html>");
    Browsing b(app);
    // Shown for the address without trying it, as the start-up does; the server is up by the press.
    const QString address = QString::fromStdString(app.server.base()) + "ads/tv.html?a=1&b=x+y%2Bz";
    b.browser->showUnreachablePage(address);
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.showsNotice(); }, 30000));
    b.browser->page()->runJavaScript(QStringLiteral("document.getElementById('retry').click()"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !app.server.requests().empty() && b.completed(); }, 30000));
    EXPECT_EQ(b.browser->url(), QUrl(address));
    EXPECT_FALSE(b.browser->showsUnreachablePage());
    EXPECT_EQ(app.server.paths(), std::vector<std::string>{"/ads/tv.html"});
}

TEST(UnreachablePage, NotForAnotherServerNorForAServicePageThatAnswers) {
    test::TestApp app;
    app.server.set("/missing-here", "", 404);
    const std::string elsewhere = "http://127.0.0.1:" + std::to_string(closedPort()) + "/page";
    const std::string answering = app.server.base() + "missing-here";
    for (const std::string& address : {elsewhere, answering}) {
        Browsing b(app);
        QSignalSpy completed(b.browser, &Browser::documentCompleted);
        b.browser->navigate(address);
        ASSERT_TRUE(QTest::qWaitFor([&] { return completed.count() >= 1 && b.completed(); }, 30000)) << address;
        EXPECT_FALSE(isUnreachablePage(b.browser->url())) << address;
        EXPECT_FALSE(b.browser->showsUnreachablePage()) << address;
    }
}

TEST(UnreachablePage, TheMainWindowShowsItWhenTheStartUpSwitchFindsNoServer) {
    test::TestApp app;
    app.config.write("Language", "3");
    const std::string service = "http://127.0.0.1:" + std::to_string(closedPort()) + "/";
    test::OtherServer down(app, service, {1000, 1000});
    setUpBrowsers(down.ctx);
    MainWindow* w = test::startUp(down.ctx);
    ASSERT_NE(w, nullptr);
    w->show();
    Browser* browser = test::control<Browser>(w, "WebBrowser1");
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return isUnreachablePage(browser->url()) && !browser->page()->isLoading(); }, 30000));
    EXPECT_TRUE(browser->isVisible());
    EXPECT_EQ(shownText(browser, "title"), QStringLiteral("The service cannot be reached"));
    EXPECT_EQ(standsInFor(browser->url()), QString::fromStdString(service));
    setUpBrowsers(app.ctx);
}

}  // namespace
}  // namespace veloro
