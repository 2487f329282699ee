/*
 * Checks the reading and changing of INI settings at two levels. The first tests work on
 * IniDocument alone, a text held in memory, and compare its bytes after a change with the exact
 * bytes expected. The later ones go through ConfigStore, which reads and replaces a real
 * Config.ini in a temporary folder, so that processes, permissions and edits from outside come
 * into play. Text passes as UTF-8 at the interface and as GBK in the file, which is why expected
 * bytes and expected values differ for Chinese.
 */
#include "platform/system/inifile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "core/configstore.h"
#include "platform/system/files.h"
#include "tests/support/tempdir.h"

namespace veloro {
namespace {

// ASSERT_TRUE may only stand in a function that returns void, and its failure leaves this helper
// alone: the calling test runs on, already marked as failed.
void put(const std::string& path, const std::string& bytes) { ASSERT_TRUE(writeFileAtomically(path, bytes)); }

// The name also becomes part of the test's name, so it must be unique among the cases and hold
// only letters, digits and underscores.
struct ReadCase {
    const char* name;
    std::string file;
    std::string section, key, expected;
};

// GoogleTest finds this by the argument's type, so it has to stay in the namespace of ReadCase;
// without it a failure would show the struct's raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class IniRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniRead, FindsTheValue) {
    const auto& c = GetParam();
    // An empty result stands both for a key that is absent and for one stored without a value; the
    // cases missingKey and emptyValue expect the same.
    EXPECT_EQ(IniDocument(c.file).value(c.section, c.key), c.expected);
}

// The first equals sign ends the key: "Name=a b=c" gives "a b=c". Blanks are dropped around key
// and value but kept inside both.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniRead,
    ::testing::Values(
        ReadCase{"plain", "[Config]\nLanguage=1\n", "Config", "Language", "1"},
        ReadCase{"sectionAndKeyIgnoreCase", "[config]\nLANGUAGE=2\n", "Config", "Language", "2"},
        ReadCase{"blanksAroundKeyAndValue", "[Config]\n  Tray \t=  1 \t\n", "Config", "Tray", "1"},
        ReadCase{"keyWithBlank", "[Config]\nDisplay advertising=2\n", "Config", "Display advertising", "2"},
        ReadCase{"crlf", "[Config]\r\nStart=0\r\nScreen=1\r\n", "Config", "Start", "0"},
        ReadCase{"noFinalNewline", "[Config]\nRendering=3", "Config", "Rendering", "3"},
        ReadCase{"valueKeepsInnerBlanksAndEquals", "[Config]\nName=a b=c\n", "Config", "Name", "a b=c"},
        ReadCase{"gbkValueBecomesUtf8", "[Config]\nName=\xD3\xB0\xCA\xD3\n", "Config", "Name", "影视"},
        ReadCase{"otherSectionIgnored", "[Other]\nLanguage=9\n[Config]\nLanguage=1\n", "Config", "Language", "1"},
        ReadCase{"keyOnlyInOtherSection", "[Other]\nLanguage=9\n[Config]\n", "Config", "Language", ""},
        ReadCase{"missingKey", "[Config]\nTray=1\n", "Config", "Language", ""},
        ReadCase{"emptyFile", "", "Config", "Language", ""},
        ReadCase{"commentIsNoKey", "[Config]\n;Language=1\n#Language=2\n", "Config", "Language", ""},
        ReadCase{"keyBeforeAnySection", "Language=1\n[Config]\n", "Config", "Language", ""},
        ReadCase{"emptyValue", "[Config]\nLanguage=\n", "Config", "Language", ""},
        // The second byte of a GBK character may be an ASCII letter: "\xB5\x41" must not
        // match "\xB5\x61" even though 'A' and 'a' fold together.
        ReadCase{"gbkTrailByteNotCaseFolded", "[Config]\n\xB5\x41=x\n", "Config", "礱", ""},
        ReadCase{"gbkKey", "[Config]\n\xB5\x61=x\n", "Config", "礱", "x"}),
    [](const auto& info) { return std::string(info.param.name); });

