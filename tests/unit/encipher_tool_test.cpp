// The encipher tool writes what the settings reader deciphers, and fails clearly on misuse.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/serveraddress.h"
#include "core/serverpages.h"
#include "platform/system/files.h"
#include "tests/support/tempdir.h"
#include "tests/support/toolrun.h"

namespace veloro {
namespace {

test::ToolRun runTool(const std::string& args) { return test::runTool(VELORO_ENCIPHER, args); }

// Enciphers with the key (arguments: the text and its options but --service), then has the
// settings reader decipher what the tool printed.
std::string roundTrip(const std::string& key, const std::string& arguments) {
    test::TempDir dir;
    const std::string ini = dir.file("Service.ini");
    EXPECT_TRUE(writeFileAtomically(ini, "[Service]\nKey=" + key + "\n"));
    test::ToolRun run = runTool("--service '" + ini + "' " + arguments);
    EXPECT_EQ(run.exitCode, 0) << run.out;
    std::string hex = run.out.substr(0, run.out.find('\n'));
    EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos) << hex;
    EXPECT_TRUE(writeFileAtomically(ini, "[Service]\nKey=" + key + "\nServer=" + hex + "\n"));
    return ServiceSettings::load(ini).serverAddress;
}

TEST(EncipherTool, WritesWhatTheSettingsReaderDeciphers) {
    test::TempDir dir;
    const std::string ini = dir.file("Service.ini");
    ASSERT_TRUE(writeFileAtomically(ini, "[Service]\nKey=\xC3\xDC\xD4\xBF test key\n"));
    test::ToolRun run = runTool("'http://127.0.0.1:8731/' --service '" + ini + "'");
    EXPECT_EQ(run.out.find(toHex("http://127.0.0.1")), std::string::npos);  // the address does not show through
    EXPECT_EQ(roundTrip("\xC3\xDC\xD4\xBF test key", "'http://127.0.0.1:8731/'"), "http://127.0.0.1:8731/");
}

TEST(EncipherTool, MisuseGivesAMessageAndExitCode2) {
    test::TempDir dir;
    ASSERT_TRUE(writeFileAtomically(dir.file("nokey.ini"), "[Service]\nServer=x\n"));
    for (std::string args : {std::string(""), std::string("a b"), std::string("a --service"),
                             "a --service '" + dir.file("nokey.ini") + "'",
                             "a --service '" + dir.file("absent.ini") + "'"}) {
        test::ToolRun run = runTool(args);
        EXPECT_EQ(run.exitCode, 2) << args;
        EXPECT_FALSE(run.out.empty()) << args;
    }
    EXPECT_NE(runTool("a --service '" + dir.file("nokey.ini") + "'").out.find("no key"), std::string::npos);
}

// The cipher takes the key as its GBK bytes: a key without them (bytes that are no GBK text) is
// refused, not replaced by the empty key that anyone can decipher with.
TEST(EncipherTool, RefusesAKeyWithNoGbkForm) {
    test::TempDir dir;
    const std::string ini = dir.file("Service.ini");
    for (std::string key : {std::string("\xFF\xFE"), std::string("ok \x81"), std::string("\xC3\xDC\xFF")}) {
        ASSERT_TRUE(writeFileAtomically(ini, "[Service]\nKey=" + key + "\n"));
        test::ToolRun run = runTool("'http://127.0.0.1:8731/' --service '" + ini + "'");
        EXPECT_EQ(run.exitCode, 2) << run.out;
        EXPECT_NE(run.out.find("has no GBK form"), std::string::npos) << run.out;
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << "nothing printed but the message: " << run.out;
    }
}

// A text that starts with a dash is enciphered after "--"; before it, it is an option.
TEST(EncipherTool, TakesADashTextAfterTheEndOfOptions) {
    EXPECT_EQ(roundTrip("test key", "-- --help"), "--help");
    EXPECT_EQ(roundTrip("test key", "-- -z"), "-z");
    test::TempDir dir;
    ASSERT_TRUE(writeFileAtomically(dir.file("Service.ini"), "[Service]\nKey=test key\n"));
    EXPECT_EQ(runTool("--service '" + dir.file("Service.ini") + "' -z").exitCode, 2);
}

}  // namespace
}  // namespace veloro
