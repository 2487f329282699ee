// What every browser of the shell does for a page: downloads go into the download folder
// under a name not yet taken, and a page's own full screen gives the window back as it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <filesystem>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "platform/system/files.h"
#include "platform/ui/window.h"
#include "platform/web/browser.h"
#include "platform/web/downloadnotice.h"
#include "platform/web/downloadsaver.h"
#include "platform/web/fullscreenview.h"
#include "platform/web/webtexts.h"
#include "tests/support/pageserver.h"
#include "tests/support/recordingservices.h"
#include "tests/support/tempdir.h"

namespace veloro {
namespace {

// Each pair gives a suggested name and the one it is saved under. "../../.bashrc" first loses its
// folders, leaving ".bashrc", and then the leading dot becomes "_", giving "_bashrc". A leading
// dash is treated the same way, but only the first one: "--help.txt" gives "_-help.txt". A
// backslash separates folders as a slash does. Control characters and the right-to-left override
// are dropped, and a name with nothing left becomes "download".
TEST(Downloads, ANameIsMadePlainVisibleAndNoOption) {
    struct Case {
        const char* suggested;
        const char* expected;
    };
    for (const Case& c : {Case{"VeloroSetup.exe", "VeloroSetup.exe"}, Case{".bash_profile", "_bash_profile"},
                          Case{"-rf", "_rf"}, Case{"--help.txt", "_-help.txt"}, Case{"../x", "x"},
                          Case{"../../.bashrc", "_bashrc"}, Case{"/etc/passwd", "passwd"}, Case{"a\\b\\..\\run.sh", "run.sh"},
                          Case{"a\nb\tc\x01\x7F.txt", "abc.txt"}, Case{"evil\u202Etxt.exe", "eviltxt.exe"},
                          Case{"  名单 2026.pdf ", "名单 2026.pdf"}, Case{"", "download"}, Case{"..", "download"},
                          Case{".", "download"}, Case{"a/", "download"}, Case{"\x01\x02", "download"}})
        EXPECT_EQ(DownloadSaver::safeFileName(QString::fromUtf8(c.suggested)), QString::fromUtf8(c.expected)) << c.suggested;
    // The limit counts UTF-8 bytes, not characters: 300 characters of three bytes each plus ".mp4"
    // come to 904 bytes. At most 83 of them fit beside the extension (83 * 3 + 4 = 253). The cut
    // has to come out of the stem, since the ending tells the system what kind of file it is.
    const QString longName = DownloadSaver::safeFileName(QString(300, QChar(u'影')) + ".mp4");
    EXPECT_LE(longName.toUtf8().size(), 255);
    EXPECT_TRUE(longName.endsWith(".mp4")) << longName.toStdString();
}

TEST(Downloads, AReservedNameIsNeverOneThatIsThereAndTwoAtOnceNeverShareOne) {
    test::TempDir dir;
    const QDir folder(QString::fromStdString(dir.path()));
    for (const char* taken : {"setup.exe", "setup (1).exe", "notes", "a.tar.gz"})
        writeFileAtomically(dir.file(taken), "kept");
    // A link to nothing still takes up its name, yet an existence check that follows links calls
    // the name free. The expected "link (1)" shows that such a link counts as taken.
    std::filesystem::create_symlink("/nonexistent/target", dir.file("link"));
    struct Case {
        const char* name;
        const char* expected;
    };
    // The number goes up until a name is free, so "setup.exe" passes over "setup (1).exe" and ends
    // at "setup (2).exe". It stands before the whole ending ".tar.gz", not only before ".gz", and
    // at the end of a name without an ending.
    for (const Case& c : {Case{"VeloroSetup.exe", "VeloroSetup.exe"}, Case{"setup.exe", "setup (2).exe"},
                          Case{"notes", "notes (1)"}, Case{"a.tar.gz", "a (1).tar.gz"}, Case{"link", "link (1)"}})
        EXPECT_EQ(DownloadSaver::reserveFile(folder, c.name), QString::fromUtf8(c.expected)) << c.name;
    for (const char* taken : {"setup.exe", "setup (1).exe", "notes", "a.tar.gz"}) EXPECT_EQ(readWholeFile(dir.file(taken)), "kept");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path("/nonexistent/target")));

