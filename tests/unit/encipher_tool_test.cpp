// The encipher tool writes what the settings reader deciphers, and fails clearly on misuse.
#include <gtest/gtest.h>

#include "core/serveraddress.h"
#include "core/serverpages.h"
#include "platform/system/files.h"
#include "tests/support/tempdir.h"
#include "tests/support/toolrun.h"

namespace veloro {
namespace {

test::ToolRun runTool(const std::string& args) { return test::runTool(VELORO_ENCIPHER, args); }

TEST(EncipherTool, WritesWhatTheSettingsReaderDeciphers) {
    test::TempDir dir;
    const std::string ini = dir.file("Service.ini");
    ASSERT_TRUE(writeFileAtomically(ini, "[Service]\nKey=\xC3\xDC\xD4\xBF test key\n"));
    test::ToolRun run = runTool("'http://127.0.0.1:8731/' --service '" + ini + "'");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    std::string hex = run.out.substr(0, run.out.find('\n'));
    EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos) << hex;
    EXPECT_EQ(hex.find(toHex("http://127.0.0.1")), std::string::npos);  // the address does not show through
    ASSERT_TRUE(writeFileAtomically(ini, "[Service]\nKey=\xC3\xDC\xD4\xBF test key\nServer=" + hex + "\n"));
    EXPECT_EQ(ServiceSettings::load(ini).serverAddress, "http://127.0.0.1:8731/");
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

}  // namespace
}  // namespace veloro
