// Config.ini survives the death of the process that writes it: a real process writes it in a
// loop (config-write-loop) and is killed with SIGKILL at random moments, many times over.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "core/configstore.h"
#include "platform/system/files.h"
#include "tests/support/tempdir.h"

extern char** environ;

namespace veloro {
namespace {

// Every key of the program with a value, a hand-made comment, CRLF endings, a Chinese (GBK)
// value, a second section, a last line without an ending, and enough bytes that a write takes a
// while: a kill lands inside writes, not only between them.
struct Template {
    std::string prefix = "; edited by hand\r\n[Config]\r\nLanguage=1\r\nTray=2\r\nStart=0\r\nRendering=3\r\n"
                         "Screen=1\r\nFirst=1\r\nMaximize=1\r\nPlayerWindows=1\r\nPlayerOpen=1\r\nAPPOpen=1\r\n"
                         "APPWindows=1\r\nAPPCenterMaximize=1\r\nAPPMaximize=1\r\nDisplay advertising=2\r\nCounter=";
    std::string suffix;
    Template() {
        suffix = "\r\nName=\xCE\xAC\xC2\xE5\xD3\xB0\xD2\xF4\r\n";
        for (int i = 0; i < 1500; ++i) suffix += "; padding line " + std::to_string(i) + " of a long file\r\n";
        suffix += "[Other]\r\nLast=end";
    }
    std::string bytes() const { return prefix + "start" + suffix; }
};

const std::pair<const char*, const char*> kKeptValues[] = {
    {"Language", "1"},      {"Tray", "2"},          {"Start", "0"},          {"Rendering", "3"},
    {"Screen", "1"},        {"First", "1"},         {"Maximize", "1"},       {"PlayerWindows", "1"},
    {"PlayerOpen", "1"},    {"APPOpen", "1"},       {"APPWindows", "1"},     {"APPCenterMaximize", "1"},
    {"APPMaximize", "1"},   {"Display advertising", "2"}, {"Name", "维洛影音"},
};

// The value is one the driver wrote whole: "N" and N % 97 letters x.
bool isWrittenCounter(const std::string& v) {
    size_t digits = v.find_first_not_of("0123456789");
    if (v.empty() || digits == 0) return false;
    if (digits == std::string::npos) digits = v.size();
    unsigned long n = std::stoul(v.substr(0, digits));
    return v.substr(digits) == std::string(n % 97, 'x');
}

std::vector<std::string> temporaries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().filename() != "Config.ini") names.push_back(e.path().filename());
    return names;
}

// Starts the driver and returns once it has written at least once.
pid_t startWriter(const std::string& folder) {
    int out[2];
    if (pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string driver = VELORO_CONFIG_WRITE_LOOP;
    char* argv[] = {driver.data(), const_cast<char*>(folder.c_str()), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    pollfd ready{out[0], POLLIN, 0};
    char line[16];
    bool writing = pid > 0 && poll(&ready, 1, 10000) == 1 && read(out[0], line, sizeof line) > 0;
    close(out[0]);
    if (!writing && pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return -1;
    }
    return pid;
}

// Rounds of writers started on the same folder and killed at a random moment; writers at once
// stand for instances of the program side by side.
void killWritersRepeatedly(size_t writersAtOnce) {
    test::TempDir dir;
    ConfigStore config(dir.path());
    const Template file;
    ASSERT_TRUE(writeFileAtomically(config.path(), file.bytes()));

    std::random_device seedSource;
    const unsigned seed = seedSource();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> killAfterUs(0, 5000);
    SCOPED_TRACE("seed " + std::to_string(seed));

    int killsThatLeftATemporary = 0;
    for (int round = 0; round < 150; ++round) {
        std::vector<pid_t> writers;
        for (size_t i = 0; i < writersAtOnce; ++i) {
            writers.push_back(startWriter(dir.path()));
            ASSERT_GT(writers.back(), 0) << "a writer did not start writing";
        }
        // The moment of the kill is what varies; nothing is awaited here.
        std::this_thread::sleep_for(std::chrono::microseconds(killAfterUs(random)));
        for (pid_t writer : writers) ASSERT_EQ(::kill(writer, SIGKILL), 0);
        for (pid_t writer : writers) {
            int status = 0;
            ASSERT_EQ(waitpid(writer, &status, 0), writer);
            // A writer whose write failed (its temporary file taken by another) ends by itself.
            ASSERT_TRUE(WIFSIGNALED(status)) << "a writer stopped by itself with " << status;
        }

        const std::string bytes = readWholeFile(config.path());
        ASSERT_GE(bytes.size(), file.prefix.size() + file.suffix.size()) << "after round " << round;
        ASSERT_EQ(bytes.substr(0, file.prefix.size()), file.prefix) << "after round " << round;
        ASSERT_EQ(bytes.substr(bytes.size() - file.suffix.size()), file.suffix) << "after round " << round;
        const std::string counter = bytes.substr(file.prefix.size(), bytes.size() - file.prefix.size() - file.suffix.size());
        ASSERT_TRUE(isWrittenCounter(counter)) << "after round " << round << ": Counter=" << counter;
        for (const auto& [key, value] : kKeptValues) ASSERT_EQ(config.read(key), value) << key;
        EXPECT_EQ(config.read("Counter"), counter);

        // Each killed writer may leave its own temporary file; the next writers remove them.
        auto left = temporaries(dir.path());
        ASSERT_LE(left.size(), writersAtOnce) << "temporary files pile up after round " << round;
        killsThatLeftATemporary += static_cast<int>(left.size());
    }
    // Otherwise no kill landed inside a write, and the test showed nothing.
    EXPECT_GT(killsThatLeftATemporary, 0);

    ASSERT_TRUE(config.write("Counter", "done"));
    EXPECT_EQ(temporaries(dir.path()), std::vector<std::string>{});
    EXPECT_EQ(readWholeFile(config.path()), file.prefix + "done" + file.suffix);
}

TEST(ConfigCrashSafety, AKilledWriterLeavesTheFileWholeWithEveryOtherKeyAndNoTemporaryFiles) {
    killWritersRepeatedly(1);
}

TEST(ConfigCrashSafety, TwoWritersAtOnceNeitherTakesTheOthersTemporaryFile) { killWritersRepeatedly(2); }

TEST(ConfigCrashSafety, ALiveWritersTemporaryFileIsLeftAlone) {
    test::TempDir dir;
    ConfigStore config(dir.path());
    ASSERT_TRUE(config.write("Language", "1"));
    // A stale one of our pattern, one held by a live writer, and files that only look alike.
    const std::string stale = dir.file(".Config.ini.AbC123"), held = dir.file(".Config.ini.XyZ789");
    for (const std::string& name : {stale, held, dir.file(".Config.ini.long-name"), dir.file(".Other.ini.AbC123")})
        ASSERT_TRUE(writeFileAtomically(name, "x"));
    int fd = open(held.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);

    ASSERT_TRUE(config.write("Language", "2"));
    close(fd);
    auto left = temporaries(dir.path());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{".Config.ini.XyZ789", ".Config.ini.long-name", ".Other.ini.AbC123"}));
    EXPECT_EQ(config.read("Language"), "2");
}

}  // namespace
}  // namespace veloro
