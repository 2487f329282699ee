// The desktop's services: the link opener and programs get their text unchanged, the
// autostart entry is one file that a second registration replaces.
#include "platform/system/systemservices.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTest>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/system/files.h"
#include "tests/support/tempdir.h"

namespace veloro {
namespace {

class Desktop : public ::testing::Test {
protected:
    void SetUp() override {
        oldPath = qgetenv("PATH");
        oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(dir.file("config")));
        // A stand-in opener that records its arguments, NUL after each.
        std::filesystem::create_directory(dir.file("bin"));
        writeFileAtomically(dir.file("bin/xdg-open"),
                            "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\" >> \"" + dir.file("opened") + "\"; done\n");
        std::filesystem::permissions(dir.file("bin/xdg-open"), std::filesystem::perms::owner_all);
        qputenv("PATH", QByteArray::fromStdString(dir.file("bin")) + ":" + oldPath);
    }
    void TearDown() override {
        qputenv("PATH", oldPath);
        qputenv("XDG_CONFIG_HOME", oldConfig);
    }
    std::string waitForFile(const std::string& path) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !readWholeFile(path).empty(); }, 10000)) << path;
        return readWholeFile(path);
    }
    test::TempDir dir;
    QByteArray oldPath, oldConfig;
    DesktopServices desktop;
};

TEST_F(Desktop, AWebAddressReachesTheOpenerAsQtWritesItAsOneArgument) {
    desktop.openLink("HTTP://Ads.Example/影音%20a?x=1&y=%20");
    EXPECT_EQ(waitForFile(dir.file("opened")), std::string("http://ads.example/%E5%BD%B1%E9%9F%B3%20a?x=1&y=%20") + '\0');
}

// Whoever asks, the general entry hands web addresses alone to the opener: the addresses before
// the last one never start it, so the last is the one thing it was given.
TEST_F(Desktop, TheOpenerGetsNothingButWebAddresses) {
    for (const char* refused : {"smb://share.example/public/run.desktop", "sftp://host.example/", "nfs://host.example/x",
                                "apt:evil", "vscode://file/etc/passwd", "help:gnome-help", "view-source:file:///etc/passwd",
                                "mailto:a@example.test?attach=/etc/shadow", "javascript:alert(1)", "data:text/html,x",
                                "file:///etc/passwd", "/usr/bin/xterm", "--help", "", " http://a/",
                                "http://a/\n--x", "tencent://message/?uin=1&Site=V&Menu=yes",
                                "http:// --new-window file:///etc/passwd", "http://\\\\attacker\\share",
                                "http://ads.example/a b", "http://a..b/", "http://-a/", "http://a:99999/"})
        desktop.openLink(refused);
    desktop.openLink("HTTP://ADS.EXAMPLE/");
    EXPECT_EQ(waitForFile(dir.file("opened")), std::string("http://ads.example/") + '\0');
}

TEST_F(Desktop, AnOpenerWithoutAHandlerForTheSchemeReportsNothing) {
    // An opener that finds no handler complains on its output and fails; its output goes nowhere.
    writeFileAtomically(dir.file("bin/xdg-open"),
                        "#!/bin/sh\nout=$(readlink /proc/$$/fd/1); err=$(readlink /proc/$$/fd/2)\n"
                        "printf '%s\\n%s\\n' \"$out\" \"$err\" > \"" + dir.file("outputs") + "\"\n"
                        "echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n");
    desktop.openLink("http://ads.example/");
    EXPECT_EQ(waitForFile(dir.file("outputs")), "/dev/null\n/dev/null\n");
}

