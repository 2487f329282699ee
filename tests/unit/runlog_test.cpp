// The run's log file: one line a message, the last run's file kept beside it, never past its size,
// and nothing at all where it cannot be written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/system/files.h"
#include "platform/system/runlog.h"
#include "tests/support/tempdir.h"

namespace veloro {
namespace {

// Splits at '\n' and drops it, so the number of lines is the number of messages written, and an
// empty log gives no lines.
std::vector<std::string> linesOf(const std::string& path) {
    std::vector<std::string> lines;
    std::istringstream text(readWholeFile(path));
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
}

// The line without its time ("2027-01-04 19:44:54.123Z ").
std::string textOf(const std::string& line) {
    // The time takes 24 characters with its Z at index 23 and the blank follows at 24, so the text
    // begins at 25; a line of exactly 25 has an empty message. ADD_FAILURE serves here because the
    // fatal assertions need a function that returns void.
    if (line.size() < 25 || line[23] != 'Z' || line[24] != ' ') {
        ADD_FAILURE() << "no time: " << line;
        return "";
    }
    return line.substr(25);
}

// The number makes each entry recognisable, so a test can tell which write a surviving line came
// from.
std::string entry(int n) { return "veloro.fetch: http://127.0.0.1:9/ads/ksqd.html failed, number " + std::to_string(n); }

TEST(RunLog, WritesEachMessageAsOneLineWithItsTime) {
    test::TempDir dir;
    RunLog log(dir.file("state/veloro"));
    ASSERT_TRUE(log.isOpen());
    log.write("veloro.links: not handed to the desktop, not a web address: file:///etc/passwd");
    // A newline left in would split one message over two lines. Each control byte becomes one
    // blank, so of the escape sequence the "[31m" stays behind as plain text.
    log.write("two\nlines\rand\ta\x1b[31m colour");
    log.write("维洛影音");
    const auto lines = linesOf(dir.file("state/veloro/log.txt"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(textOf(lines[0]), "veloro.links: not handed to the desktop, not a web address: file:///etc/passwd");
    EXPECT_EQ(textOf(lines[1]), "two lines and a [31m colour");
    EXPECT_EQ(textOf(lines[2]), "维洛影音");
    // Positions 4, 7 and 10 are the date's two hyphens and the blank before the hour. Only the
    // shape can be compared, as the digits change from run to run.
    EXPECT_EQ(lines[0].substr(4, 1) + lines[0].substr(7, 1) + lines[0].substr(10, 1), "-- ");
}

TEST(RunLog, TheLastRunsLogIsKeptBesideTheNewOne) {
    test::TempDir dir;
    const std::string folder = dir.file("veloro");
    // Each pass destroys its log before the next one opens the same folder, as separate runs
    // would. The second pass moves "first run" to log.1.txt, and the third puts "second run" in
    // its place.
    for (const std::string run : {"first", "second", "third"}) {
        RunLog log(folder);
        log.write(run + " run");
    }
    const auto current = linesOf(folder + "/log.txt");
    const auto last = linesOf(folder + "/log.1.txt");
    ASSERT_EQ(current.size(), 1u);
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(textOf(current[0]), "third run");
    EXPECT_EQ(textOf(last[0]), "second run");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 2) << "no older runs pile up";

    RunLog quiet(folder);  // a run that says nothing still starts a log of its own
    EXPECT_EQ(readWholeFile(folder + "/log.txt"), "");
    EXPECT_EQ(textOf(linesOf(folder + "/log.1.txt").at(0)), "third run");
}

TEST(RunLog, StaysUnderItsSizeKeepingTheNewestLines) {
    test::TempDir dir;
    // An entry with its time takes about 90 bytes, so some twenty fit and 500 writes go past the
    // limit many times.
    constexpr std::size_t kLimit = 2000;
    RunLog log(dir.path(), kLimit);
    constexpr int kWrites = 500;
    for (int n = 1; n <= kWrites; ++n) {
        log.write(entry(n));
        // Measured after each write, because a file that was too large for a moment could be back
        // under the limit by the end.
        ASSERT_LE(std::filesystem::file_size(dir.file("log.txt")), kLimit) << "after write " << n;
    }
    const auto lines = linesOf(dir.file("log.txt"));
    ASSERT_GE(lines.size(), 10u) << "the file keeps a good part of its size";
    EXPECT_EQ(lines[0], "(older lines dropped)");
    // Whole lines, one after another, up to the last one written.
    const int first = kWrites - static_cast<int>(lines.size()) + 2;
    for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(textOf(lines[i]), entry(first + static_cast<int>(i) - 1));
}

TEST(RunLog, AnOverlongMessageIsCutWhereACharacterBegins) {
    test::TempDir dir;
    constexpr std::size_t kLimit = 404;  // a quarter ends inside a character
    RunLog log(dir.path(), kLimit);
    std::string text = "x";
    for (int i = 0; i < 200; ++i) text += "影";  // three bytes each, after one of one byte
    log.write(text);
    const auto lines = linesOf(dir.file("log.txt"));
    ASSERT_EQ(lines.size(), 1u);
    const std::string kept = textOf(lines[0]);
    // A quarter of 404 is 101 bytes. After the x, 100 bytes remain: 33 whole characters and one
    // byte of the next. That is the (101 - 1) % 3 = 1 byte taken off, which leaves 100.
    EXPECT_EQ(kept, text.substr(0, kLimit / 4 - (kLimit / 4 - 1) % 3));
    EXPECT_LE(kept.size(), kLimit / 4);
}

TEST(RunLog, MakesItsMissingFoldersForTheUserAlone) {
    test::TempDir dir;
    RunLog log(dir.file("state/veloro"));
    ASSERT_TRUE(log.isOpen());
    // Neither level exists at the start, so the parent made on the way must be as closed to others
    // as the folder itself.
    for (const char* folder : {"state", "state/veloro"}) {
        struct stat info {};
        ASSERT_EQ(::stat(dir.file(folder).c_str(), &info), 0);
        // The mask leaves out the file type, which st_mode carries beside the permissions.
        EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
    }
    struct stat file {};
    ASSERT_EQ(::stat(dir.file("state/veloro/log.txt").c_str(), &file), 0);
    EXPECT_EQ(file.st_mode & 0777, 0600u);
}

TEST(RunLog, WhatCannotBeWrittenLeavesTheLogOffWithoutHarm) {
    test::TempDir dir;
    // A file where the folder should be.
    ASSERT_TRUE(writeFileAtomically(dir.file("state"), "not a folder"));
    RunLog blocked(dir.file("state/veloro"));
    EXPECT_FALSE(blocked.isOpen());
    blocked.write(entry(1));
    EXPECT_EQ(readWholeFile(dir.file("state")), "not a folder");

    // A pipe in place of the file that cannot be moved aside: neither waited on nor written.
    std::filesystem::create_directories(dir.file("piped/log.1.txt"));
    // The folder named log.1.txt is what keeps the pipe in place, since a rename cannot put a
    // non-folder over a folder. Nobody reads the pipe, so a plain blocking open for writing would
    // hang the test here.
    ASSERT_EQ(::mkfifo(dir.file("piped/log.txt").c_str(), 0600), 0);
    RunLog piped(dir.file("piped"));
    EXPECT_FALSE(piped.isOpen());
    piped.write(entry(2));

    // A relative path is refused even where the folder could be made; otherwise the log would land
    // wherever the program was started.
    RunLog relative("state/veloro");
    EXPECT_FALSE(relative.isOpen());
    EXPECT_FALSE(std::filesystem::exists("state/veloro"));
}

// The environment belongs to the whole process, so the variables a test here changes are put back
// for the tests that run after it.
class UserFolder : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"XDG_STATE_HOME", "HOME"}) {
            const char* value = std::getenv(name);
            // The value is copied because a later setenv may invalidate the pointer getenv gave.
            // nullopt stands for a variable that was not set, which differs from one set to an
            // empty text.
            saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : saved) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST_F(UserFolder, IsInTheStateFolderOrTheHomesDefault) {
    setenv("HOME", "/home/viewer", 1);
    // Unset, empty and relative values all fall back to the home's default; an absolute path is
    // taken and gets "/veloro" added.
    const struct {
        const char* state;
        const char* folder;
    } cases[] = {
        {nullptr, "/home/viewer/.local/state/veloro"},
        {"", "/home/viewer/.local/state/veloro"},
        {"relative/state", "/home/viewer/.local/state/veloro"},
        {"/var/lib/viewer-state", "/var/lib/viewer-state/veloro"},
    };
    for (const auto& c : cases) {
        if (c.state) setenv("XDG_STATE_HOME", c.state, 1);
        else unsetenv("XDG_STATE_HOME");
        EXPECT_EQ(RunLog::userFolder(), c.folder) << (c.state ? c.state : "unset");
    }
}

}  // namespace
}  // namespace veloro