// The names are given in lower case, yet the file keeps its own spelling, the blanks around the
// equals sign, the indent of Tray and the CRLF endings. The Language=7 of the other section must
// not change.
TEST(IniWrite, ReplacesOnlyTheValueAndKeepsEverythingElseByteForByte) {
    std::string before = "; settings\r\n[Config]\r\nLanguage = 1\r\n  Tray=1\r\n\r\n[Other]\r\nLanguage=7\r\n";
    IniDocument doc(before);
    ASSERT_TRUE(doc.setValue("config", "language", "3"));
    EXPECT_EQ(doc.bytes(), "; settings\r\n[Config]\r\nLanguage = 3\r\n  Tray=1\r\n\r\n[Other]\r\nLanguage=7\r\n");
}

// The new line goes after the section's last key, before the blank line that parts it from
// [Other], not directly above the next header.
TEST(IniWrite, AddsAMissingKeyAtTheEndOfItsSection) {
    IniDocument doc("[Config]\nTray=1\n\n[Other]\nx=1\n");
    ASSERT_TRUE(doc.setValue("Config", "Display advertising", "2"));
    EXPECT_EQ(doc.bytes(), "[Config]\nTray=1\nDisplay advertising=2\n\n[Other]\nx=1\n");
}

// The last line must get its ending first, or the two keys would run together as "Tray=1Start=0".
TEST(IniWrite, AddsAKeyWhenTheLastLineHasNoEnding) {
    IniDocument doc("[Config]\nTray=1");
    ASSERT_TRUE(doc.setValue("Config", "Start", "0"));
    EXPECT_EQ(doc.bytes(), "[Config]\nTray=1\nStart=0\n");
}

// Added lines take the ending the file already uses, here CRLF, also to close the unfinished
// "x=1". An empty document has none to copy and gets a plain newline.
TEST(IniWrite, AddsTheSectionToAFileWithoutIt) {
    IniDocument doc("[Other]\r\nx=1");
    ASSERT_TRUE(doc.setValue("Config", "Maximize", "1"));
    EXPECT_EQ(doc.bytes(), "[Other]\r\nx=1\r\n[Config]\r\nMaximize=1\r\n");
    IniDocument empty;
    ASSERT_TRUE(empty.setValue("Config", "Maximize", "1"));
    EXPECT_EQ(empty.bytes(), "[Config]\nMaximize=1\n");
}

TEST(IniWrite, StoresChineseAsGbk) {
    IniDocument doc;
    ASSERT_TRUE(doc.setValue("Config", "Name", "开"));
    EXPECT_EQ(doc.bytes(), "[Config]\nName=\xBF\xAA\n");
    EXPECT_EQ(doc.value("Config", "Name"), "开");
}

// Written as it is, "3\nTray=2" would put a second Tray line in the file. A lone carriage return
// is refused too, and a refusal leaves the bytes as they were.
TEST(IniWrite, RefusesValuesThatWouldWriteLinesOfTheirOwn) {
    const std::string before = "[Config]\nLanguage=1\nTray=1\n";
    for (const char* value : {"3\nTray=2", "3\r", "\n[Config]"}) {
        IniDocument doc(before);
        EXPECT_FALSE(doc.setValue("Config", "Language", value)) << value;
        EXPECT_EQ(doc.bytes(), before);
    }
}

// Found by fuzzing: a section named "C]nfig" was written as a header of the section "C".
TEST(IniWrite, RefusesNamesThatWouldNotBeFoundAgain) {
    const std::string before = "[Config]\nTray=1\n";
    struct Name {
        const char* section;
        const char* key;
    };
    // Read back, each of these would mean something else: outer blanks are trimmed, "a=b" becomes
    // the key "a", a leading semicolon or hash makes a comment, and "[Other]" a section header.
    for (Name n : {Name{"C]nfig", "Tray"}, Name{" Config", "Tray"}, Name{"Config", "a=b"}, Name{"Config", "Tray "},
                   Name{"Config", ";Tray"}, Name{"Config", "#Tray"}, Name{"Config", "[Other]"}}) {
        IniDocument doc(before);
        EXPECT_FALSE(doc.setValue(n.section, n.key, "2")) << n.section << " / " << n.key;
        EXPECT_EQ(doc.bytes(), before);
    }
}

TEST(IniWrite, RefusesTextWithoutGbkForm) {
    IniDocument doc("[Config]\nName=a\n");
    EXPECT_FALSE(doc.setValue("Config", "Name", "\xF0\x9F\x98\x80"));  // an emoji
    EXPECT_EQ(doc.value("Config", "Name"), "a");
}