    // Threads reserving the same name at once each get a name of their own.
    std::vector<QString> names(8);
    std::vector<std::thread> threads;
    // Each thread writes only its own element, and the vector doesn't grow while they run, so the
    // references stay valid and the test needs no lock. Keeping the names apart is left wholly to
    // reserveFile.
    for (QString& name : names) threads.emplace_back([&] { name = DownloadSaver::reserveFile(folder, "race.bin"); });
    for (auto& t : threads) t.join();
    std::set<QString> distinct(names.begin(), names.end());
    EXPECT_EQ(distinct.size(), names.size());
    // An empty name means failure. A single failed thread would still give eight distinct values,
    // so the size check above doesn't catch it.
    EXPECT_EQ(distinct.count(QString()), 0u);
    // A folder that is not there yields the empty name, which callers have to tell from a reserved
    // one.
    EXPECT_EQ(DownloadSaver::reserveFile(QDir(QString::fromStdString(dir.file("missing"))), "x"), QString());
}

// A home of its own, with the download folder of user-dirs.dirs, for one test.
class DownloadHome : public ::testing::Test {
protected:
    // The environment belongs to the whole process, so the old values are kept for TearDown.
    // XDG_CONFIG_HOME has to be set along with HOME: otherwise a value from the user's session
    // would lead to the real user-dirs.dirs.
    void SetUp() override {
        oldHome = qgetenv("HOME");
        oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", home.path().c_str());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/config").c_str());
        std::filesystem::create_directories(home.file("config"));
    }
    // Notices are windows of their own and can outlast the browser that caused them. Closing them
    // keeps notices() in the next test from counting them.
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<DownloadNotice*>(w)) w->close();
        qputenv("HOME", oldHome);
        qputenv("XDG_CONFIG_HOME", oldConfig);
    }
    // A "$HOME" in the value is written as it stands, in the form user-dirs.dirs uses, so
    // expanding it is part of what the tests check.
    void setDownloadFolder(const std::string& value) {
        writeFileAtomically(home.file("config/user-dirs.dirs"), "XDG_DOWNLOAD_DIR=\"" + value + "\"\n");
    }
    // Only visible notices count, because a closed widget may stay among the top-level widgets
    // until it is deleted.
    std::vector<QString> notices() const {
        std::vector<QString> texts;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* n = qobject_cast<DownloadNotice*>(w); n && n->isVisible()) texts.push_back(n->text());
        return texts;
    }
    test::TempDir home;
    // HOME and XDG_CONFIG_HOME as they were before SetUp, put back by TearDown.
    QByteArray oldHome, oldConfig;
};

TEST_F(DownloadHome, TheDownloadFolderIsNeverTheHomeFolderItself) {
    struct Case {
        const char* setting;
        std::string expected;
    };
    // The first three settings are spellings of the same folder, so comparing the text with
    // "$HOME" would not be enough. Each of them falls back to "/Downloads" below the home folder,
    // while a real subfolder such as "$HOME/Fetched" is taken as set.
    for (const Case& c : {Case{"$HOME", "/Downloads"}, Case{"$HOME/", "/Downloads"}, Case{"$HOME/.", "/Downloads"},
                          Case{"$HOME/Fetched", "/Fetched"}, Case{"$HOME/Downloads", "/Downloads"}}) {
        setDownloadFolder(c.setting);
        const QDir folder = DownloadSaver::downloadFolder();
        EXPECT_EQ(folder.absolutePath(), QString::fromStdString(home.path() + c.expected)) << c.setting;
        // Nothing in the test makes "Fetched" or "Downloads", so the folder can only be there
        // because downloadFolder() made it.
        EXPECT_TRUE(folder.exists()) << c.setting;
    }
    // Without any user-dirs.dirs the answer is the same fallback.
    std::filesystem::remove(home.file("config/user-dirs.dirs"));
    EXPECT_EQ(DownloadSaver::downloadFolder().absolutePath(), QString::fromStdString(home.path() + "/Downloads"));
}

