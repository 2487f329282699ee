#include "platform/web/browser.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>

#include "platform/ui/window.h"

namespace veloro {
namespace {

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
