/*
 * Drives real Browser widgets inside a Window and checks what they load, when they load it and
 * what they refuse. Loading is asynchronous, so the tests attach signal spies first, call
 * navigate, then turn the event loop until documentCompleted has been counted. Calls that should
 * load nothing are followed by a fixed wait or by a page that does load, since an absent event
 * cannot be waited for. The NewWindows fixture adds real mouse clicks and compares the requests
 * its policy callback saw with the links RecordingServices was told to open.
 */
#include "platform/web/browser.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <filesystem>
#include <vector>

#include "platform/system/files.h"
#include "platform/web/ownpages.h"
#include "platform/ui/window.h"
#include "tests/support/pageserver.h"
#include "tests/support/recordingservices.h"
#include "tests/support/tempdir.h"

namespace veloro {
namespace {

// Kept as text because navigate takes text; the tests turn it back into a QUrl, or turn url() into
// text, to compare.
const QString kLoadingPage = ownPageAddress(OwnPage::Loading).toString();

// The spies are attached before warmUp, so a load caused by warming up would be counted too. Had
// it loaded a blank page, started would reach 2 after the navigation below.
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
    browser->navigate(kLoadingPage);
    // ASSERT rather than EXPECT: the checks that follow mean nothing if the page never completed.
    // The wait ends as soon as the count is reached, so 30 seconds is a ceiling for slow machines.
    ASSERT_TRUE(QTest::qWaitFor([&] { return completed.count() == 1; }, 30000));
    EXPECT_EQ(started.count(), 1);
    EXPECT_FALSE(browser->history()->canGoBack());
}

// While held, navigate just remembers an address, and a later call replaces the earlier one. Two
// different addresses are given so that the final url and the empty history together tell "last
// one loaded" from "both loaded in turn".
TEST(Browser, AHeldBrowserMakesNoPageUntilStartedAndThenLoadsTheLastAddressItWasGiven) {
    Window window({{400, 300}, "t", false});
    test::RecordingServices system;
    auto* browser = new Browser(system, &window);
    browser->setGeometry(0, 0, 400, 300);
    browser->holdUntilStarted();
    QSignalSpy completed(browser, &Browser::documentCompleted);
    browser->navigate(QStringLiteral("about:blank"));
    browser->navigate(kLoadingPage);
    window.show();
    // Nothing should happen here, so there is no signal to wait for. The pause gives a load that
    // started wrongly the time to show itself.
    QTest::qWait(200);
    EXPECT_EQ(browser->focusProxy(), nullptr) << "no page view: the engine was not asked for a page";
    EXPECT_EQ(completed.count(), 0);
    EXPECT_TRUE(browser->url().isEmpty());

    // Releases the hold; from here the browser loads the remembered address like an ordinary
    // navigation.
    browser->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return completed.count() == 1; }, 30000));
    EXPECT_EQ(browser->url().toString(), kLoadingPage);
    EXPECT_FALSE(browser->history()->canGoBack()) << "about:blank was held, then replaced, never loaded";
    // The page is made late, at start, and must still belong to the shared profile, whose settings
    // would otherwise not apply to it.
    EXPECT_EQ(browser->page()->profile(), Browser::sharedProfile());
}

// stop during the hold has to forget the remembered address, or start would load a page the caller
// had already given up.
TEST(Browser, AHeldNavigationThatWasStoppedIsNotLoaded) {
    Window window({{400, 300}, "t", false});
    test::RecordingServices system;
    auto* browser = new Browser(system, &window);
    browser->holdUntilStarted();
    browser->navigate(kLoadingPage);
    browser->stop();
    // Attached just before start, so the count covers what start and showing the window bring
    // about.
    QSignalSpy started(browser, &QWebEngineView::loadStarted);
    browser->start();
    window.show();
    QTest::qWait(300);
    EXPECT_EQ(started.count(), 0);
    EXPECT_TRUE(browser->url().isEmpty());
}

// A discarded page gives up its content and keeps its address, so making it active again loads it
// anew. That is why a second documentCompleted is expected without a second navigate.
TEST(Browser, APageDiscardedWhenHiddenComesBackWhenShown) {
    Window window({{400, 300}, "t", false});
    test::RecordingServices system;
    auto* browser = new Browser(system, &window);
    browser->setGeometry(0, 0, 400, 300);
    window.show();
    QSignalSpy completed(browser, &Browser::documentCompleted);
    browser->navigate(kLoadingPage);
    ASSERT_TRUE(QTest::qWaitFor([&] { return completed.count() == 1; }, 30000));

    // The engine refuses to discard a page that is visible, so hiding has to come before the
    // change of state.
    browser->hideAndDiscard();
    EXPECT_FALSE(browser->isVisible());
    EXPECT_EQ(browser->page()->lifecycleState(), QWebEnginePage::LifecycleState::Discarded);

    browser->show();
    // The state changes at once, while the content returns later; hence the separate wait for the
    // second completion.
    EXPECT_EQ(browser->page()->lifecycleState(), QWebEnginePage::LifecycleState::Active);
    ASSERT_TRUE(QTest::qWaitFor([&] { return completed.count() == 2; }, 30000));
    EXPECT_EQ(browser->url(), QUrl(kLoadingPage));
}