// The download folder set to the home folder, as some users have it: files a login shell or a
// program would take for its own land under safe names in ~/Downloads, never over a file that is
// there, and never executable.
TEST_F(DownloadHome, AnOfferedFileIsSavedSafelyInDownloadsNeverOverwrittenAndANoticeSaysWhere) {
    setDownloadFolder("$HOME");
    writeFileAtomically(home.file(".bash_profile"), "mine");
    std::filesystem::create_directories(home.file("Downloads"));
    // The safe form of ".bash_profile" is taken beforehand, so this download goes through both
    // steps: the name becomes "_bash_profile", then "_bash_profile (1)".
    writeFileAtomically(home.file("Downloads/_bash_profile"), "kept");
    test::PageServer server;
    server.set("/files/payload", "echo owned");
    test::RecordingServices system;
    Browser browser(system);
    const QUrl file(QString::fromStdString(server.base() + "files/payload"));
    // The calls only start the downloads; the data arrives while the event loop runs inside
    // qWaitFor below.
    for (const char* name : {".bash_profile", "-rf", "../x"}) browser.page()->download(file, QString::fromUtf8(name));
    const std::string folder = home.file("Downloads");
    const std::vector<std::string> saved = {"_bash_profile (1)", "_rf", "x"};
    // Waits for the whole content, not just for the names, since a file can be there before its
    // bytes are. On failure the listings of both folders show where the files went instead.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (const std::string& name : saved)
            if (readWholeFile(folder + "/" + name) != "echo owned") return false;
        return true;
    }, 30000)) << QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString() << " | "
               << QDir(QString::fromStdString(home.path())).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();
    EXPECT_EQ(readWholeFile(home.file(".bash_profile")), "mine");
    EXPECT_EQ(readWholeFile(folder + "/_bash_profile"), "kept");
    // This file would appear if the setting "$HOME" were followed to the letter.
    EXPECT_FALSE(std::filesystem::exists(home.file("-rf")));
    // "../x" followed from Downloads would end up here, one folder higher.
    EXPECT_FALSE(std::filesystem::exists(home.file("x")));
    for (const std::string& name : saved) {
        const auto perms = std::filesystem::status(folder + "/" + name).permissions();
        // The mask keeps the three execute bits, so read and write permissions don't matter to the
        // check.
        EXPECT_EQ(perms & (std::filesystem::perms::owner_exec | std::filesystem::perms::group_exec |
                           std::filesystem::perms::others_exec), std::filesystem::perms::none) << name;
    }
    // The notice is waited for separately, as it need not show in the same moment the last byte is
    // written. It has to give the full path with the name really used, "_rf", and not the "-rf"
    // that was asked for.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (const QString& text : notices())
            if (text.contains(QString::fromStdString(folder + "/_rf"))) return true;
        return false;
    }, 30000));
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* n = qobject_cast<DownloadNotice*>(w); n && n->isVisible()) {
            // A modal notice would block the other windows, and one that accepts focus would take
            // the keyboard from the page in use.
            EXPECT_FALSE(n->isModal());
            EXPECT_TRUE(n->windowFlags() & Qt::WindowDoesNotAcceptFocus);
        }
}

// A page that the program loaded starts a few downloads by itself; the rest are refused, each
// with a notice in the interface language, until the user clicks in the page.
TEST_F(DownloadHome, APageCannotFloodTheFolderWithoutAClick) {
    test::PageServer server;
    server.set("/files/f", "data");
    // The script's own a.click() is no user input, so all five downloads come without a click. The
    // fixed div covers the whole view, which gives the mouse click further down an element to land
    // on.
    server.set("/flood.html", "<html><body style='margin:0'><div style='position:fixed;inset:0'></div><script>"
                              "function get(n) { var a = document.createElement('a'); a.href = '/files/f';"
                              " a.download = 'f' + n + '.bin'; document.body.appendChild(a); a.click(); }"
                              "for (var i = 1; i <= 5; ++i) get(i);</script></body></html>");
    // Declared before the window so that it is destroyed after it: the browser, a child of the
    // window, is built on these services.
    test::RecordingServices system;
    Window window({{400, 300}, "t", false});
    auto* browser = new Browser(system, &window);
    browser->setGeometry(0, 0, 400, 300);
    window.show();
    QSignalSpy completed(browser, &Browser::documentCompleted);
    browser->navigate(server.base() + "flood.html");
    const QDir folder(QString::fromStdString(home.file("Downloads")));
    auto savedFiles = [&] { return folder.entryList({QStringLiteral("f*.bin")}, QDir::Files).size(); };
    auto refusedNotices = [&] {
        int refused = 0;
        // The expected beginning runs on into the "f" of the file name, so a notice counts only if
        // it also names the refused file.
        for (const QString& text : notices()) refused += text.startsWith(QStringLiteral("已阻止下载\n此网页未经点击试图下载多个文件：f"));
        return refused;
    };
    // Both numbers must be reached: of five requests two are refused, so kAutomaticDownloads has
    // to be 3 for this to hold. Changing that constant means changing the page's loop or the 2
    // here.
    ASSERT_TRUE(QTest::qWaitFor([&] { return savedFiles() == DownloadSaver::kAutomaticDownloads && refusedNotices() == 2; },
                                30000))
        << savedFiles() << " saved, " << refusedNotices() << " refusals shown";

    // After the user's click the page may download again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser->focusProxy() != nullptr; }, 10000));
    // The click goes to the focus proxy, the widget that takes the page's input, because QTest
    // delivers events straight to the widget it is given. That proxy may come later than the
    // browser, hence the wait before.
    QTest::mouseClick(browser->focusProxy(), Qt::LeftButton, {}, QPoint(50, 50));
    browser->page()->runJavaScript(QStringLiteral("get(6)"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return folder.exists("f6.bin"); }, 30000));
    // Exactly one more file: the click lets new downloads through but does not bring back the
    // refused ones.
    EXPECT_EQ(savedFiles(), DownloadSaver::kAutomaticDownloads + 1);
    EXPECT_FALSE(folder.exists("f4.bin") || folder.exists("f5.bin")) << "a refused download leaves no file";
}

