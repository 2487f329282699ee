// Where Config.ini lives: in a program folder this process may write, else in the user's
// configuration folder, first made from the program folder's file in the language of the user's
// locale; in memory when neither can be written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string_view>
#include <vector>

#include "core/configstore.h"
#include "platform/system/files.h"
#include "tests/support/localevariables.h"
#include "tests/support/tempdir.h"

namespace veloro {
namespace {

// Tests which file ConfigStore::forProgram settles on, by setting folder permissions and then
// opening stores without root's rights. The fixture makes a program folder and a configuration
// folder, gives both to an unprivileged user and points XDG_CONFIG_HOME at the second. A test
// first ships a file, then takes write permission away, then runs a body that opens the store.
// Under root that body runs in a forked child: what it leaves on disk reaches the parent's checks,
// but its variables and environment do not.
constexpr uid_t kNobody = 65534;

// Permissions do not stop root, so as root the body runs in a child that has given its rights
// away. The body's result is the test's.
bool runUnprivileged(const std::function<bool()>& body) {
    // A body returns a bool instead of using EXPECT, because a failure recorded in the child would
    // be lost with it. Without root the body runs in this very process.
    if (geteuid() != 0) return body();
    pid_t child = fork();
    // The group goes first: once the user ID is given up, the process may no longer change its
    // group. If either call fails, the body is not run and the child reports 1. _exit keeps the
    // child from running the parent's exit handlers and flushing its copied output buffers.
    if (child == 0) _exit(setgid(kNobody) == 0 && setuid(kNobody) == 0 && body() ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    // A child that was killed by a signal, as in a crash, counts as false too.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class ConfigLocation : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(program);
        std::filesystem::create_directories(config);
        // The unprivileged user has to pass through this folder to reach the two below it.
        ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
        // As owner, the unprivileged user can write here at first, so a later chmod to 0555 is
        // what makes the difference.
        ASSERT_EQ(chown(config.c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(chown(program.c_str(), kNobody, kNobody), 0);
        const char* old = std::getenv("XDG_CONFIG_HOME");
        // Copied before setenv, which may invalidate the pointer from getenv. nullopt stands for
        // an unset variable, so that TearDown can tell it from an empty one.
        oldConfig = old ? std::optional<std::string>(old) : std::nullopt;
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    }
    void TearDown() override {
        // Tests leave this folder at 0555; without write permission, a process that is not root
        // could not remove the files in it.
        chmod(program.c_str(), 0755);
        if (oldConfig) setenv("XDG_CONFIG_HOME", oldConfig->c_str(), 1);
        else unsetenv("XDG_CONFIG_HOME");
    }
    // Call this while the program folder is writable. A failed ASSERT here ends only this helper,
    // not the test that called it.
    void shipConfig(const std::string& bytes) {
        ASSERT_TRUE(writeFileAtomically(program + "/Config.ini", bytes));
        ASSERT_EQ(chown((program + "/Config.ini").c_str(), kNobody, kNobody), 0);
    }

    // The warnings a store gives, one line each.
    ConfigStore::Warning recordInto(std::vector<std::string>& warnings) {
        // Holds the vector by reference, so declare the vector before the store that gets this
        // callback.
        return [&warnings](const std::string& path, const std::string& reason) { warnings.push_back(path + ": " + reason); };
    }

    // Must stay above the paths, whose initializers use it in order of declaration.
    test::TempDir dir;
    std::string program = dir.file("program"), config = dir.file("config");
    std::string user = config + "/veloro/Config.ini";
    std::optional<std::string> oldConfig;
    test::LocaleVariables locale{"LANG", "en_US.UTF-8"};
};

TEST_F(ConfigLocation, AWritableProgramFolderKeepsItsOwnFile) {
    // The file ships with Language=1, and a zh_TW locale would pick 2 for a user's file. That 1
    // survives shows the locale is not applied to the program folder's own file.
    const test::LocaleVariables taiwan("LANG", "zh_TW.UTF-8");
    shipConfig("[Config]\nLanguage=1\n");
    EXPECT_TRUE(runUnprivileged([&] {
        ConfigStore store = ConfigStore::forProgram(program);
        // The check for the user's folder comes last, so it covers the write as well as the start.
        return store.path() == program + "/Config.ini" && store.write("Tray", "2") &&
               !std::filesystem::exists(config + "/veloro");
    }));
    EXPECT_EQ(readWholeFile(program + "/Config.ini"), "[Config]\nLanguage=1\nTray=2\n");
}

TEST_F(ConfigLocation, AReadOnlyProgramFolderKeepsSettingsInTheUsersFolderCopiedOnce) {
    shipConfig("[Config]\r\nLanguage=3\r\nTray=1\r\n");
    ASSERT_EQ(chmod(program.c_str(), 0555), 0);
    EXPECT_TRUE(runUnprivileged([&] {
        ConfigStore store = ConfigStore::forProgram(program);
        return store.path() == user && store.read("Language") == "3" && store.write("APPOpen", "1");
    }));
    // The added line ends in \r\n like the rest of the file, and goes after the existing keys.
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
        // A key that is nowhere reads as an empty string. The write then has to make the folder,
        // the file and its section header.
        return store.read("Language").empty() && store.write("Maximize", "1");
    }));
    EXPECT_EQ(readWholeFile(config + "/veloro/Config.ini"), "[Config]\nMaximize=1\n");
}

struct FirstStartCase {
    const char* locale;
    const char* language;
};

// GoogleTest finds this by its name and uses it to show the parameter, here as the locale.
void PrintTo(const FirstStartCase& c, std::ostream* os) { *os << c.locale; }

class FirstStart : public ConfigLocation, public ::testing::WithParamInterface<FirstStartCase> {};

TEST_P(FirstStart, TheUsersFileTakesTheLanguageOfTheLocaleOnceAndKeepsIt) {
    // Language=1 is already right for zh_CN, so that case shows an unchanged copy; en_US and zh_TW
    // show the value replaced by 3 and 2, with the other lines kept.
    shipConfig("[Config]\r\nLanguage=1\r\nTray=1\r\n");
    ASSERT_EQ(chmod(program.c_str(), 0555), 0);
    {
        const test::LocaleVariables first("LANG", GetParam().locale);
        // Opening the store is enough to make the user's file; no write is needed.
        EXPECT_TRUE(runUnprivileged([&] { return ConfigStore::forProgram(program).saving(); }));
    }
    EXPECT_EQ(readWholeFile(user), std::string("[Config]\r\nLanguage=") + GetParam().language + "\r\nTray=1\r\n");
    // The user's file, once made, is the user's: a start under another locale changes nothing.
    const test::LocaleVariables later(std::map<std::string, std::string>{{"LC_ALL", "de_DE.UTF-8"}, {"LANG", "zh_HK.UTF-8"}});
    EXPECT_TRUE(runUnprivileged([&] { return ConfigStore::forProgram(program).read("Language") == GetParam().language; }));
    EXPECT_EQ(readWholeFile(user), std::string("[Config]\r\nLanguage=") + GetParam().language + "\r\nTray=1\r\n");
}

INSTANTIATE_TEST_SUITE_P(Locales, FirstStart,
                         ::testing::Values(FirstStartCase{"en_US.UTF-8", "3"}, FirstStartCase{"zh_TW.UTF-8", "2"},
                                           FirstStartCase{"zh_CN.UTF-8", "1"}));

TEST_F(ConfigLocation, AReadOnlyHomeRunsOnTheShippedSettingsInMemory) {
    shipConfig("[Config]\nLanguage=1\nTray=2\n");
    ASSERT_EQ(chmod(program.c_str(), 0555), 0);
    ASSERT_EQ(chmod(config.c_str(), 0555), 0);
    EXPECT_TRUE(runUnprivileged([&] {
        std::vector<std::string> warnings;
        ConfigStore store = ConfigStore::forProgram(program, recordInto(warnings));
        // Language is 3 although 1 was shipped: the locale's choice also applies to values held in
        // memory, while Tray comes straight from the shipped file.
        const bool atStart = !store.saving() && store.read("Language") == "3" && store.read("Tray") == "2" &&
                             warnings == std::vector<std::string>{user + ": Permission denied"};
        // The run's own changes are kept, and the warning is not given again.
        const bool written = !store.write("Maximize", "2") && store.read("Maximize") == "2" &&
                             store.read("Tray") == "2" && warnings.size() == 1;
        const std::string_view markers[] = {"APPOpen", "PlayerOpen"};
        store.writeAll(markers, "1");
        // write can be called on a const store, and the value it sets through the copy is read
        // back through the original below.
        const ConfigStore copy = store;  // a copy shares what the store keeps
        copy.write("Tray", "1");
        return atStart && written && store.read("APPOpen") == "1" && store.read("PlayerOpen") == "1" &&
               store.read("Tray") == "1" && warnings.size() == 1;
    }));
    EXPECT_FALSE(std::filesystem::exists(config + "/veloro"));
}

TEST_F(ConfigLocation, ValuesInMemoryGoOnInTheCopyStartedNext) {
    shipConfig("[Config]\nLanguage=1\nTray=1\n");
    ASSERT_EQ(chmod(program.c_str(), 0555), 0);
    ASSERT_EQ(chmod(config.c_str(), 0555), 0);
    EXPECT_TRUE(runUnprivileged([&] {
        const ConfigStore run = ConfigStore::forProgram(program);
        run.write("Language", "2");  // the Settings window's language box, then the restart
        // One process plays both runs here: the values travel in the environment variable checked
        // below, which a restarted program would inherit.
        run.handToSuccessor();
        std::vector<std::string> warnings;
        const ConfigStore next = ConfigStore::forProgram(program, recordInto(warnings));
        // Taken once: the programs the next copy starts, and the copy after it, do not see them.
        const bool taken = std::getenv("VELORO_SETTINGS_KEPT") == nullptr;
        // Language 2 can only come from the earlier run, since shipped file and locale give 3. The
        // last store, opened after the values were taken, is back at 3.
        return next.read("Language") == "2" && next.read("Tray") == "1" && !next.saving() && taken && next.handedOn() &&
               !run.handedOn() &&
               warnings == std::vector<std::string>{user + ": the run before this one could not write it"} &&
               ConfigStore::forProgram(program).read("Language") == "3";
    }));
}

TEST_F(ConfigLocation, ValuesInTheFileAreNotHandedOn) {
    shipConfig("[Config]\nLanguage=1\n");
    // Not run through runUnprivileged: under root, a variable set in the child would never show in
    // this process, and the check below would prove nothing.
    ConfigStore::forProgram(program).handToSuccessor();
    EXPECT_EQ(std::getenv("VELORO_SETTINGS_KEPT"), nullptr);
}

TEST_F(ConfigLocation, WithoutAnyShippedFileAReadOnlyHomeStillKeepsTheRunsValues) {
    ASSERT_EQ(chmod(program.c_str(), 0555), 0);
    ASSERT_EQ(chmod(config.c_str(), 0555), 0);
    EXPECT_TRUE(runUnprivileged([&] {
        ConfigStore store = ConfigStore::forProgram(program);
        store.write("Language", "2");
        return !store.saving() && store.read("Language") == "2";
    }));
}

TEST_F(ConfigLocation, AUsersFileThatCannotBeRewrittenKeepsItsValuesAndTheRunsChangesInMemory) {
    std::filesystem::create_directories(config + "/veloro");
    ASSERT_TRUE(writeFileAtomically(user, "[Config]\nLanguage=2\nTray=2\n"));
    ASSERT_EQ(chown((config + "/veloro").c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(chmod((config + "/veloro").c_str(), 0555), 0);  // what a full disk does to a rewrite
    ASSERT_EQ(chmod(program.c_str(), 0555), 0);
    EXPECT_TRUE(runUnprivileged([&] {
        std::vector<std::string> warnings;
        ConfigStore store = ConfigStore::forProgram(program, recordInto(warnings));
        // While the file works, it is read afresh: nothing is held before the first failed write.
        const bool before = store.saving() && store.read("Language") == "2" && warnings.empty();
        // The first failed write switches the store to memory and gives the one warning; the write
        // after it is kept without another.
        const bool failed = !store.write("Tray", "1") && !store.saving() &&
                            warnings == std::vector<std::string>{user + ": Permission denied"};
        store.write("Start", "1");
        return before && failed && store.read("Tray") == "1" && store.read("Start") == "1" &&
               store.read("Language") == "2" && warnings.size() == 1;
    }));
    // Lets a process without root's rights remove the file in this folder afterwards.
    chmod((config + "/veloro").c_str(), 0755);
    EXPECT_EQ(readWholeFile(user), "[Config]\nLanguage=2\nTray=2\n");
}

TEST_F(ConfigLocation, UsersFolderIsHomeConfigWhenTheVariableIsUnsetOrRelative) {
    const char* home = std::getenv("HOME");
    // Stops here on null, from which no std::string may be built.
    ASSERT_NE(home, nullptr);
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(userConfigFolder(), std::string(home) + "/.config");
    // The XDG rules call for absolute paths, so a relative one counts as unset.
    setenv("XDG_CONFIG_HOME", "relative/config", 1);
    EXPECT_EQ(userConfigFolder(), std::string(home) + "/.config");
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    EXPECT_EQ(userConfigFolder(), config);
}

}  // namespace
}  // namespace veloro
