// ApplySettings: what it stores, what it asks of the desktop, and when it restarts.
#include "windows/settings/applysettings.h"

#include <gtest/gtest.h>

#include "tests/support/testapp.h"

namespace veloro {
namespace {

using Texts = std::vector<std::string>;

// Records the restart with what Config.ini held at that moment.
class RestartRecorder : public test::RecordingServices {
public:
    explicit RestartRecorder(ConfigStore& config) : config_(config) {}
    void startProgram(const std::string& path) override {
        calls.push_back("start " + path + " with Start=" + config_.read("Start") + " Tray=" + config_.read("Tray") +
                        " Rendering=" + config_.read("Rendering") + " Screen=" + config_.read("Screen"));
    }
    void endProcess() override { calls.push_back("end"); }
    Texts calls;

private:
    ConfigStore& config_;
};

class Apply : public ::testing::Test {
protected:
    Apply() : ctx{app.dir.path(), "veloro", "", app.config, app.pages, services, app.session, app.windows} {}
    void SetUp() override {
        app.config.write("Rendering", "3");
        app.config.write("Language", "1");
        app.state.OpeningLanguage = "1";
    }
    test::TestApp app;
    RestartRecorder services{app.config};
    AppContext ctx;
};

struct ApplyCase {
    const char* what;
    SettingsChoices choices;
    const char *start, *tray, *rendering, *screen;
    const char* autostart;
    bool screenSaverOn;
};

TEST_F(Apply, StoresEachBoxAndFollowsItOnTheDesktop) {
    const std::string registration = "register veloro " + app.dir.file("veloro");
    const ApplyCase cases[] = {
        {"all ticked, mode 2", {true, false, {false, true, false}, true}, "1", "2", "2", "1", registration.c_str(), false},
        {"all cleared, no mode", {false, true, {false, false, false}, false}, "0", "1", "3", "0", "remove veloro", true},
        {"mode 1", {false, false, {true, false, false}, false}, "0", "2", "1", "0", "remove veloro", true},
        // Not possible on the window; the boxes are tested in order, so the last one ticked wins.
        {"two modes", {true, true, {true, false, true}, true}, "1", "1", "3", "1", registration.c_str(), false},
    };
    for (const ApplyCase& c : cases) {
        SCOPED_TRACE(c.what);
        app.config.write("Rendering", "3");
        services.autostartCalls.clear();
        services.screenSaver.clear();
        ApplySettings(ctx, c.choices);
        EXPECT_EQ(app.config.read("Start"), c.start);
        EXPECT_EQ(app.config.read("Tray"), c.tray);
        EXPECT_EQ(app.config.read("Rendering"), c.rendering);
        EXPECT_EQ(app.config.read("Screen"), c.screen);
        EXPECT_EQ(services.autostartCalls, Texts{c.autostart});
        EXPECT_EQ(services.screenSaver, std::vector<bool>{c.screenSaverOn});
        EXPECT_TRUE(services.calls.empty());
    }
}

TEST_F(Apply, EveryRunRegistersOrRemovesAgain) {
    ApplySettings(ctx, {});
    ApplySettings(ctx, {});
    ApplySettings(ctx, {.autoStart = true});
    EXPECT_EQ(services.autostartCalls, (Texts{"remove veloro", "remove veloro", "register veloro " + app.dir.file("veloro")}));
}

TEST_F(Apply, RestartsOnlyWhenTheLanguageTextDiffersFromTheOpeningOne) {
    struct Case {
        const char* opening;
        const char* now;
        bool restart;
    };
    for (const Case& c : {Case{"1", "1", false}, Case{"", "", false}, Case{"1", "3", true}, Case{"1", "1.0", true},
                          Case{"2", "", true}}) {
        SCOPED_TRACE(std::string(c.opening) + " -> " + c.now);
        services.calls.clear();
        app.state.OpeningLanguage = c.opening;
        app.config.write("Language", c.now);
        ApplySettings(ctx, {.autoStart = true, .screenSaverOff = true});
        if (c.restart) {
            EXPECT_EQ(services.calls,
                      (Texts{"start " + app.dir.file("veloro") + " with Start=1 Tray=2 Rendering=3 Screen=1", "end"}));
        } else {
            EXPECT_TRUE(services.calls.empty());
        }
    }
}

}  // namespace
}  // namespace veloro