// The count without a click is the run's: a page loaded anew, in a new window, gets no more; a
// key in any window of the program starts it again.
TEST_F(DownloadHome, TheCountWithoutAClickIsTheRunsAndAKeyAnywhereStartsItAgain) {
    test::PageServer server;
    server.set("/files/f", "data");
    // The part after "#" goes into the names, so window "a" asks for "fa1.bin" and "fa2.bin". No
    // two windows ask for the same name, and the saved files can be told apart.
    server.set("/flood.html", "<html><body><script>"
                              "function get(n) { var a = document.createElement('a'); a.href = '/files/f';"
                              " a.download = 'f' + n + '.bin'; document.body.appendChild(a); a.click(); }"
                              "for (var i = 1; i <= 2; ++i) get(location.hash.substr(1) + i);</script></body></html>");
    test::RecordingServices system;
    const QDir folder(QString::fromStdString(home.file("Downloads")));
    auto saved = [&] { return folder.entryList({QStringLiteral("f*.bin")}, QDir::Files); };
    auto refused = [&] {
        int n = 0;
        for (const QString& text : notices()) n += text.startsWith(QStringLiteral("已阻止下载"));
        return n;
    };
    std::vector<std::unique_ptr<Browser>> browsers;
    for (const char* window : {"a", "b", "c"}) {
        browsers.push_back(std::make_unique<Browser>(system));
        browsers.back()->navigate(server.base() + "flood.html#" + window);
    }
    // Three browsers with two downloads each make six requests, each ending as a file or as a
    // refusal. Two are fewer than the allowance, so a count kept per page or per browser would let
    // all six through; a shared one stops at kAutomaticDownloads.
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved().size() + refused() == 6; }, 30000))
        << saved().join(' ').toStdString() << " saved, " << refused() << " refused";
    EXPECT_EQ(saved().size(), DownloadSaver::kAutomaticDownloads);

    // A plain widget with no tie to any browser: the key can start the count again only if input
    // is watched for the whole program.
    QWidget elsewhere;
    elsewhere.show();
    QTest::keyClick(&elsewhere, Qt::Key_A);
    browsers.front()->page()->runJavaScript(QStringLiteral("get('d')"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return folder.exists("fd.bin"); }, 30000)) << saved().join(' ').toStdString();
}

TEST(Downloads, OnlyWhatComesFromTheWebIsSaved) {
    const QUrl web(QStringLiteral("http://video.example/play"));
    struct Case {
        const char* address;
        QUrl page;
        bool saved;
    };
    for (const Case& c : {Case{"http://video.example/a.mp4", web, true}, Case{"HTTPS://video.example/a", QUrl(), true},
                          Case{"blob:http://video.example/5f0c", web, true}, Case{"blob:https://a.example/x", QUrl(), true},
                          Case{"data:text/plain,hello", web, true}, Case{"file:///etc/passwd", web, false},
                          Case{"FILE:///home/user/.ssh/id_rsa", web, false}, Case{"blob:null/5f0c", web, false},
                          Case{"blob:file:///etc/passwd", web, false}, Case{"data:text/plain,x", QUrl(), false},
                          Case{"data:text/plain,x", QUrl(QStringLiteral("file:///home/user/a.html")), false},
                          Case{"ftp://files.example/a", web, false}, Case{"qrc:///index.html", web, false},
                          Case{"filesystem:http://video.example/temporary/a", web, false},
                          Case{"view-source:http://video.example/", web, false}, Case{"http:///etc/passwd", web, false}})
        EXPECT_EQ(DownloadSaver::isWebDownload(QUrl(QString::fromUtf8(c.address)), c.page), c.saved) << c.address;
}

