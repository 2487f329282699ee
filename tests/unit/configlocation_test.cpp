// Where Config.ini lives: in a program folder this process may write, else in the user's
// configuration folder, first copied from the program folder's file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "core/configstore.h"
#include "platform/system/files.h"
#include "tests/support/tempdir.h"

namespace veloro {
namespace {

constexpr uid_t kNobody = 65534;

// Permissions do not stop root, so as root the body runs in a child that has given its rights
// away. The body's result is the test's.
bool runUnprivileged(const std::function<bool()>& body) {
    if (geteuid() != 0) return body();
    pid_t child = fork();
    if (child == 0) _exit(setgid(kNobody) == 0 && setuid(kNobody) == 0 && body() ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class ConfigLocation : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(program);
        std::filesystem::create_directories(config);
        ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
        ASSERT_EQ(chown(config.c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(chown(program.c_str(), kNobody, kNobody), 0);
        const char* old = std::getenv("XDG_CONFIG_HOME");
        oldConfig = old ? std::optional<std::string>(old) : std::nullopt;
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    }
    void TearDown() override {
        chmod(program.c_str(), 0755);
        if (oldConfig) setenv("XDG_CONFIG_HOME", oldConfig->c_str(), 1);
        else unsetenv("XDG_CONFIG_HOME");
    }
    void shipConfig(const std::string& bytes) {
        ASSERT_TRUE(writeFileAtomically(program + "/Config.ini", bytes));
        ASSERT_EQ(chown((program + "/Config.ini").c_str(), kNobody, kNobody), 0);
    }

    test::TempDir dir;
    std::string program = dir.file("program"), config = dir.file("config");
    std::optional<std::string> oldConfig;
};

TEST_F(ConfigLocation, AWritableProgramFolderKeepsItsOwnFile) {
    shipConfig("[Config]\nLanguage=1\n");
    EXPECT_TRUE(runUnprivileged([&] {
        ConfigStore store = ConfigStore::forProgram(program);
        return store.path() == program + "/Config.ini" && store.write("Tray", "2") &&
               !std::filesystem::exists(config + "/veloro");
    }));
    EXPECT_EQ(readWholeFile(program + "/Config.ini"), "[Config]\nLanguage=1\nTray=2\n");
}

TEST_F(ConfigLocation, AReadOnlyProgramFolderKeepsSettingsInTheUsersFolderCopiedOnce) {
    shipConfig("[Config]\r\nLanguage=3\r\nTray=1\r\n");
    ASSERT_EQ(chmod(program.c_str(), 0555), 0);
    const std::string user = config + "/veloro/Config.ini";
    EXPECT_TRUE(runUnprivileged([&] {
        ConfigStore store = ConfigStore::forProgram(program);
        return store.path() == user && store.read("Language") == "3" && store.write("APPOpen", "1");
    }));
    EXPECT_EQ(readWholeFile(user), "[Config]\r\nLanguage=3\r\nTray=1\r\nAPPOpen=1\r\n");
    EXPECT_EQ(readWholeFile(program + "/Config.ini"), "[Config]\r\nLanguage=3\r\nTray=1\r\n");

    // Later starts keep the user's file, whatever the program folder's file says.
    ASSERT_EQ(chmod(program.c_str(), 0755), 0);
    shipConfig("[Config]\nLanguage=2\n");
    ASSERT_EQ(chmod(program.c_str(), 0555), 0);
    EXPECT_TRUE(runUnprivileged([&] { return ConfigStore::forProgram(program).read("Language") == "3"; }));
}

TEST_F(ConfigLocation, WithoutAShippedFileTheFirstWriteCreatesTheUsersFile) {
    ASSERT_EQ(chmod(program.c_str(), 0555), 0);
    EXPECT_TRUE(runUnprivileged([&] {
        ConfigStore store = ConfigStore::forProgram(program);
        return store.read("Language").empty() && store.write("Maximize", "1");
    }));
    EXPECT_EQ(readWholeFile(config + "/veloro/Config.ini"), "[Config]\nMaximize=1\n");
}

TEST_F(ConfigLocation, UsersFolderIsHomeConfigWhenTheVariableIsUnsetOrRelative) {
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(userConfigFolder(), std::string(home) + "/.config");
    setenv("XDG_CONFIG_HOME", "relative/config", 1);
    EXPECT_EQ(userConfigFolder(), std::string(home) + "/.config");
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    EXPECT_EQ(userConfigFolder(), config);
}

}  // namespace
}  // namespace veloro
