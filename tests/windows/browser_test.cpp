#include "platform/web/browser.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QWebEngineHistory>
#include <QWebEnginePage>

#include "platform/ui/window.h"

namespace veloro {
namespace {

TEST(Browser, AWarmedUpBrowserHasLoadedNothingAndKeepsNoHistory) {
    Window window({{400, 300}, "t", false});
    auto* browser = new Browser(&window);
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
    auto* browser = new Browser(&window);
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