TEST(Downloads, TheMarginIsOneGibibyteOrATwentiethOfASmallerDisk) {
    // The 64-bit type is needed: 1000 * 1024 * kMiB is about 1.07e12 and overflows a 32-bit int.
    constexpr qint64 kMiB = qint64(1) << 20;
    EXPECT_EQ(DownloadSaver::diskMargin(1000 * 1024 * kMiB), 1024 * kMiB);
    // 20 GiB is where the two rules meet, as a twentieth of it is exactly 1 GiB. Above that the
    // margin stays at 1 GiB (a twentieth of 1000 GiB would be 50 GiB); below it shrinks, so 10 GiB
    // gives 512 MiB.
    EXPECT_EQ(DownloadSaver::diskMargin(20 * 1024 * kMiB), 1024 * kMiB);
    EXPECT_EQ(DownloadSaver::diskMargin(10 * 1024 * kMiB), 512 * kMiB);
    EXPECT_EQ(DownloadSaver::diskMargin(64 * kMiB), 64 * kMiB / 20);
}

// The engine's own menu in a browser that leaves it to the engine (the player's): on a local
// file's link it keeps its items but those that would open or save the file.
TEST(PageMenu, KeepsTheEnginesItemsButThoseOnALinkTheProgramRefuses) {
    test::PageServer server;
    // The links split the 400-pixel width in two: a press at x = 100 hits the local file, one at x
    // = 300 the web page.
    server.set("/links.html", "<html><body style='margin:0'>"
                              "<a href='file:///etc/passwd' style='position:fixed;left:0;top:0;width:200px;height:300px'>f</a>"
                              "<a href='/page.html' style='position:fixed;left:200px;top:0;width:200px;height:300px'>w</a>"
                              "</body></html>");
    test::RecordingServices system;
    Window window({{400, 300}, "t", false});
    auto* browser = new Browser(system, &window);
    browser->setContextMenuPolicy(Qt::DefaultContextMenu);
    browser->setGeometry(0, 0, 400, 300);
    window.show();
    QSignalSpy completed(browser, &Browser::documentCompleted);
    browser->navigate(server.base() + "links.html");
    ASSERT_TRUE(completed.wait(30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser->focusProxy() != nullptr; }, 10000));
    QWebEnginePage* page = browser->page();
    // The items of the menu there (the menu goes away with its own items when it closes).
    auto menuOn = [&](QPoint at) -> QStringList {
        QMenu* shown = nullptr;
        // A press before the page's first frame goes unseen by it: the user presses again.
        const bool popped = QTest::qWaitFor([&] {
            // Each round presses once and then watches 500 ms for a menu, for up to 20 seconds in
            // all. The inner wait keeps a slow menu from being met with another press at once.
            QTest::mouseClick(browser->focusProxy(), Qt::RightButton, {}, at);
            return QTest::qWaitFor([&] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible()) shown = m;
                return shown != nullptr;
            }, 500);
        }, 20000);
        if (!popped) return {};
        QStringList items;
        for (QAction* action : shown->actions())
            if (!action->isSeparator()) items << action->text();
        shown->close();
        return items;
    };
    // Items are compared by the text of the page's own actions, so the test does not depend on the
    // language the engine uses.
    auto text = [&](QWebEnginePage::WebAction action) { return page->action(action)->text(); };
    // The web link's menu comes first because it is the yardstick: what it holds, less the refused
    // items, must be found on the local link too.
    const QStringList onWeb = menuOn({300, 100});
    ASSERT_FALSE(onWeb.isEmpty()) << "no menu on the web link";
    EXPECT_TRUE(onWeb.contains(text(QWebEnginePage::DownloadLinkToDisk))) << onWeb.join('|').toStdString();
    EXPECT_TRUE(onWeb.contains(text(QWebEnginePage::OpenLinkInNewWindow))) << onWeb.join('|').toStdString();
    // The first menu has to be gone before the next press, or menuOn could take it for the new
    // one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == nullptr; }, 5000));

    const QStringList onFile = menuOn({100, 100});
    ASSERT_FALSE(onFile.isEmpty()) << "no menu on the local link";
    QStringList refused;
    for (QWebEnginePage::WebAction action : {QWebEnginePage::DownloadLinkToDisk, QWebEnginePage::OpenLinkInNewWindow,
                                             QWebEnginePage::OpenLinkInNewTab, QWebEnginePage::OpenLinkInNewBackgroundTab,
                                             QWebEnginePage::OpenLinkInThisWindow})
        refused << text(action);
    for (const QString& item : refused) EXPECT_FALSE(onFile.contains(item)) << item.toStdString();
    // The other direction of the check: a menu stripped of too much fails here, just as one
    // stripped of too little fails above.
    for (const QString& item : onWeb) {
        if (!refused.contains(item)) {
            EXPECT_TRUE(onFile.contains(item)) << "the engine's item stays: " << item.toStdString();
        }
    }
    // Checked by name, since the loop above would not miss an item that the web link's menu lacked
    // as well.
    EXPECT_TRUE(onFile.contains(text(QWebEnginePage::CopyLinkToClipboard)));
}

