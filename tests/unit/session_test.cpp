// The session's procedures without any window: what they ask the server for, in which order,
// and what they tell the windows, against a recorded server whose answers the test hands out.
#include "core/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <map>
#include <set>

#include "core/configstore.h"
#include "core/pagetable.h"
#include "platform/system/files.h"
#include "tests/support/recordingservices.h"
#include "tests/support/switchbodies.h"
#include "tests/support/tempdir.h"

namespace veloro {
namespace {

using test::kOffGbk;
using test::kOnGbk;
using Texts = std::vector<std::string>;

constexpr const char* kBase = "http://server.test/";

// Serves GBK bodies by path (a path it does not know fails, as a 404 would) and records what
// was asked. While held, answers wait until the test hands them out, in the order asked.
class RecordedServer {
public:
    void set(const std::string& path, std::string body) { bodies_[path] = std::move(body); }
    // No answer at all, as from a server whose port is closed.
    void setUnanswered(const std::string& path) { unanswered_.insert(path); }
    void hold() { held_ = true; }
    // Hands out the oldest answer still waiting; false when none waits.
    bool answerNext() {
        if (waiting_.empty()) return false;
        auto [path, done] = std::move(waiting_.front());
        waiting_.pop_front();
        done(body(path));
        return true;
    }
    void answerAll() {
        held_ = false;
        while (answerNext()) {}
    }
    size_t waiting() const { return waiting_.size(); }

    PageTransport transport() {
        return [this](const std::string& url, std::function<void(PageAnswer)> done) {
            std::string path = url.substr(std::string(kBase).size());
            asked.push_back(path);
            if (held_) {
                waiting_.emplace_back(path, std::move(done));
            } else {
                done(body(path));
            }
        };
    }

    Texts asked;

private:
    PageAnswer body(const std::string& path) const {
        if (unanswered_.contains(path)) return PageAnswer::unanswered();
        auto it = bodies_.find(path);
        return it == bodies_.end() ? std::string() : it->second;
    }
    std::map<std::string, std::string> bodies_;
    std::set<std::string> unanswered_;
    std::deque<std::pair<std::string, std::function<void(PageAnswer)>>> waiting_;
    bool held_ = false;
};

// Records what the session tells the windows, one line per command.
class RecordingView : public SessionView {
public:
    Texts done;
    std::vector<bool> busy;
    bool windowsOpen = true;  // what openWindow answers

    static std::string name(SessionWindow w) {
        static const char* names[] = {"player", "application", "second", "backdrop", "side", "exit"};
        return names[static_cast<int>(w)];
    }
    void add(std::string line) { done.push_back(std::move(line)); }

