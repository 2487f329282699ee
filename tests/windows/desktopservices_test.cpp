// The desktop's services: the link opener and programs get their text unchanged, the
// autostart entry is one file that a second registration replaces.
#include "platform/system/systemservices.h"

#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>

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

TEST_F(Desktop, TheLinkReachesTheOpenerUnchangedAsOneArgument) {
    const std::string link = "tencent://message/?uin=123&Site=维洛 影音&Menu=yes";
    desktop.openLink(link);
    EXPECT_EQ(waitForFile(dir.file("opened")), link + std::string(1, '\0'));
}

TEST_F(Desktop, AnOpenerWithoutAHandlerForTheSchemeReportsNothing) {
    // An opener that finds no handler complains on its output and fails; its output goes nowhere.
    writeFileAtomically(dir.file("bin/xdg-open"),
                        "#!/bin/sh\nout=$(readlink /proc/$$/fd/1); err=$(readlink /proc/$$/fd/2)\n"
                        "printf '%s\\n%s\\n' \"$out\" \"$err\" > \"" + dir.file("outputs") + "\"\n"
                        "echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n");
    desktop.openLink("tencent://message/?uin=1&Site=x&Menu=yes");
    EXPECT_EQ(waitForFile(dir.file("outputs")), "/dev/null\n/dev/null\n");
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
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.file("config/autostart")),
                            std::filesystem::directory_iterator()),
              1);
    desktop.removeAutostart("veloro");
    EXPECT_FALSE(std::filesystem::exists(entry));
    desktop.removeAutostart("veloro");
    EXPECT_FALSE(std::filesystem::exists(entry));
}

TEST_F(Desktop, ExecQuotingKeepsReservedCharactersLiteral) {
    desktop.registerAutostart("veloro", "/srv/a\"b$c`d\\e%f/veloro");
    EXPECT_NE(readWholeFile(dir.file("config/autostart/veloro.desktop")).find("Exec=\"/srv/a\\\"b\\$c\\`d\\\\e%%f/veloro\"\n"),
              std::string::npos);
}

}  // namespace
}  // namespace veloro