// The line Odd cannot be decoded as GBK, so a document that converted the whole file to UTF-8 and
// back would damage it. Only the changed line may be encoded anew.
TEST(IniWrite, KeepsBytesThatAreNotValidGbkInOtherLines) {
    std::string before = "[Config]\nOdd=\x80\xFF\nTray=1\n";
    IniDocument doc(before);
    ASSERT_TRUE(doc.setValue("Config", "Tray", "2"));
    EXPECT_EQ(doc.bytes(), "[Config]\nOdd=\x80\xFF\nTray=2\n");
}

// The store is built from the folder's path, so dir must be declared before config: members are
// initialised in the order of their declaration.
class ConfigFile : public ::testing::Test {
protected:
    test::TempDir dir;
    ConfigStore config{dir.path()};
};

TEST_F(ConfigFile, MissingFileReadsEmptyAndTheFirstWriteCreatesIt) {
    EXPECT_EQ(config.read("Language"), "");
    EXPECT_FALSE(std::filesystem::exists(config.path()));
    ASSERT_TRUE(config.write("Language", "2"));
    EXPECT_EQ(readWholeFile(config.path()), "[Config]\nLanguage=2\n");
    EXPECT_EQ(config.read("Language"), "2");
}

// The second put changes the file behind the store's back. The next write must start from the file
// as it is then; from a remembered copy it would drop Start=1.
TEST_F(ConfigFile, WritesAreVisibleToTheNextReadAndKeepHandEdits) {
    put(config.path(), "[Config]\r\n; chosen by hand\r\nLanguage=1\r\nTray=1\r\n");
    ASSERT_TRUE(config.write("Tray", "2"));
    put(config.path(), readWholeFile(config.path()) + "Start=1\r\n");  // edited while running
    ASSERT_TRUE(config.write("Language", "3"));
    EXPECT_EQ(readWholeFile(config.path()), "[Config]\r\n; chosen by hand\r\nLanguage=3\r\nTray=2\r\nStart=1\r\n");
}

// A write reads the file, changes it and replaces it, so two processes that read the same state
// would each drop the other's key unless they take turns. All 4 x 25 = 100 keys must survive.
TEST_F(ConfigFile, WritersAtTheSameTimeLoseNoneOfEachOthersKeys) {
    // Two instances of the program start side by side and each adds its markers: every key
    // that either wrote must be in the file afterwards.
    constexpr int kWriters = 4, kKeys = 25;
    std::vector<pid_t> writers;
    for (int w = 0; w < kWriters; ++w) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child leaves through _exit, which skips destructors and the test framework's own
            // ending; those belong to the parent, which still needs the folder.
            for (int k = 0; k < kKeys; ++k)
                if (!config.write("W" + std::to_string(w) + "K" + std::to_string(k), "1")) _exit(1);
            _exit(0);
        }
        writers.push_back(pid);
    }
    for (pid_t pid : writers) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int w = 0; w < kWriters; ++w)
        for (int k = 0; k < kKeys; ++k) EXPECT_EQ(config.read("W" + std::to_string(w) + "K" + std::to_string(k)), "1");
}

TEST_F(ConfigFile, AWriteLeavesNoTemporaryFileBehind) {
    ASSERT_TRUE(config.write("Language", "1"));
    ASSERT_TRUE(config.write("Language", "2"));
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename());
    // The whole listing is compared, so a leftover file fails the test whatever its name is.
    EXPECT_EQ(names, std::vector<std::string>{"Config.ini"});
}