    void setBusy(bool b) override { busy.push_back(b); }
    void showMessage(const std::string& text, MessageKind, const std::string& title) override {
        add("message " + title + ": " + text);
    }
    void showNames(const std::string& program, const std::array<std::string, 5>& c) override {
        add("names " + program + " " + c[0] + "," + c[1] + "," + c[2] + "," + c[3] + "," + c[4]);
    }
    void setColumnShown(int column, bool shown) override {
        add("column " + std::to_string(column) + (shown ? " shown" : " hidden"));
    }
    void loadStartPage(const std::string& address) override { add("load start page " + address); }
    void dropStartPage() override { add("drop start page"); }
    void showServiceUnreachable(const std::string& address) override { add("unreachable " + address); }
    void showStartPage() override { add("show start page"); }
    void hideMainWindow() override { add("hide main"); }
    void closeMainWindow() override { add("close main"); }
    void closeAllWindows() override { add("close all"); }
    bool openWindow(SessionWindow w, const std::string& address) override {
        add("open " + name(w) + (address.empty() ? "" : " " + address));
        return windowsOpen;
    }
    void closeWindow(SessionWindow w) override { add("close " + name(w)); }
    void bringForward(SessionWindow w) override { add("forward " + name(w)); }
    void placeBesideMain(SessionWindow w) override { add("place " + name(w)); }
    void placeBesideApplication(SessionWindow w) override { add("place " + name(w) + " by application"); }
    void showColumnPage(const std::string& address) override { add("column page " + address); }
    void showApplicationCentre(const std::string& address) override { add("application centre " + address); }
    void setApplicationTitle(const std::string& title) override { add("title " + title); }
    void showTextAdvertisement(int n, const std::string& caption) override {
        add("text ad " + std::to_string(n) + " " + caption);
    }
    void hideTextAdvertisement(int n) override { add("hide text ad " + std::to_string(n)); }
    void showPopupPage(SessionWindow w, const std::string& address) override { add(name(w) + " page " + address); }
    void setBackdropPeriod(int ms) override { add("backdrop period " + std::to_string(ms)); }
    void showAboutTexts(const AboutTexts& t) override {
        add("about " + t.name + "|" + t.version + "|" + t.upgradeVersion + "|" + t.description + "|" + t.rightsName);
    }
    void showSettingsProgramName(const std::string& name) override { add("settings name " + name); }
    void reportNoSupportHandler(const std::string& account) override { add("no support handler " + account); }
};

class SessionTest : public ::testing::Test {
protected:
    SessionTest() {
        std::filesystem::create_directory(dir.file("Language"));
        writeFileAtomically(dir.file("Language/Chinese Simplified.db"),
                            "[Config]\r\nName=Local\r\nColumn 1=c1\r\nColumn 2=c2\r\nColumn 3=c3\r\nColumn 4=c4\r\n"
                            "Column 5=c5\r\n");
        config.write("Language", "1");
    }
    // The steering pages of a plain start-up in the mode given: columns shown, no advertisement,
    // no upgrade.
    void plainStartUp(const std::string& mode) {
        server.set("ads/ksqd.html", mode);
        server.set("ads/namejt.html", "Served");
        for (const char* page : {"ads/zdylm1.html", "ads/zdylm2.html"}) server.set(page, kOnGbk);
        for (const char* page : {"ads/wz1kg.html", "ads/qzsj.html", "ads/btkg.html"}) server.set(page, kOffGbk);
    }

