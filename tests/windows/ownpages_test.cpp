// The program's own pages out of a web page's reach, and a page that recovers by itself: the
// unreachable page tries again on its own (never when history brings it back), a page whose
// renderer dies loads again, and a page may not navigate to any scheme but the web's.
#include <gtest/gtest.h>
#include <signal.h>

#include <QApplication>
#include <QFileDialog>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <algorithm>
#include <chrono>

#include "palette.h"
#include "platform/ui/window.h"
#include "platform/web/browser.h"
#include "platform/web/ownpages.h"
#include "platform/web/retryschedule.h"
#include "platform/web/unreachablepage.h"
#include "tests/support/testapp.h"

namespace veloro {
namespace {

using namespace std::chrono_literals;

QVariant evaluate(Browser* browser, const QString& script) {
    QVariant result;
    bool done = false;
    browser->page()->runJavaScript(script, [&](const QVariant& v) {
        result = v;
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000)) << script.toStdString();
    return result;
}

struct Browsing {
    explicit Browsing(test::TestApp& app) : app(app), browser(new Browser(app.system, &window)) {
        browser->setGeometry(0, 0, 600, 400);
        window.show();
    }
    ~Browsing() { window.hide(); }
    bool shows(const QUrl& address) const { return browser->url() == address && !browser->page()->isLoading(); }
    bool showsOwnPage(OwnPage page) const { return ownPageOf(browser->url()) == page && !browser->page()->isLoading(); }
    size_t requestsOf(const std::string& path) const {
        const auto paths = app.server.paths();
        return size_t(std::count(paths.begin(), paths.end(), path));
    }
    size_t ended() const { return requestsOf("/ended-absent") + requestsOf("/ended-refused") + requestsOf("/ended-granted"); }
    // A page of the service, served, shown as unreachable without trying it first.
    QUrl unreachableServicePage() {
        app.server.set("/ads/tv.html", "<html><body>tv</body></html>");
        const QUrl address(QString::fromStdString(app.server.base() + "ads/tv.html"));
        browser->showUnreachablePage(address.toString());
        EXPECT_TRUE(QTest::qWaitFor([&] { return showsOwnPage(OwnPage::Unreachable); }, 30000));
        return address;
    }
    void pressButton() { browser->page()->runJavaScript(QStringLiteral("document.getElementById('retry').click()")); }

    test::TestApp& app;
    Window window{{{600, 400}, "t", false}};
    Browser* browser;
};

TEST(OwnPages, TheUnreachablePageTriesAgainByItself) {
    test::TestApp app;
    Browsing b(app);
    // Shown for the address, as the start-up does; the server is up by the page's own try.
    const QUrl address = b.unreachableServicePage();
    EXPECT_EQ(b.requestsOf("/ads/tv.html"), 0u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.shows(address); }, 30000)) << b.browser->url().toString().toStdString();
    EXPECT_EQ(b.requestsOf("/ads/tv.html"), 1u);
    EXPECT_FALSE(b.browser->showsUnreachablePage());
}

TEST(OwnPages, AHandlerTakesTheRetryFromTheTimerTheButtonItsKeyAndAReload) {
    test::TestApp app;
    Browsing b(app);
    int retries = 0;
    b.browser->setRetryHandler([&] { ++retries; });
    b.browser->showUnreachablePage(QString::fromStdString(app.server.base()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.showsOwnPage(OwnPage::Unreachable); }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return retries == 1; }, 30000)) << "the page's own try";
    b.pressButton();
    ASSERT_TRUE(QTest::qWaitFor([&] { return retries == 2; }, 30000)) << "the button";
    // The space bar on the focused button, as on any button.
    evaluate(b.browser, "document.getElementById('retry').focus()");
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.browser->focusProxy() != nullptr; }, 10000));
    QTest::keyClick(b.browser->focusProxy(), Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return retries == 3; }, 30000)) << "the space bar";
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.showsOwnPage(OwnPage::Unreachable); }, 10000));
    b.browser->reloadPage();
    ASSERT_TRUE(QTest::qWaitFor([&] { return retries == 4; }, 30000)) << "the navigation menu's reload";
    EXPECT_TRUE(QTest::qWaitFor([&] { return b.showsOwnPage(OwnPage::Unreachable); }, 10000)) << b.browser->url().toString().toStdString();
    EXPECT_TRUE(app.server.paths().empty()) << "the handler loads what it wants";
}