// What the program itself loads: web addresses, about:blank and its own pages; nothing else,
// however it is written, and no local file at all, not even its own pages' files.
TEST(Browser, TheProgramLoadsWebAddressesAboutBlankAndItsOwnPagesAlone) {
    // The file behind an own page. Its veloro address is accepted below, while the same page named
    // as a file URL or as a plain path is refused.
    const QString shipped = QString::fromStdString(std::string(VELORO_PROGRAM_FOLDER) + "/Html/Loading.html");
    for (const QUrl& yes : {QUrl("http://127.0.0.1:8731/"), QUrl("https://video.example/a b"), QUrl("HTTP://VIDEO.EXAMPLE/"),
                            QUrl("about:blank"), ownPageAddress(OwnPage::Loading),
                            ownPageAddress(OwnPage::Unreachable, QUrl("http://127.0.0.1:1/a?b=c&d")),
                            ownPageAddress(OwnPage::Crashed, QUrl("https://video.example/"))})
        EXPECT_TRUE(Browser::mayLoad(yes)) << yes.toString().toStdString();
    // The scheme alone is not enough: an unknown name, an empty one, and a known name written with
    // slashes are all refused.
    for (const QUrl& no : {QUrl::fromLocalFile(shipped), QUrl("veloro:retry"), QUrl("veloro:other"), QUrl("veloro:"),
                           QUrl("veloro://loading"), QUrl("veloro:/loading"), QUrl("VELORO:settings")})
        EXPECT_FALSE(Browser::mayLoad(no)) << no.toString().toStdString();
    // Addresses as navigate takes them: the texts of a status bar, a server page or a page's request.
    for (const char* no : {"smb://share.example/public/run.desktop", "sftp://host.example/", "nfs://host.example/export",
                           "apt:evil-package", "vscode://file/etc/passwd", "help:gnome-help", "view-source:file:///etc/passwd",
                           "view-source:http://a/", "mailto:a@example.test?attach=/etc/shadow", "javascript:alert(1)",
                           "data:text/html,<script>x</script>", "file:///etc/passwd", "FILE:///etc/passwd", "/etc/passwd",
                           "about:version", "about:blank#x", "chrome://settings", "qrc:/x.html", "qrc:///", "ftp://a/",
                           "tencent://message/?uin=1", "games/index.html", "http://", "http:///etc/passwd", " ", ""})
        EXPECT_FALSE(Browser::mayLoad(addressToUrl(QString::fromUtf8(no)))) << no;
    // A plain path has no scheme; addressToUrl must not turn it into something loadable.
    EXPECT_FALSE(Browser::mayLoad(addressToUrl(shipped)));
    // Raw spaces and Chinese characters in a web address are accepted as typed, without the caller
    // encoding them first.
    for (const char* yes : {"HTTP://VIDEO.EXAMPLE/", "http://video.example/a b", "https://video.example/影音", "veloro:loading"})
        EXPECT_TRUE(Browser::mayLoad(addressToUrl(QString::fromUtf8(yes)))) << yes;
}

TEST(Browser, ARefusedAddressIsNeverLoaded) {
    test::TempDir dir;
    test::PageServer server;
    // A local page a page got saved: were it loaded, it would report to the server.
    writeFileAtomically(dir.file("evil.html"), "<html><body><img src='" + server.base() + "stolen'></body></html>");
    Window window({{400, 300}, "t", false});
    test::RecordingServices system;
    auto* browser = new Browser(system, &window);
    window.show();
    QSignalSpy started(browser, &QWebEngineView::loadStarted);
    QSignalSpy completed(browser, &Browser::documentCompleted);
    // The same local file as a plain path and as a file URL, then a data address and a script that
    // would lead to the file.
    for (const std::string& refused : {dir.file("evil.html"), "file://" + dir.file("evil.html"), std::string("data:text/html,x"),
                                       std::string("javascript:location='file://") + dir.file("evil.html") + "'"})
        browser->navigate(refused);
    // The own page after them is the first thing the browser loads.
    browser->navigate(kLoadingPage);
    // The accepted page was asked for last, so its completion also marks the point by which a
    // wrongly accepted earlier address would have started.
    ASSERT_TRUE(QTest::qWaitFor([&] { return completed.count() == 1; }, 30000));
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(browser->url(), QUrl(kLoadingPage));
    EXPECT_TRUE(server.requests().empty());
}

// Checked on the profile because pages take their settings from it unless they set their own.
TEST(Browser, LocalContentReadsNoFileAndReachesNoServer) {
    QWebEngineSettings* settings = Browser::sharedProfile()->settings();
    EXPECT_FALSE(settings->testAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls));
    EXPECT_FALSE(settings->testAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls));
}

