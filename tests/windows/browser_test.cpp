#include "platform/web/browser.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <vector>

#include "platform/ui/window.h"
#include "tests/support/recordingservices.h"

namespace veloro {
namespace {

TEST(Browser, AWarmedUpBrowserHasLoadedNothingAndKeepsNoHistory) {
    Window window({{400, 300}, "t", false});
    test::RecordingServices system;
    auto* browser = new Browser(system, &window);
    QSignalSpy started(browser, &QWebEngineView::loadStarted);
    QSignalSpy completed(browser, &Browser::documentCompleted);
    browser->warmUp();
    window.show();
    EXPECT_TRUE(browser->url().isEmpty());

    // The first page loaded is the only one: nothing loaded before it, nothing to go back to.
    browser->navigate(std::string(VELORO_PROGRAM_FOLDER) + "/Html/Loading.html");
    ASSERT_TRUE(QTest::qWaitFor([&] { return completed.count() == 1; }, 30000));
    EXPECT_EQ(started.count(), 1);
    EXPECT_FALSE(browser->history()->canGoBack());
}

TEST(Browser, APageDiscardedWhenHiddenComesBackWhenShown) {
    Window window({{400, 300}, "t", false});
    test::RecordingServices system;
    auto* browser = new Browser(system, &window);
    browser->setGeometry(0, 0, 400, 300);
    window.show();
    QSignalSpy completed(browser, &Browser::documentCompleted);
    const std::string page = std::string(VELORO_PROGRAM_FOLDER) + "/Html/Loading.html";
    browser->navigate(page);
    ASSERT_TRUE(QTest::qWaitFor([&] { return completed.count() == 1; }, 30000));

    browser->hideAndDiscard();
    EXPECT_FALSE(browser->isVisible());
    EXPECT_EQ(browser->page()->lifecycleState(), QWebEnginePage::LifecycleState::Discarded);

    browser->show();
    EXPECT_EQ(browser->page()->lifecycleState(), QWebEnginePage::LifecycleState::Active);
    ASSERT_TRUE(QTest::qWaitFor([&] { return completed.count() == 2; }, 30000));
    EXPECT_EQ(browser->url(), QUrl::fromLocalFile(QString::fromStdString(page)));
}

}  // namespace
}  // namespace veloro

namespace veloro {
namespace {

// A page's new window that no handler cancels goes to the user's web browser: web addresses
// alone, each as the page asked for it; a cancelled one goes nowhere.
TEST(Browser, ANewWindowLeftAloneOpensInTheWebBrowserForWebAddressesAlone) {
    test::RecordingServices system;
    Window window({{400, 300}, "t", false});
    auto* browser = new Browser(system, &window);
    browser->setGeometry(0, 0, 400, 300);
    window.show();
    QSignalSpy completed(browser, &Browser::documentCompleted);
    browser->setHtml("<html><body>ad</body></html>", QUrl("http://127.0.0.1:1/ads/youtan.html"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return completed.count() == 1; }, 30000));

    const qsizetype windowsBefore = QApplication::topLevelWidgets().size();
    std::vector<QUrl> requested;
    bool cancel = false;
    browser->setNewWindowPolicy([&](const QUrl& address) {
        requested.push_back(address);
        return cancel;
    });
    struct Case {
        const char* asked;
        const char* opened;  // nullptr: nothing opened
        bool cancelled;
    };
    for (const Case& c : {Case{"https://ads.example/click?id=7&to=a%20b", "https://ads.example/click?id=7&to=a%20b", false},
                          Case{"HTTP://Ads.Example/影音", "http://ads.example/%E5%BD%B1%E9%9F%B3", false},
                          Case{"tencent://message/?uin=1", nullptr, false},
                          Case{"ftp://ads.example/a", nullptr, false},
                          Case{"http://ads.example/kept", nullptr, true}}) {
        const size_t before = requested.size();
        system.linksOpened.clear();
        cancel = c.cancelled;
        browser->page()->runJavaScript(QStringLiteral("window.open('%1')").arg(QString::fromUtf8(c.asked)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return requested.size() == before + 1; }, 10000)) << c.asked;
        if (c.opened)
            EXPECT_EQ(system.linksOpened, std::vector<std::string>{c.opened}) << c.asked;
        else
            EXPECT_TRUE(system.linksOpened.empty()) << c.asked << " opened " << system.linksOpened.front();
    }
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windowsBefore) << "no window of the program's own";
}

}  // namespace
}  // namespace veloro