TEST(PageFullScreen, EveryBrowserPlaysWithoutAGestureAndMayGoFullScreen) {
    // The settings of a profile are the defaults for the pages that use it, so checking the shared
    // profile covers them without opening a page.
    QWebEngineSettings* settings = Browser::sharedProfile()->settings();
    EXPECT_FALSE(settings->testAttribute(QWebEngineSettings::PlaybackRequiresUserGesture));
    EXPECT_TRUE(settings->testAttribute(QWebEngineSettings::FullScreenSupportEnabled));
}

TEST(PageFullScreen, ThePageFillsTheScreenAndTheWindowComesBackAsItWas) {
    Window window({{984, 624}, "player", false});
    test::RecordingServices system;
    auto* browser = new Browser(system, &window);
    // The browser leaves the top 28 pixels of the window free (28 + 596 = 624). That makes its
    // place differ from the window's full area, so a browser put back to fill the window would be
    // noticed.
    browser->setGeometry(0, 28, 984, 596);
    window.setGeometry(130, 90, 984, 624);
    window.show();
    QWebEnginePage* page = browser->page();
    // Building the view is what enters full screen: it hides the window and shows itself, which is
    // checked at once without running the event loop.
    auto* view = new FullScreenView(browser);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(view->isVisible());
    // The test counts on a screen of 1366 by 768 at the origin; on another size this line fails.
    EXPECT_EQ(view->geometry(), QRect(0, 0, 1366, 768));
    EXPECT_EQ(view->windowTitle(), "player");
    // Deleting the view is what leaves full screen, so the window, its geometry and the browser's
    // place must be back as soon as the destructor returns.
    delete view;
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.geometry(), QRect(130, 90, 984, 624));
    // The very same page object has to return to the browser; a new one would have lost what the
    // page was doing.
    EXPECT_EQ(browser->page(), page);
    EXPECT_EQ(browser->geometry(), QRect(0, 28, 984, 596));
}

// A page over the whole screen could pass for the desktop: for a few seconds a notice over it
// says, in the interface language, that Escape leaves it.
TEST(PageFullScreen, ANoticeSaysForAFewSecondsThatEscapeLeavesIt) {
    struct Case {
        WebLanguage language;
        const char* text;
    };
    for (const Case& c : {Case{WebLanguage::SimplifiedChinese, "按 Esc 键退出全屏"},
                          Case{WebLanguage::TraditionalChinese, "按 Esc 鍵退出全螢幕"},
                          Case{WebLanguage::English, "Press Esc to exit full screen"}}) {
        // The language is given as a function that refers to the loop's own case, so it must not
        // be used after the loop; the reset at the end of the test takes it away.
        setWebLanguage([&c] { return c.language; });
        Window window({{984, 624}, "player", false});
        test::RecordingServices system;
        auto* browser = new Browser(system, &window);
        window.show();
        auto* view = new FullScreenView(browser);
        // The label is found by its object name, which therefore has to stay the same in every
        // interface language.
        auto* notice = view->findChild<QLabel*>(QStringLiteral("全屏提示"));
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(notice->isVisible());
        EXPECT_EQ(notice->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(notice->textFormat(), Qt::PlainText);
        // A child's geometry is relative to its parent, so it is moved by the view's corner before
        // the two are compared in screen coordinates.
        EXPECT_TRUE(view->geometry().contains(notice->geometry().translated(view->geometry().topLeft())));
        // Siblings are painted in the order of the child list, so the last one lies on top. A page
        // widget added after the notice would cover it.
        EXPECT_EQ(notice->parentWidget()->children().last(), notice) << "drawn over the page";
        // The notice has to go by itself while the view is still open; the extra five seconds
        // leave room for a slow machine.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !notice->isVisible(); }, FullScreenView::kNoticeShownMs + 5000));
        delete view;
    }
    setWebLanguage(nullptr);
}

}  // namespace
}  // namespace veloro