// Back in history, the unreachable page is a page like another: it waits for a press.
TEST(OwnPages, HistoryBackIntoTheUnreachablePageTriesNothingByItself) {
    test::TestApp app;
    Browsing b(app);
    const QUrl address = b.unreachableServicePage();
    b.pressButton();
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.shows(address); }, 30000));
    ASSERT_EQ(b.requestsOf("/ads/tv.html"), 1u);

    b.browser->page()->runJavaScript(QStringLiteral("history.back()"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.showsOwnPage(OwnPage::Unreachable); }, 30000));
    // Nothing to wait for: the page stays as it is, past the time of its own first try.
    QTest::qWait(int((RetrySchedule::waitOfStep(0) + 2s).count()));
    EXPECT_EQ(b.requestsOf("/ads/tv.html"), 1u);
    EXPECT_TRUE(b.showsOwnPage(OwnPage::Unreachable));

    b.pressButton();  // the user's press still works
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.shows(address); }, 30000));
    EXPECT_EQ(b.requestsOf("/ads/tv.html"), 2u);
}

TEST(OwnPages, TheRetryWaitsLongerAndLongerUpToAMinute) {
    struct Case {
        int step;
        std::chrono::milliseconds wait;
    };
    for (const Case& c : {Case{0, 3s}, Case{1, 6s}, Case{2, 12s}, Case{3, 24s}, Case{4, 48s}, Case{5, 60s}, Case{6, 60s},
                          Case{40, 60s}})
        EXPECT_EQ(RetrySchedule::waitOfStep(c.step).count(), std::chrono::milliseconds(c.wait).count()) << c.step;
}

// A web page that sends itself to another scheme stays where it is: a beacon it sends afterwards
// reaches the server.
TEST(OwnPages, APageNavigatesToTheWebAloneNeverToAnotherScheme) {
    test::TestApp app;
    app.server.set("/page", "<html><body>page</body></html>");
    Browsing b(app);
    const QUrl page(QString::fromStdString(app.server.base() + "page"));
    QSignalSpy urls(b.browser, &QWebEngineView::urlChanged);
    b.browser->navigate(page.toString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.shows(page); }, 30000));
    int n = 0;
    for (const char* target : {"qrc:///", "qrc:/qt-project.org/qmessagebox/images/qtlogo-64.png", "file:///etc/hostname",
                               "veloro:loading", "veloro:unreachable?address=http%3A%2F%2Fa%2F", "veloro:retry",
                               "view-source:http://127.0.0.1/", "ftp://127.0.0.1/", "smb://share.example/x",
                               "tencent://message/?uin=1"}) {
        SCOPED_TRACE(target);
        const std::string beacon = "/still-here-" + std::to_string(++n);
        b.browser->page()->runJavaScript(
            QStringLiteral("location.href = '%1'; setTimeout(function () { new Image().src = '%2'; }, 700);")
                .arg(QString::fromUtf8(target), QString::fromStdString(beacon)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return b.requestsOf(beacon) == 1; }, 30000));
        EXPECT_EQ(b.browser->url(), page);
    }
    for (const QList<QVariant>& changed : urls) EXPECT_EQ(changed.at(0).toUrl().scheme(), QStringLiteral("http"));
}

// Every file dialog that opens, each closed at once as a user who cancels it.
struct FileDialogs {
    FileDialogs() {
        QObject::connect(&poll, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) {
                    ++opened;
                    d->reject();
                }
        });
        poll.start(50);
    }
    QTimer poll;
    int opened = 0;
};