// Permissions do not stop root, so as root the write is tried by a child process that has
// given its rights away.
bool writeWithoutPrivileges(const ConfigStore& config, const std::string& folder) {
    if (geteuid() != 0) return config.write("Language", "3");
    // The child must own both folder and file, so that the mode bits set by the test decide and
    // not the ownership. A failed chown counts as a stored write, which makes the calling test
    // fail instead of passing unproven.
    if (chown(folder.c_str(), 65534, 65534) != 0 || chown(config.path().c_str(), 65534, 65534) != 0) return true;
    pid_t child = fork();
    if (child == 0) {
        // The group goes first: once the user is changed, the process has no right to change its
        // group.
        bool stored = setgid(65534) == 0 && setuid(65534) == 0 ? config.write("Language", "3") : true;
        _exit(stored ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Only a normal exit with 0 means that the write was refused; a child that crashed counts as
    // stored.
    return !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Mode 0555 lets nobody but root create a file in the folder, so no replacement can be prepared,
// and the old file must not be overwritten in place instead.
TEST_F(ConfigFile, AFailedWriteKeepsTheOldFileWhole) {
    put(config.path(), "[Config]\nLanguage=1\n");
    ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
    EXPECT_FALSE(writeWithoutPrivileges(config, dir.path()));
    // Given back so that the folder's entries can be removed again.
    chmod(dir.path().c_str(), 0755);
    EXPECT_EQ(readWholeFile(config.path()), "[Config]\nLanguage=1\n");
}

// Mode 0200 allows writing but not reading, and the folder would accept a replacement. Taking the
// unreadable file for an empty one would lose Tray=1.
TEST_F(ConfigFile, AnUnreadableFileIsNeverReplaced) {
    put(config.path(), "[Config]\nLanguage=1\nTray=1\n");
    ASSERT_EQ(chmod(config.path().c_str(), 0200), 0);
    EXPECT_FALSE(writeWithoutPrivileges(config, dir.path()));
    chmod(config.path().c_str(), 0644);
    EXPECT_EQ(readWholeFile(config.path()), "[Config]\nLanguage=1\nTray=1\n");
}

// The read gives the same empty text as for a missing file, but the write must not treat the two
// alike.
TEST_F(ConfigFile, AFolderInPlaceOfTheFileIsNeitherReadNorReplaced) {
    std::filesystem::create_directory(config.path());
    EXPECT_EQ(config.read("Language"), "");
    EXPECT_FALSE(config.write("Language", "1"));
    EXPECT_TRUE(std::filesystem::is_directory(config.path()));
}

TEST_F(ConfigFile, AValueStoredAlreadyLeavesTheFileAsItIs) {
    const std::string bytes = "[Config]\r\nLanguage=1\r\nMaximize=1";
    put(config.path(), bytes);
    // A replacement is a new file moved over the old one, so a changed inode number shows that a
    // write took place even if the bytes are equal.
    auto inode = [&] {
        struct stat st {};
        EXPECT_EQ(stat(config.path().c_str(), &st), 0);
        return st.st_ino;
    };
    const auto before = inode();
    ASSERT_TRUE(config.write("Maximize", "1"));
    EXPECT_EQ(inode(), before) << "the file was rewritten";
    EXPECT_EQ(readWholeFile(config.path()), bytes);
    ASSERT_TRUE(config.write("Maximize", "2"));
    EXPECT_NE(inode(), before);
    EXPECT_EQ(readWholeFile(config.path()), "[Config]\r\nLanguage=1\r\nMaximize=2");
}

// PlayerOpen exists and changes where it stands; the two missing keys follow at the end in the
// order given. A key that is refused does not stop the ones after it.
TEST_F(ConfigFile, SeveralKeysGoInOneReplacementInTheirOrder) {
    put(config.path(), "[Config]\r\nLanguage=1\r\nPlayerOpen=2\r\n");
    const std::string_view keys[] = {"APPWindows", "PlayerOpen", "Maximize"};
    ASSERT_TRUE(config.writeAll(keys, "1"));
    EXPECT_EQ(readWholeFile(config.path()), "[Config]\r\nLanguage=1\r\nPlayerOpen=1\r\nAPPWindows=1\r\nMaximize=1\r\n");
    const std::string_view withABadKey[] = {"Tray", "bad=key", "Start"};
    EXPECT_FALSE(config.writeAll(withABadKey, "2")) << "a key that was not stored is reported";
    EXPECT_EQ(config.read("Tray"), "2");
    EXPECT_EQ(config.read("Start"), "2");
}

// The replacement is a new file, which would otherwise get default permissions and could open a
// private file to other users.
TEST_F(ConfigFile, KeepsTheFilesPermissions) {
    put(config.path(), "[Config]\n");
    ASSERT_EQ(chmod(config.path().c_str(), 0600), 0);
    ASSERT_TRUE(config.write("Tray", "1"));
    struct stat st {};
    ASSERT_EQ(stat(config.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
}  // namespace veloro
