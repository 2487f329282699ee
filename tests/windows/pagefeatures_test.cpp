// What every browser of the shell does for a page: downloads go into the download folder
// under a name not yet taken, and a page's own full screen gives the window back as it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include "platform/ui/window.h"
#include "platform/web/browser.h"
#include "platform/web/downloadnotice.h"
#include "platform/web/downloadsaver.h"
#include "platform/web/fullscreenview.h"
#include "tests/support/pageserver.h"
#include "tests/support/recordingservices.h"
#include "tests/support/tempdir.h"

namespace veloro {
namespace {

TEST(Downloads, ANameAlreadyInTheFolderGetsANumberAndPathsAreCutToTheFileName) {
    test::TempDir dir;
    const QDir folder(QString::fromStdString(dir.path()));
    for (const char* taken : {"setup.exe", "setup (1).exe", "notes", "a.tar.gz", ".profile"})
        QFile(folder.filePath(taken)).open(QIODevice::WriteOnly);
    struct Case {
        const char* suggested;
        const char* expected;
    };
    for (const Case& c : {Case{"VeloroSetup.exe", "VeloroSetup.exe"}, Case{"setup.exe", "setup (2).exe"},
                          Case{"notes", "notes (1)"}, Case{"a.tar.gz", "a (1).tar.gz"}, Case{".profile", ".profile (1)"},
                          Case{"../../.bashrc", ".bashrc"}, Case{"/etc/passwd", "passwd"}, Case{"", "download"},
                          Case{"..", "download"}})
        EXPECT_EQ(DownloadSaver::uniqueFileName(folder, c.suggested), QString::fromUtf8(c.expected)) << c.suggested;
    // A download still running holds its name, though its file is not there yet.
    const QSet<QString> running{folder.filePath("VeloroSetup.exe"), folder.filePath("VeloroSetup (1).exe")};
    EXPECT_EQ(DownloadSaver::uniqueFileName(folder, "VeloroSetup.exe", running), "VeloroSetup (2).exe");
}

TEST(Downloads, AnOfferedFileIsSavedInTheDownloadFolderNeverOverwrittenAndANoticeSaysWhere) {
    test::TempDir home;
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().c_str());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").c_str());
    test::PageServer server;
    server.set("/files/VeloroSetup.exe", "MZ installer bytes");
    test::RecordingServices system;
    Browser browser(system);
    const QDir folder = DownloadSaver::downloadFolder();
    EXPECT_EQ(folder.absolutePath(), QString::fromStdString(home.path() + "/Downloads"));
    const QUrl file(QString::fromStdString(server.base() + "files/VeloroSetup.exe"));
    browser.page()->download(file);
    ASSERT_TRUE(QTest::qWaitFor([&] { return folder.exists("VeloroSetup.exe"); }, 30000));
    browser.page()->download(file);
    ASSERT_TRUE(QTest::qWaitFor([&] { return folder.exists("VeloroSetup (1).exe"); }, 30000));
    QFile saved(folder.filePath("VeloroSetup.exe"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved.size() == 18; }, 30000));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), "MZ installer bytes");
    EXPECT_FALSE(saved.permissions() & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));

    QLabel* notice = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* n = qobject_cast<DownloadNotice*>(w); n && n->text().contains(folder.filePath("VeloroSetup.exe"))) notice = n;
        return notice != nullptr;
    }, 30000));
    EXPECT_TRUE(notice->isVisible());
    EXPECT_FALSE(notice->isModal());
    EXPECT_TRUE(notice->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<DownloadNotice*>(w)) w->close();
    qputenv("HOME", oldHome);
    qputenv("XDG_CONFIG_HOME", oldConfig);
}

TEST(PageFullScreen, EveryBrowserPlaysWithoutAGestureAndMayGoFullScreen) {
    QWebEngineSettings* settings = Browser::sharedProfile()->settings();
    EXPECT_FALSE(settings->testAttribute(QWebEngineSettings::PlaybackRequiresUserGesture));
    EXPECT_TRUE(settings->testAttribute(QWebEngineSettings::FullScreenSupportEnabled));
}

TEST(PageFullScreen, ThePageFillsTheScreenAndTheWindowComesBackAsItWas) {
    Window window({{984, 624}, "player", false});
    test::RecordingServices system;
    auto* browser = new Browser(system, &window);
    browser->setGeometry(0, 28, 984, 596);
    window.setGeometry(130, 90, 984, 624);
    window.show();
    QWebEnginePage* page = browser->page();
    auto* view = new FullScreenView(browser);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->geometry(), QRect(0, 0, 1366, 768));
    EXPECT_EQ(view->windowTitle(), "player");
    delete view;
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.geometry(), QRect(130, 90, 984, 624));
    EXPECT_EQ(browser->page(), page);
    EXPECT_EQ(browser->geometry(), QRect(0, 28, 984, 596));
}

}  // namespace
}  // namespace veloro