TEST(OwnPages, TheFileSystemPickersAreRefusedAndAFileInputStays) {
    test::TestApp app;
    // One click anywhere runs the picker of the page's query, and reports how it ended.
    app.server.set("/pickers",
                   "<html><body style='margin:0'><div id='all' style='position:fixed;left:0;top:0;right:0;bottom:0'></div>"
                   "<script>function report(what) { new Image().src = '/ended-' + what; }"
                   "document.getElementById('all').onclick = function () {"
                   " var picker = window[location.hash.slice(1)];"
                   " if (typeof picker !== 'function') { report('absent'); return; }"
                   " picker().then(function () { report('granted'); }, function (e) { report('refused'); }); };"
                   "</script></body></html>");
    app.server.set("/input",
                   "<html><body style='margin:0'><input type='file' id='f' "
                   "style='position:fixed;left:0;top:0;width:100%;height:100%'></body></html>");
    Browsing b(app);
    FileDialogs dialogs;
    // Paced as a user's clicks.
    auto click = [&] {
        if (QWidget* input = b.browser->focusProxy()) QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(50, 50));
        QTest::qWait(200);
    };
    for (const char* picker : {"showSaveFilePicker", "showOpenFilePicker", "showDirectoryPicker"}) {
        SCOPED_TRACE(picker);
        const QUrl page(QString::fromStdString(app.server.base() + "pickers#" + picker));
        b.browser->navigate(page.toString());
        ASSERT_TRUE(QTest::qWaitFor([&] { return b.shows(page); }, 30000));
        const size_t before = b.ended();
        // A click just after the page came can go unseen by it; the user clicks again.
        ASSERT_TRUE(QTest::qWaitFor([&] { return b.ended() > before || (click(), false); }, 30000));
        EXPECT_EQ(b.requestsOf("/ended-granted"), 0u);
        EXPECT_EQ(dialogs.opened, 0);
    }
    const QUrl input(QString::fromStdString(app.server.base() + "input"));
    b.browser->navigate(input.toString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.shows(input); }, 30000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialogs.opened >= 1 || (click(), false); }, 30000)) << "the file input's chooser";
}

bool killRenderer(Browser* browser) {
    if (!QTest::qWaitFor([&] { return browser->page()->renderProcessPid() > 0; }, 10000)) return false;
    return kill(pid_t(browser->page()->renderProcessPid()), SIGKILL) == 0;
}

TEST(OwnPages, AKilledRendererReloadsItsPageThenTheCrashedPageSaysSoAndItsButtonReloads) {
    test::TestApp app;
    app.config.write("Language", "3");
    app.server.set("/page", "<html><body>page</body></html>");
    Browsing b(app);
    const QUrl page(QString::fromStdString(app.server.base() + "page"));
    b.browser->navigate(page.toString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.shows(page); }, 30000));

    ASSERT_TRUE(killRenderer(b.browser));
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.requestsOf("/page") == 2 && b.shows(page); }, 30000)) << "loaded again";

    ASSERT_TRUE(killRenderer(b.browser));
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.showsOwnPage(OwnPage::Crashed); }, 30000)) << "dead again within a minute";
    EXPECT_EQ(standsInFor(b.browser->url()), page.toString());
    EXPECT_EQ(evaluate(b.browser, "document.getElementById('title').textContent").toString(), QStringLiteral("The page stopped"));
    EXPECT_EQ(evaluate(b.browser, "document.getElementById('retry').textContent").toString(), QStringLiteral("Reload"));
    EXPECT_EQ(b.requestsOf("/page"), 2u);

    b.pressButton();
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.requestsOf("/page") == 3 && b.shows(page); }, 30000));

    // Dead a third time, within the minute: the navigation menu's reload loads the page, as the button does.
    ASSERT_TRUE(killRenderer(b.browser));
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.showsOwnPage(OwnPage::Crashed); }, 30000));
    b.browser->reloadPage();
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.requestsOf("/page") == 4 && b.shows(page); }, 30000));
}

TEST(OwnPages, TheirColoursAreTheSkinsPalette) {
    test::TestApp app;
    const palette::Colour& accent = palette::kAccent;
    const QByteArray accentCss = QString::asprintf("#%02x%02x%02x", accent.red, accent.green, accent.blue).toLatin1();
    for (OwnPage page : {OwnPage::Loading, OwnPage::Unreachable, OwnPage::Crashed}) {
        const QByteArray bytes = ownPageBytes(page);
        ASSERT_FALSE(bytes.isEmpty()) << int(page);
        EXPECT_FALSE(bytes.contains("{{")) << int(page) << ": every name filled in";
        EXPECT_TRUE(bytes.contains(accentCss)) << int(page);
    }
}

}  // namespace
}  // namespace veloro