// The opener's exit code tells whether anything handles the link, as xdg-open's does; the call
// returns while the opener still runs. The messenger link reaches it unchanged: blanks and
// Chinese characters as they are.
TEST_F(Desktop, TheSupportLinkOpenerReportsLaterWhetherAnythingHandlesTheLink) {
    writeFileAtomically(dir.file("bin/xdg-open"),
                        "#!/bin/sh\nwhile [ ! -e \"" + dir.file("go") + "\" ]; do sleep 0.05; done\n"
                        "printf '%s\\0' \"$1\" >> \"" + dir.file("opened") + "\"\n"
                        "case \"$1\" in *uin=1\\&*) exit 0;; esac\nexit 3\n");
    std::vector<std::pair<std::string, bool>> reports;
    for (const std::string link : {"tencent://message/?uin=1&Site=维洛 影音&Menu=yes", "tencent://message/?uin=2&Site=维洛&Menu=yes"})
        desktop.openSupportLink(link, [&reports, link](bool handled) { reports.emplace_back(link, handled); });
    QTest::qWait(0);
    EXPECT_TRUE(reports.empty()) << "reported before the opener ended";
    writeFileAtomically(dir.file("go"), "");
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.size() == 2; }, 10000));
    std::sort(reports.begin(), reports.end());
    EXPECT_EQ(reports, (std::vector<std::pair<std::string, bool>>{{"tencent://message/?uin=1&Site=维洛 影音&Menu=yes", true},
                                                                  {"tencent://message/?uin=2&Site=维洛&Menu=yes", false}}));
    const std::string opened = readWholeFile(dir.file("opened"));
    EXPECT_NE(opened.find(std::string("tencent://message/?uin=1&Site=维洛 影音&Menu=yes") + '\0'), std::string::npos) << opened;

    // No opener on the PATH at all: nothing handles the link either.
    qputenv("PATH", QByteArray::fromStdString(dir.file("nowhere")));
    std::optional<bool> handled;
    desktop.openSupportLink("tencent://message/?uin=1&Site=V&Menu=yes", [&handled](bool h) { handled = h; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return handled.has_value(); }, 10000));
    EXPECT_FALSE(*handled);
}

// The support entry takes the one link the program builds, and nothing else: a web address or a
// link of another form is reported as not handled, and the opener never starts.
TEST_F(Desktop, TheSupportEntryRefusesEveryOtherLink) {
    std::vector<bool> reports;
    for (const char* refused : {"http://ads.example/", "smb://share.example/run.desktop",
                                "tencent://message/?uin=1&Site=V&x=1&Menu=yes", "tencent://message/?uin=1&Site=V\n&Menu=yes"})
        desktop.openSupportLink(refused, [&reports](bool handled) { reports.push_back(handled); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.size() == 4; }, 10000));
    EXPECT_EQ(reports, std::vector<bool>(4, false));
    desktop.openLink("http://last.example/");
    EXPECT_EQ(waitForFile(dir.file("opened")), std::string("http://last.example/") + '\0');
}

// Resident memory of this process, from /proc.
std::size_t residentBytes() {
    std::istringstream statm(readWholeFile("/proc/self/statm"));
    std::size_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

TEST_F(Desktop, EveryTrimGivesTheMemoryFreedSinceTheLastBackToTheSystem) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's allocator keeps freed memory in quarantine; the trim is the C library's";
#endif
    // Small blocks lie inside the allocator's heap, and one block kept above them stops free()
    // from shrinking it: only a trim hands their pages back. A thread of its own keeps them
    // together in one arena. The second round, after a trim with nothing to give back, must be
    // given back too.
    constexpr std::size_t kBlock = 4 * 1024, kBlocks = 4096;  // 16 MiB
    std::vector<char*> kept;
    for (int round = 0; round < 2; ++round) {
        std::thread([&] {
            std::vector<char*> blocks;
            blocks.reserve(kBlocks);
            for (std::size_t i = 0; i < kBlocks; ++i) {
                blocks.push_back(static_cast<char*>(std::malloc(kBlock)));
                std::memset(blocks.back(), 1, kBlock);
            }
            kept.push_back(static_cast<char*>(std::malloc(kBlock)));
            for (char* b : blocks) std::free(b);
        }).join();
        const std::size_t before = residentBytes();
        desktop.trimWorkingSet();
        const std::size_t after = residentBytes();
        EXPECT_GT(before, after + 12 * 1024 * 1024)
            << "round " << round << ": resident " << before << " before the trim, " << after << " after";
        desktop.trimWorkingSet();
    }
    for (char* k : kept) std::free(k);
}

