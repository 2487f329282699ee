// Every program answers --help and --version without a display, and bad usage with exit code 2.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/system/version.h"
#include "tests/support/toolrun.h"

namespace veloro {
namespace {

struct Program {
    const char* name;
    const char* path;
};

void PrintTo(const Program& program, std::ostream* out) { *out << program.name; }

// No display, and a session bus that does not exist: a program that reached for either would fail.
const std::string kNoDesktop =
    "env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_SESSION_TYPE -u QT_QPA_PLATFORM "
    "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus ";

class ProgramOptions : public testing::TestWithParam<Program> {
protected:
    test::SeparateRun run(const std::string& args) { return test::runToolApart(kNoDesktop + GetParam().path, args); }
};

TEST_P(ProgramOptions, HelpPrintsTheUsageOnStandardOutput) {
    const test::SeparateRun help = run("--help");
    EXPECT_EQ(help.exitCode, 0) << help.err;
    EXPECT_EQ(help.out.rfind("usage: " + std::string(GetParam().name) + " ", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("--version"), std::string::npos) << help.out;
    EXPECT_EQ(help.err, "");
}

TEST_P(ProgramOptions, VersionPrintsTheNameAndTheBuildsVersion) {
    const test::SeparateRun version = run("--version");
    EXPECT_EQ(version.exitCode, 0) << version.err;
    EXPECT_EQ(version.out, std::string(GetParam().name) + " " + std::string(kVersion) + "\n");
    EXPECT_EQ(version.err, "");
}

TEST_P(ProgramOptions, AnUnknownOptionIsBadUsageOnStandardError) {
    for (const char* args : {"--no-such-option", "-x", "--helpme"}) {
        const test::SeparateRun bad = run(args);
        EXPECT_EQ(bad.exitCode, 2) << args << ": " << bad.err;
        EXPECT_EQ(bad.out, "") << args;
        EXPECT_NE(bad.err.find("usage: " + std::string(GetParam().name) + " "), std::string::npos) << args << ": " << bad.err;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, ProgramOptions,
                         testing::Values(Program{"veloro", VELORO_SHELL}, Program{"Update", VELORO_UPDATE},
                                         Program{"veloro-encipher", VELORO_ENCIPHER},
                                         Program{"veloro-pages", VELORO_PAGES},
                                         Program{"veloro-demo-server", VELORO_DEMO_SERVER}),
                         [](const testing::TestParamInfo<Program>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

// The shell and the updater take only these two options: the toolkit's own are bad usage too, so
// that no argument changes the platform or the style.
TEST(ProgramOptions, TheToolkitsOwnOptionsAreBadUsage) {
    for (const char* program : {VELORO_SHELL, VELORO_UPDATE})
        for (const char* args : {"-platform offscreen", "-style fusion", "extra -platform offscreen"}) {
            const test::SeparateRun bad = test::runToolApart(kNoDesktop + program, args);
            EXPECT_EQ(bad.exitCode, 2) << program << " " << args << ": " << bad.err;
            EXPECT_NE(bad.err.find("unknown option: -"), std::string::npos) << program << " " << args << ": " << bad.err;
        }
}

}  // namespace
}  // namespace veloro