// A page's new window that no handler cancels goes to the user's web browser: web addresses
// alone, each as the page asked for it, and only at the user's click; a cancelled one goes nowhere.
class NewWindows : public ::testing::Test {
protected:
    void SetUp() override {
        browser = new Browser(system, &window);
        browser->setGeometry(0, 0, 400, 300);
        window.show();
        // The callback reads cancel at the moment of the request, so a test can change the answer
        // between clicks. Returning true cancels the request, and then nothing is opened.
        browser->setNewWindowPolicy([this](const QUrl& address) {
            requested.push_back(address);
            return cancel;
        });
    }
    // A page that is one link to the address, filling it, and a script that opens it by itself.
    void showLinkTo(const QString& address) {
        // A new spy for each page, so the count starts at zero even when a test shows several
        // pages.
        QSignalSpy completed(browser, &Browser::documentCompleted);
        // Escaping keeps an & in the address from being read as the start of an HTML entity. The
        // base address is not fetched; it gives the page a web origin.
        browser->page()->setHtml(QStringLiteral("<html><body style='margin:0'><a href='%1' target='_blank' "
                                                "style='position:fixed;left:0;top:0;right:0;bottom:0'>ad</a></body></html>")
                                     .arg(address.toHtmlEscaped()),
                                 QUrl("http://127.0.0.1:1/ads/youtan.html"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return completed.count() == 1; }, 30000));
        // Clicks go to the engine's inner input widget, which may not be there yet when the page
        // completes.
        ASSERT_TRUE(QTest::qWaitFor([&] { return browser->focusProxy() != nullptr; }, 10000));
    }
    // Clicks the link and returns once the policy callback has seen exactly one more request. The
    // callback runs for cancelled requests as well, so this works for both answers.
    void clickAndWait() {
        const size_t before = requested.size();
        QWidget* input = browser->focusProxy();
        QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(50, 50));
        ASSERT_TRUE(QTest::qWaitFor([&] { return requested.size() == before + 1; }, 30000));
    }
    Window window{{{400, 300}, "t", false}};
    test::RecordingServices system;
    Browser* browser = nullptr;
    // Grows over the whole test and is not cleared between clicks; clickAndWait compares it with
    // its size beforehand.
    std::vector<QUrl> requested;
    bool cancel = false;
};

TEST_F(NewWindows, AClickThroughLeftAloneOpensInTheWebBrowserForWebAddressesAlone) {
    // Taken before the first click, so that a window the program opened itself for any of the
    // cases shows up at the end.
    const qsizetype windowsBefore = QApplication::topLevelWidgets().size();
    struct Case {
        const char* asked;
        const char* opened;  // nullptr: nothing opened
        bool cancelled;
    };
    // The first address keeps its %20 and & untouched. In the second the scheme and host become
    // lower case and 影音 becomes its UTF-8 bytes, %E5%BD%B1%E9%9F%B3. The last is a web address
    // that would open, were it not cancelled.
    for (const Case& c : {Case{"https://ads.example/click?id=7&to=a%20b", "https://ads.example/click?id=7&to=a%20b", false},
                          Case{"HTTP://Ads.Example/影音", "http://ads.example/%E5%BD%B1%E9%9F%B3", false},
                          Case{"tencent://message/?uin=1", nullptr, false},
                          Case{"smb://share.example/public/run.desktop", nullptr, false},
                          Case{"ftp://ads.example/a", nullptr, false},
                          Case{"http://ads.example/kept", nullptr, true}}) {
        SCOPED_TRACE(c.asked);
        // Emptied for each case, or a link opened earlier would be taken for this one's.
        system.linksOpened.clear();
        cancel = c.cancelled;
        showLinkTo(QString::fromUtf8(c.asked));
        clickAndWait();
        if (c.opened)
            EXPECT_EQ(system.linksOpened, std::vector<std::string>{c.opened});
        else
            EXPECT_EQ(system.linksOpened, std::vector<std::string>{});
    }
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windowsBefore) << "no window of the program's own";
}

// As in the browsers users trust, a page's script alone sends nothing to the user's browser;
// the handlers still see each request (the program's own windows follow their own rules).
TEST_F(NewWindows, APopUpWithoutTheUsersClickOpensNothing) {
    showLinkTo("https://ads.example/click");
    // Counting from 1 makes i the expected number of requests so far, the fixture being new for
    // this test. Waiting in each round ties a failure to its own pop-up.
    for (int i = 1; i <= 3; ++i) {
        browser->page()->runJavaScript(QStringLiteral("window.open('https://ads.example/pop%1')").arg(i));
        ASSERT_TRUE(QTest::qWaitFor([&] { return requested.size() == size_t(i); }, 30000)) << i;
    }
    EXPECT_EQ(system.linksOpened, std::vector<std::string>{});
    // The same page still opens its link on a real click, so the empty list above comes from the
    // missing click and not from a browser that opens nothing.
    clickAndWait();
    EXPECT_EQ(system.linksOpened, std::vector<std::string>{"https://ads.example/click"});
}

}  // namespace
}  // namespace veloro