TEST_F(Desktop, AProgramIsStartedWithoutArguments) {
    const std::string program = dir.file("Up date");
    writeFileAtomically(program, "#!/bin/sh\necho \"$#\" > \"" + dir.file("started") + "\"\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    desktop.startProgram(program);
    EXPECT_EQ(waitForFile(dir.file("started")), "0\n");
}

TEST_F(Desktop, AutostartEntryIsOneFileAndRemovingTwiceIsHarmless) {
    const std::string entry = dir.file("config/autostart/veloro.desktop");
    EXPECT_EQ(DesktopServices::autostartEntryPath("veloro"), entry);
    desktop.registerAutostart("veloro", "/opt/Veloro Shell/veloro");
    desktop.registerAutostart("veloro", "/opt/Veloro Shell/veloro");
    std::string text = readWholeFile(entry);
    EXPECT_NE(text.find("[Desktop Entry]\n"), std::string::npos);
    EXPECT_NE(text.find("\nExec=\"/opt/Veloro Shell/veloro\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nTryExec=/opt/Veloro Shell/veloro\n"), std::string::npos) << text;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.file("config/autostart")),
                            std::filesystem::directory_iterator()),
              1);
    desktop.removeAutostart("veloro");
    EXPECT_FALSE(std::filesystem::exists(entry));
    desktop.removeAutostart("veloro");
    EXPECT_FALSE(std::filesystem::exists(entry));
}

TEST_F(Desktop, AnAutostartEntryThatCannotBeWrittenIsReported) {
    std::filesystem::create_directory(dir.file("config"));
    writeFileAtomically(dir.file("config/autostart"), "a file where the folder goes");
    EXPECT_FALSE(desktop.registerAutostart("veloro", "/opt/veloro/veloro"));
    EXPECT_EQ(readWholeFile(dir.file("config/autostart")), "a file where the folder goes");
    std::filesystem::remove(dir.file("config/autostart"));
    EXPECT_TRUE(desktop.registerAutostart("veloro", "/opt/veloro/veloro"));
    EXPECT_TRUE(desktop.removeAutostart("veloro"));
    EXPECT_TRUE(desktop.removeAutostart("veloro")) << "an entry already gone is no failure";
}

TEST_F(Desktop, ExecQuotingKeepsReservedCharactersLiteral) {
    // Quoting escapes come first, then the string escapes of the format double every backslash.
    desktop.registerAutostart("veloro", "/srv/a\"b$c`d\\e%f/veloro");
    EXPECT_NE(readWholeFile(dir.file("config/autostart/veloro.desktop")).find("Exec=\"/srv/a\\\\\"b\\\\$c\\\\`d\\\\\\\\e%%f/veloro\"\n"),
              std::string::npos)
        << readWholeFile(dir.file("config/autostart/veloro.desktop"));
    EXPECT_NE(readWholeFile(dir.file("config/autostart/veloro.desktop")).find("\nTryExec=/srv/a\"b$c`d\\\\e%f/veloro\n"),
              std::string::npos);
}

int run(const QString& program, const QStringList& args, QString* output = nullptr) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(20000)) return -1;
    if (output) *output = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// The entry is read by the tools of the desktop: the validator accepts it, and GLib's launcher,
// which sessions use for autostart entries, starts the program at an awkward path with no
// arguments. (GLib looks for the program before it expands "%%", so a folder with "%" in its
// name is left out.)
TEST_F(Desktop, TheAutostartEntryIsValidAndStartsTheProgramFromItsFolder) {
    const std::string folder = dir.file("维洛 \"影音\" $HOME `x` a\\b");
    std::filesystem::create_directories(folder);
    const std::string program = folder + "/veloro";
    writeFileAtomically(program, "#!/bin/sh\nprintf '%s %s\\n' \"$0\" \"$#\" > \"" + dir.file("started") + "\"\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    desktop.registerAutostart("veloro", program);
    const QString entry = QString::fromStdString(DesktopServices::autostartEntryPath("veloro"));

    QString report;
    EXPECT_EQ(run("desktop-file-validate", {entry}, &report), 0) << report.toStdString();
    EXPECT_TRUE(report.isEmpty()) << report.toStdString();
    ASSERT_EQ(run("gio", {"launch", entry}, &report), 0) << report.toStdString();
    EXPECT_EQ(waitForFile(dir.file("started")), program + " 0\n");
}
}  // namespace
}  // namespace veloro