    test::TempDir dir;
    ConfigStore config{dir.path()};
    RecordedServer server;
    ServerPages pages{kBase, server.transport()};
    test::RecordingServices system;
    RecordingView view;
    Session session{dir.path(), config, pages, system, view};
};

TEST_F(SessionTest, StartUpInEachModeAsksForTheSteeringPagesInTurnAndSetsUpTheMainWindow) {
    plainStartUp(kOnGbk);
    session.startUp();
    EXPECT_EQ(server.asked, (Texts{"ads/ksqd.html", "ads/zdylm1.html", "ads/zdylm2.html", "ads/wz1kg.html",
                                   "ads/wz1kg.html", "ads/qzsj.html"}));
    EXPECT_EQ(view.done, (Texts{"load start page http://server.test/", "names Local c1,c2,c3,c4,c5",
                                "column 4 shown", "column 5 shown", "show start page",
                                "hide text ad 1"}));
    EXPECT_EQ(config.read("PlayerOpen"), "1");  // the markers start afresh

    server.asked.clear();
    view.done.clear();
    plainStartUp(kOffGbk);
    session.startUp();
    EXPECT_EQ(server.asked, (Texts{"ads/ksqd.html", "ads/namejt.html", "ads/zdylm1.html", "ads/zdylm2.html",
                                   "ads/wz1kg.html", "ads/wz1kg.html", "ads/qzsj.html", "ads/btkg.html"}));
    EXPECT_EQ(view.done.at(1), "names Served c1,c2,c3,c4,c5");
    EXPECT_EQ(view.done.back(), "open side");
    EXPECT_EQ(session.values().BackdropSwitch, "关");
}

TEST_F(SessionTest, StartUpWithoutALanguageOrAModeKeepsTheDesignLook) {
    for (bool slow : {false, true}) {
        for (auto [language, mode] : {std::pair{"", kOnGbk}, {"1.0", kOnGbk}, {"1", kOnGbk + "\n"}, {"1", std::string()}}) {
            server.asked.clear();
            view.done.clear();
            plainStartUp(mode);
            config.write("Language", language);
            if (slow) server.hold();
            session.startUp();
            server.answerAll();
            EXPECT_EQ(server.asked, Texts{"ads/ksqd.html"}) << language;
            // A start page asked for while the switch travelled is dropped.
            const bool early = slow && language == std::string("1");
            const Texts dropped{"load start page http://server.test/", "drop start page"};
            EXPECT_EQ(view.done, early ? dropped : Texts{}) << language;
        }
    }
}

TEST_F(SessionTest, AStartUpSwitchTheServerNeverAnsweredShowsThatTheServiceCannotBeReached) {
    for (bool slow : {false, true}) {
        server.asked.clear();
        view.done.clear();
        plainStartUp(kOnGbk);
        server.setUnanswered("ads/ksqd.html");
        if (slow) server.hold();
        session.startUp();
        server.answerAll();
        EXPECT_EQ(server.asked, Texts{"ads/ksqd.html"});
        // The start page asked for while the switch travelled gives way to the notice.
        const Texts shown{"unreachable http://server.test/"};
        const Texts loadedThenShown{"load start page http://server.test/", "unreachable http://server.test/"};
        EXPECT_EQ(view.done, slow ? loadedThenShown : shown) << slow;
        EXPECT_EQ(session.values().StartupSwitch, "");
    }

    // Without a language the design look stays, whatever the server did.
    view.done.clear();
    config.write("Language", "");
    session.startUp();
    EXPECT_EQ(view.done, Texts{});
}

TEST_F(SessionTest, TheStartUpSwitchAskedForEarlyIsTheOneTheStartUpUses) {
    plainStartUp(kOnGbk);
    server.hold();
    session.askStartupSwitchEarly();
    EXPECT_EQ(server.asked, Texts{"ads/ksqd.html"});
    server.answerAll();
    session.startUp();
    EXPECT_EQ(server.asked.size(), 6u);
    EXPECT_EQ(std::count(server.asked.begin(), server.asked.end(), "ads/ksqd.html"), 1);
    EXPECT_EQ(view.done.at(1), "names Local c1,c2,c3,c4,c5");

    // Without a network nothing is asked, early or later.
    server.asked.clear();
    system.network = false;
    session.askStartupSwitchEarly();
    session.startUp();
    EXPECT_EQ(server.asked, Texts{});
}

TEST_F(SessionTest, TheStartPageIsAskedForWhileTheStartUpSwitchTravels) {
    plainStartUp(kOnGbk);
    server.hold();
    session.startUp();
    EXPECT_EQ(server.asked, Texts{"ads/ksqd.html"});
    EXPECT_EQ(view.done, Texts{"load start page http://server.test/"});
    server.answerAll();
    EXPECT_EQ(view.done.at(4), "show start page");
}

TEST_F(SessionTest, StartUpWithoutANetworkClosesTheMainWindowAndAsksNothing) {
    system.network = false;
    session.startUp();
    EXPECT_EQ(server.asked, Texts{});
    EXPECT_EQ(view.done, (Texts{"close main", "message 提示: 请链接网络后，重新运行本程序！"}));
}

TEST_F(SessionTest, AForcedUpgradeStartsTheUpdaterAndEndsTheProcess) {
    plainStartUp(kOnGbk);
    server.set("ads/qzsj.html", kOnGbk);
    server.set(std::string(page::kThisVersion), kOnGbk);
    session.startUp();
    EXPECT_EQ(server.asked.back(), page::kThisVersion);
    EXPECT_EQ(Texts(view.done.end() - 2, view.done.end()), (Texts{"hide main", "message 警告: 程序已经有新版本，请升级！"}));
    EXPECT_EQ(system.programsStarted, Texts{dir.path() + "/Update"});
    EXPECT_EQ(system.endProcessCalls, 1);
}

TEST_F(SessionTest, AProcedureAskedForWhileAnotherWaitsRunsAfterItInTheOrderAsked) {
    plainStartUp(kOnGbk);
    server.set("ads/zdylm1dz.html", "http://games.test/\r\n");
    config.write("APPOpen", "1");
    server.hold();
    session.startUp();
    EXPECT_TRUE(session.busy());
    EXPECT_EQ(view.busy, std::vector<bool>{true});
    session.pressColumn(4);
    session.pressColumn(2);
    EXPECT_EQ(server.asked, Texts{"ads/ksqd.html"});  // the column's own fetch waits its turn
    EXPECT_EQ(view.done, Texts{"load start page http://server.test/"});

    server.answerAll();
    // The start-up reset the markers: both presses open the application window, in turn.
    EXPECT_EQ(Texts(server.asked.end() - 2, server.asked.end()), (Texts{"ads/qzsj.html", "ads/zdylm1dz.html"}));
    const Texts tail(view.done.end() - 10, view.done.end());
    EXPECT_EQ(tail, (Texts{"open application", "forward application", "place application",
                           "column page http://games.test/", "title Local c4", "open application",
                           "forward application", "place application", "column page http://server.test/ads/tv.html",
                           "title Local c2"}));
    EXPECT_FALSE(session.busy());
    EXPECT_EQ(view.busy, (std::vector<bool>{true, false}));
}

TEST_F(SessionTest, AProcedureThatNeverWaitsRunsAtOnceWithoutTheBusyPointer) {
    config.write("APPOpen", "1");
    config.write("PlayerWindows", "1");
    session.pressColumn(2);
    EXPECT_EQ(view.done.size(), 5u);
    EXPECT_EQ(view.done[3], "column page http://server.test/ads/tv.html");
    EXPECT_EQ(view.busy, std::vector<bool>{});
}

struct ColumnCase {
    const char* what;
    const char *appOpen, *playerWindows;
    Texts done;
};

TEST_F(SessionTest, AColumnPressFollowsTheMarkers) {
    const ColumnCase cases[] = {
        {"no application marker", "", "1", {}},
        {"no player marker", "2", "01", {"close application"}},
        {"a player open", "1", "2",
         {"close player", "open application", "forward application", "place application",
          "application centre http://server.test/ads/app.html", "title Local c3"}},
    };
    session.values().ProgramName = "Local";
    session.values().ColumnNames = {"c1", "c2", "c3", "c4", "c5"};
    for (const ColumnCase& c : cases) {
        view.done.clear();
        config.write("APPOpen", c.appOpen);
        config.write("PlayerWindows", c.playerWindows);
        config.write("PlayerOpen", "2");
        session.pressColumn(3);
        EXPECT_EQ(view.done, c.done) << c.what;
        if (c.playerWindows == std::string("2")) EXPECT_EQ(config.read("PlayerOpen"), "1") << c.what;
    }
}

TEST_F(SessionTest, Column5OpensOnlyAWebAddressAndPlacesTheWindowAfterItsPage) {
    config.write("APPOpen", "1");
    config.write("PlayerWindows", "1");
    server.set("ads/zdylm2dz.html", "file:///etc/passwd");
    session.pressColumn(5);
    EXPECT_EQ(Texts(view.done.begin() + 2, view.done.end()), (Texts{"column page ", "place application", "title  "}));
}

struct NewWindowCase {
    const char* what;
    const char *playerOpen, *appWindows;
    bool opens;
    Texts done;
};

TEST_F(SessionTest, TheMainBrowsersNewWindowsFollowTheMarkers) {
    const NewWindowCase cases[] = {
        {"no player marker", "", "1", false, {}},
        {"no application marker", "2", "x", false, {"close player"}},
        {"nothing open", "1", "1", true, {"open player http://v.test/1", "place player"}},
        {"both open", "2", "2", true,
         {"close player", "close application", "open player http://v.test/1", "place player"}},
    };
    for (const NewWindowCase& c : cases) {
        view.done.clear();
        config.write("PlayerOpen", c.playerOpen);
        config.write("APPWindows", c.appWindows);
        EXPECT_EQ(session.routeNewWindow("http://v.test/1"), c.opens) << c.what;
        EXPECT_EQ(view.done, c.done) << c.what;
    }
}

TEST_F(SessionTest, ATextAdvertisementIsShownWithItsCaptionAndTheSecondAnswerDecides) {
    server.set("ads/wz3kg.html", kOnGbk);
    server.set("ads/ads3rn.html", "\xD0\xC2\xC6\xAC");  // 新片
    server.hold();
    session.runTextAdvertisement(3);
    server.answerNext();
    server.set("ads/wz3kg.html", kOffGbk);  // the server turns it off between the two answers
    server.answerAll();
    EXPECT_EQ(server.asked, (Texts{"ads/wz3kg.html", "ads/wz3kg.html", "ads/ads3rn.html"}));
    EXPECT_EQ(view.done, (Texts{"text ad 3 新片", "hide text ad 3"}));

    for (const std::string& body : {kOffGbk, kOnGbk + "\n", std::string()}) {
        server.asked.clear();
        view.done.clear();
        server.set("ads/wz2kg.html", body);
        session.runTextAdvertisement(2);
        EXPECT_EQ(server.asked, (Texts{"ads/wz2kg.html", "ads/wz2kg.html"}));
        EXPECT_EQ(view.done, body == kOffGbk ? Texts{"hide text ad 2"} : Texts{});
    }
}

TEST_F(SessionTest, TheBackdropTickOpensTheWindowBeforeItAsksForThePeriod) {
    session.values().BackdropSwitch = "开";
    server.set("ads/btsj.html", "2.5");
    session.backdropTick();
    EXPECT_EQ(view.done, (Texts{"open backdrop", "backdrop period 2500"}));
    session.values().BackdropSwitch = "关";
    session.backdropTick();
    EXPECT_EQ(view.done.back(), "backdrop period 0");
    EXPECT_EQ(server.asked, Texts{"ads/btsj.html"});
}

TEST_F(SessionTest, AboutAsksForItsTextsInTheLanguageInForce) {
    config.write("Language", "3");
    server.set("ads/nameyy.html", "Veloro");
    server.set("ads/gyrjyy.html", "About");
    server.set("ads/bb.html", "2.0");
    session.fillAbout();
    EXPECT_EQ(server.asked,
              (Texts{"ads/nameyy.html", "ads/bb.html", "ads/sjbb.html", "ads/gyrjyy.html", "ads/nameyy.html"}));
    EXPECT_EQ(view.done, Texts{"about Veloro|2.0||About|Veloro"});
    config.write("Language", "4");
    session.fillAbout();
    EXPECT_EQ(server.asked.size(), 5u);
}

TEST_F(SessionTest, ContactSupportReportsAMissingHandlerWithTheAccount) {
    server.set("ads/kefuqq.html", "12345");
    session.values().ProgramName = "影视";
    session.contactSupport();
    ASSERT_EQ(system.linksOpened, Texts{"tencent://message/?uin=12345&Site=影视&Menu=yes"});
    system.openerReports.at(0)(true);
    EXPECT_EQ(view.done, Texts{});
    system.openerReports.at(0)(false);
    EXPECT_EQ(view.done, Texts{"no support handler 12345"});
}

TEST(SessionLifetime, AnAnswerThatComesAfterTheSessionEndedWakesNothing) {
    test::TempDir dir;
    ConfigStore config{dir.path()};
    config.write("Language", "1");
    RecordedServer server;
    ServerPages pages{kBase, server.transport()};
    test::RecordingServices system;
    RecordingView view;
    server.hold();
    {
        Session session{dir.path(), config, pages, system, view};
        session.startUp();
        session.exit();
        ASSERT_EQ(server.waiting(), 1u);
    }
    EXPECT_TRUE(server.answerNext());
    EXPECT_EQ(server.asked, Texts{"ads/ksqd.html"});
    EXPECT_EQ(view.done, Texts{"load start page http://server.test/"});
}

}  // namespace
}  // namespace veloro
