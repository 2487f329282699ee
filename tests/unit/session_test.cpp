// The session's procedures without any window: what they ask the server for, in which order,
// and what they tell the windows, against a recorded server whose answers the test hands out.
#include "core/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "core/configstore.h"
#include "core/pagetable.h"
#include "core/settings.h"
#include "platform/system/files.h"
#include "tests/support/recordingservices.h"
#include "tests/support/sessionaccess.h"
#include "tests/support/switchbodies.h"
#include "tests/support/tempdir.h"

namespace veloro {
namespace {

using test::kOffGbk;
using test::kOnGbk;
using Texts = std::vector<std::string>;

// Ends with a slash, because ServerPages adds none. The recorded transport takes this many
// characters off each address, so the tests compare bare paths.
constexpr const char* kBase = "http://server.test/";

bool has(const Texts& lines, const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
long count(const Texts& lines, const std::string& line) { return std::count(lines.begin(), lines.end(), line); }

// Serves GBK bodies by path (a path it does not know fails, as a 404 would) and records what
// was asked. While held, answers wait until the test hands them out, in the order asked.
class RecordedServer {
public:
    // Replaces an earlier body for the path. A waiting answer takes its body when it is handed
    // out, not when it was asked for, so a test can change the server's mind in between.
    void set(const std::string& path, std::string body) { bodies_[path] = std::move(body); }
    // No answer at all, as from a server whose port is closed.
    void setUnanswered(const std::string& path) { unanswered_.insert(path); }
    void hold() { held_ = true; }
    // Hands out the oldest answer still waiting; false when none waits.
    bool answerNext() {
        if (waiting_.empty()) return false;
        // Taken out of the queue before it is called: done lets the session go on, which may ask
        // for its next page and so add to waiting_ while the call still runs.
        auto [path, done] = std::move(waiting_.front());
        waiting_.pop_front();
        done(body(path));
        return true;
    }
    // Hands out the oldest answer waiting for the path; false when none waits.
    bool answer(const std::string& path) {
        auto it = std::find_if(waiting_.begin(), waiting_.end(), [&](const auto& w) { return w.first == path; });
        if (it == waiting_.end()) return false;
        // Moved out and erased first for the same reason as in answerNext: the call may add to the
        // queue, and the iterator would not survive that.
        auto done = std::move(it->second);
        waiting_.erase(it);
        done(body(path));
        return true;
    }
    void answerAll() {
        // Cleared first, so pages the session asks for as it goes on are answered at once and a
        // whole procedure runs to its end here. The server stays unheld afterwards; a test that
        // wants answers to wait again calls hold() again.
        held_ = false;
        while (answerNext()) {}
    }
    size_t waiting() const { return waiting_.size(); }

    // Keeps the address of this object and not its contents. Assigning a fresh RecordedServer to
    // the same variable therefore empties the server, while the pages made earlier still reach it.
    PageTransport transport() {
        return [this](const std::string& url, std::function<void(PageAnswer)> done) {
            std::string path = url.substr(std::string(kBase).size());
            // Recorded when asked, before any answer, so a test can look at the requests while
            // their answers are still held back.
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
    // A path marked unanswered stays so even if a body is set for it later; only replacing the
    // server clears the mark. An unknown path gives an empty text that counts as answered, which
    // the session must treat differently from no answer at all.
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

// Records what the session tells the windows, one line per command. Every window is open.
class RecordingView : public SessionView {
public:
    // One list for the commands to all windows, so tests can check the order between windows. The
    // busy pointer goes to a list of its own and does not disturb the indexes used on this one.
    Texts done;
    std::vector<bool> busy;
    Opened opened = Opened::Created;  // what openWindow answers

    static std::string name(SessionWindow w) {
        // The enumerator's value is the index, so the names must stay in the order of
        // SessionWindow. A window added there needs its name at the same place here.
        static const char* names[] = {"main", "player", "application", "second", "backdrop", "side", "exit", "settings", "about"};
        return names[static_cast<int>(w)];
    }
    void add(std::string line) { done.push_back(std::move(line)); }

    void setBusy(bool b) override { busy.push_back(b); }
    void showMessage(const std::string& text, MessageKind, const std::string& title) override {
        add("message " + title + ": " + text);
    }
    void reportNoSupportHandler(const std::string& account) override { add("no support handler " + account); }
    void reportSettingsNotSaved() override { add("settings not saved"); }

    Opened openWindow(SessionWindow w, const std::string& address) override {
        add("open " + name(w) + (address.empty() ? "" : " " + address));
        return opened;
    }
    void closeWindow(SessionWindow w) override { add("close " + name(w)); }
    void hideWindow(SessionWindow w) override { add("hide " + name(w)); }
    void bringForward(SessionWindow w) override { add("forward " + name(w)); }
    void placeBeside(SessionWindow w, SessionWindow owner) override {
        // Names the owner only when it is not the main window, so "place player" means beside the
        // main window.
        add("place " + name(w) + (owner == SessionWindow::Main ? "" : " by " + name(owner)));
    }
    void closeAllWindows() override { add("close all"); }

    MainWindowView* mainWindow() override { return &main_; }
    ApplicationWindowView* applicationWindow() override { return &application_; }
    // Text advertisements are numbered from 1, the array from 0.
    TextAdvertisementView* advertisingWindow(TextAdvertisement ad) override { return &textAds_[number(ad) - 1]; }
    PopupView* popupWindow(SessionWindow w) override {
        // Any window other than the side pop-up gets the exit pop-up's view; there are just these
        // two.
        return &(w == SessionWindow::SidePopup ? popups_[0] : popups_[1]);
    }
    AboutView* aboutWindow() override { return &about_; }
    SettingsView* settingsWindow() override { return &settings_; }

private:
    // Each nested view writes into the recorder's own list through this reference, which is what
    // keeps commands to different windows in one sequence.
    struct Main : MainWindowView {
        RecordingView& view;
        explicit Main(RecordingView& v) : view(v) {}
        void showColumnNames(const std::array<std::string, 5>& c) override {
            // "captions" are the column names alone, while "names" also carries the program's
            // name. The two words let a test see which of the two calls was made.
            view.add("captions " + c[0] + "," + c[1] + "," + c[2] + "," + c[3] + "," + c[4]);
        }
        void showNames(const std::string& program, const std::array<std::string, 5>& c) override {
            view.add("names " + program + " " + c[0] + "," + c[1] + "," + c[2] + "," + c[3] + "," + c[4]);
        }
        void setColumnShown(int column, bool shown) override {
            view.add("column " + std::to_string(column) + (shown ? " shown" : " hidden"));
        }
        void loadStartPage(const std::string& address) override { view.add("load start page " + address); }
        void dropStartPage() override { view.add("drop start page"); }
        void showDesignLook() override { view.add("design look"); }
        void showServiceUnreachable(const std::string& address) override { view.add("unreachable " + address); }
        void showStartPage() override { view.add("show start page"); }
        void setBackdropPeriod(int ms) override { view.add("backdrop period " + std::to_string(ms)); }
        void hideToTray() override { view.add("hide to tray"); }
    };
    struct Application : ApplicationWindowView {
        RecordingView& view;
        explicit Application(RecordingView& v) : view(v) {}
        void showPage(const std::string& address) override { view.add("column page " + address); }
        void showApplicationCentre(const std::string& address) override { view.add("application centre " + address); }
        void setTitle(const std::string& title) override { view.add("title " + title); }
    };
    struct TextAd : TextAdvertisementView {
        RecordingView& view;
        TextAdvertisement ad;
        TextAd(RecordingView& v, TextAdvertisement a) : view(v), ad(a) {}
        void showTextAdvertisement(const std::string& caption) override {
            view.add("text ad " + std::to_string(number(ad)) + " " + caption);
        }
        void hideTextAdvertisement() override { view.add("hide text ad " + std::to_string(number(ad))); }
    };
    struct Popup : PopupView {
        RecordingView& view;
        SessionWindow popup;
        Popup(RecordingView& v, SessionWindow p) : view(v), popup(p) {}
        void showPage(const std::string& address) override { view.add(name(popup) + " page " + address); }
    };
    struct AboutDialog : AboutView {
        RecordingView& view;
        explicit AboutDialog(RecordingView& v) : view(v) {}
        void showServerTexts(const AboutTexts& t) override {
            view.add("about " + t.name + "|" + t.version + "|" + t.upgradeVersion + "|" + t.description + "|" + t.rightsName);
        }
    };
    struct SettingsDialog : SettingsView {
        RecordingView& view;
        explicit SettingsDialog(RecordingView& v) : view(v) {}
        void showProgramName(const std::string& name) override { view.add("settings name " + name); }
    };

    // The views hold references to this recorder, so a copy of it would have views that write into
    // the first one's list. The tests make each recorder in place.
    Main main_{*this};
    Application application_{*this};
    // The order has to match number(ad) - 1, the index advertisingWindow uses.
    std::array<TextAd, 4> textAds_{TextAd{*this, TextAdvertisement::Main}, TextAd{*this, TextAdvertisement::Player},
                                   TextAd{*this, TextAdvertisement::Application},
                                   TextAd{*this, TextAdvertisement::SecondApplication}};
    std::array<Popup, 2> popups_{Popup{*this, SessionWindow::SidePopup}, Popup{*this, SessionWindow::ExitPopup}};
    AboutDialog about_{*this};
    SettingsDialog settings_{*this};
};

class SessionTest : public ::testing::Test {
protected:
    SessionTest() {
        // The members below are complete before this body runs, so the folder and the store can be
        // used. The language file is in place before any session starts up, and Language=1 selects
        // it.
        std::filesystem::create_directory(dir.file("Language"));
        writeFileAtomically(dir.file("Language/Chinese Simplified.db"),
                            "[Config]\r\nName=Local\r\nColumn 1=c1\r\nColumn 2=c2\r\nColumn 3=c3\r\nColumn 4=c4\r\n"
                            "Column 5=c5\r\n");
        config.write("Language", "1");
    }
    // The steering pages of a plain start-up in the mode given: columns shown, no advertisement,
    // no upgrade.
    void plainStartUp(const std::string& mode) {
        // An "on" here is the local mode, where the program's name comes from the language file as
        // "Local". An "off" is the server mode, where it comes from ads/namejt.html as "Served".
        server.set("ads/ksqd.html", mode);
        server.set("ads/namejt.html", "Served");
        for (const char* page : {"ads/zdylm1.html", "ads/zdylm2.html"}) server.set(page, kOnGbk);
        // The advertisement's switch, the forced upgrade and the backdrop, all off. A test that
        // wants one of them on must set it after this call, or this call overwrites it.
        for (const char* page : {"ads/wz1kg.html", "ads/qzsj.html", "ads/btkg.html"}) server.set(page, kOffGbk);
    }

    // The markers as the start-up leaves them: no player or application window open.
    void nothingOpen() {
        // "1" means closed. A marker that is missing or holds other text counts as neither open
        // nor closed, and a column press or a new window then stops without opening anything.
        for (const char* key : {"APPOpen", "PlayerWindows", "PlayerOpen", "APPWindows"}) config.write(key, "1");
    }

    // The order of these members matters: the session refers to all those above it, and being last
    // it is destroyed first.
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
    // The advertisement's switch is asked again once its first answer is in, after the upgrade check
    // that travelled beside it.
    EXPECT_EQ(server.asked, (Texts{"ads/ksqd.html", "ads/zdylm1.html", "ads/zdylm2.html", "ads/wz1kg.html",
                                   "ads/qzsj.html", "ads/wz1kg.html"}));
    // The captions of the language file come before anything the server decides.
    EXPECT_EQ(view.done, (Texts{"open main", "captions c1,c2,c3,c4,c5", "load start page http://server.test/",
                                "names Local c1,c2,c3,c4,c5",
                                "column 4 shown", "column 5 shown", "show start page",
                                "hide text ad 1"}));
    // The store starts without this key, so the "1" can only have been written by the start-up.
    EXPECT_EQ(config.read("PlayerOpen"), "1");  // the markers start afresh

    server.asked.clear();
    view.done.clear();
    plainStartUp(kOffGbk);
    session.startUp();
    // The server mode asks for the program's name right after the switch and, at the end, for the
    // backdrop's and the side pop-up's switches. The steps between are those of the local mode.
    EXPECT_EQ(server.asked, (Texts{"ads/ksqd.html", "ads/namejt.html", "ads/zdylm1.html", "ads/zdylm2.html",
                                   "ads/wz1kg.html", "ads/qzsj.html", "ads/wz1kg.html", "ads/btkg.html",
                                   "ads/ytkg.html"}));
    EXPECT_EQ(view.done.at(3), "names Served c1,c2,c3,c4,c5");
    // ads/ytkg.html has no body here and reads as the empty text. The side window opens all the
    // same, but no page is loaded into it.
    EXPECT_EQ(view.done.back(), "open side");
    EXPECT_EQ(session.values().BackdropSwitch, Switch::Off);
}

TEST_F(SessionTest, StartUpWithoutALanguageOrAModeKeepsTheDesignLook) {
    // The quick pass answers inside the request; the slow one lets the session run on until it has
    // to wait. What it does in that gap is the difference between the two.
    for (bool slow : {false, true}) {
        // Two rows fail on the language and two on the switch. "1.0" is no language for the main
        // window's creation, and an "on" followed by a line break is no switch word.
        for (auto [language, mode] : {std::pair{"", kOnGbk}, {"1.0", kOnGbk}, {"1", kOnGbk + "\n"}, {"1", std::string()}}) {
            server.asked.clear();
            view.done.clear();
            plainStartUp(mode);
            config.write("Language", language);
            if (slow) server.hold();
            session.startUp();
            server.answerAll();
            // Once the mode is unusable the start-up stops, so none of the column, advertisement
            // or upgrade pages are asked for.
            EXPECT_EQ(server.asked, Texts{"ads/ksqd.html"}) << language;
            // A start page asked for while the switch travelled is dropped.
            const bool valid = language == std::string("1"), early = slow && valid;
            Texts expected{"open main", "design look"};
            // The captions of a valid language are in place at once, whatever the switch says.
            if (valid) expected.insert(expected.begin() + 1, "captions c1,c2,c3,c4,c5");
            // Put in just before "design look". With the answers held and language "1" the list
            // becomes open main, captions, load start page, drop start page, design look.
            if (early) expected.insert(expected.end() - 1, {"load start page http://server.test/", "drop start page"});
            EXPECT_EQ(view.done, expected) << language;
        }
    }
}

// The main window's creation takes only "1", "2" or "3" as they are; the menus, the titles,
// Settings and About read the same key as a number.
TEST_F(SessionTest, EachUseOfTheLanguageComparesItsOwnWay) {
    // These two files name only the first column, so the other four captions come out empty, as in
    // "captions t1,,,,".
    writeFileAtomically(dir.file("Language/Chinese Traditional.db"), "[Config]\r\nColumn 1=t1\r\n");
    writeFileAtomically(dir.file("Language/English.db"), "[Config]\r\nColumn 1=e1\r\n");
    constexpr auto kSimplified = Language::SimplifiedChinese, kTraditional = Language::TraditionalChinese,
                   kEnglish = Language::English;
    struct Case {
        const char* stored;
        std::optional<Language> creation, interface;
    };
    // The creation needs the exact text. The interface reads a number: "01" and "1.0" give 1, and
    // "2abc" gives 2 because the reading stops at the first letter. "1.5" and "4" are numbers but
    // no language.
    const Case cases[] = {
        {"1", kSimplified, kSimplified}, {"2", kTraditional, kTraditional}, {"3", kEnglish, kEnglish},
        {"1.0", std::nullopt, kSimplified}, {"01", std::nullopt, kSimplified}, {"2abc", std::nullopt, kTraditional},
        {"3.0", std::nullopt, kEnglish}, {"", std::nullopt, std::nullopt}, {"x", std::nullopt, std::nullopt},
        {"4", std::nullopt, std::nullopt}, {"1.5", std::nullopt, std::nullopt},
    };
    const std::map<Language, std::string> captions = {
        {kSimplified, "captions c1,c2,c3,c4,c5"}, {kTraditional, "captions t1,,,,"}, {kEnglish, "captions e1,,,,"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        config.write("Language", c.stored);
        view.done.clear();
        plainStartUp(kOnGbk);
        session.startUp();
        ASSERT_GE(view.done.size(), 2u);
        // Without a language the creation shows no captions and no page.
        EXPECT_EQ(view.done[1], c.creation ? captions.at(*c.creation) : "design look");
        EXPECT_EQ(session.interfaceLanguage(), c.interface);
        // settingsLanguage answers with the language taken at this call, so the window has to be
        // opened again for each stored text.
        session.settingsOpened();
        EXPECT_EQ(session.settingsLanguage(), c.interface);
    }
}

// Nothing holds the language between two reads: each answer is what Config.ini says then.
TEST_F(SessionTest, TheLanguageIsReadAgainAtEveryAsk) {
    config.write("Language", "3");
    session.settingsOpened();
    EXPECT_EQ(session.interfaceLanguage(), Language::English);
    // Writes the file itself, past the store's own write, so the next answer is right only if it
    // is read from the file again.
    writeFileAtomically(config.path(), "[Config]\r\nLanguage=2\r\n");
    EXPECT_EQ(session.interfaceLanguage(), Language::TraditionalChinese);
    EXPECT_EQ(session.settingsLanguage(), Language::English);  // the window's, from its opening
    // Stores the digit under Language at once; no Apply is needed for the next read to see it.
    session.chooseLanguage(Language::SimplifiedChinese);
    EXPECT_EQ(config.read("Language"), "1");
    EXPECT_EQ(session.interfaceLanguage(), Language::SimplifiedChinese);
}

TEST_F(SessionTest, AStartUpSwitchTheServerNeverAnsweredShowsThatTheServiceCannotBeReached) {
    for (bool slow : {false, true}) {
        server.asked.clear();
        view.done.clear();
        plainStartUp(kOnGbk);
        // Wins over the "on" that plainStartUp has just set, because the server looks at the
        // unanswered paths first.
        server.setUnanswered("ads/ksqd.html");
        if (slow) server.hold();
        session.startUp();
        server.answerAll();
        EXPECT_EQ(server.asked, Texts{"ads/ksqd.html"});
        // The start page asked for while the switch travelled gives way to the notice.
        const Texts shown{"open main", "captions c1,c2,c3,c4,c5", "unreachable http://server.test/"};
        const Texts loadedThenShown{"open main", "captions c1,c2,c3,c4,c5", "load start page http://server.test/",
                                    "unreachable http://server.test/"};
        EXPECT_EQ(view.done, slow ? loadedThenShown : shown) << slow;
        // The same value an unreadable word gives. The notice therefore cannot rest on the switch
        // alone; it rests on whether the server answered.
        EXPECT_EQ(session.values().StartupSwitch, Switch::Neither);
    }

    // Without a language the design look stays, whatever the server did.
    view.done.clear();
    // The language is checked before the server's silence matters: the path is still unanswered,
    // yet no notice appears.
    config.write("Language", "");
    session.startUp();
    EXPECT_EQ(view.done, (Texts{"open main", "design look"}));
}

// The start-up found no server; the service comes back in the server mode, with column 4 off, an
// advertisement and no upgrade.
class ServiceBackTest : public SessionTest {
protected:
    // Leaves the session at the notice with both records emptied, so the tests see only what a
    // retry adds.
    void startWithoutService() {
        plainStartUp(kOffGbk);
        server.setUnanswered("ads/ksqd.html");
        session.startUp();
        ASSERT_EQ(view.done.back(), "unreachable http://server.test/");
        server.asked.clear();
        view.done.clear();
    }
    void serviceBack() {
        // A new server drops the unanswered mark, which setting a body would not do. It also
        // empties the list of requests, and the session's pages go on using it.
        server = RecordedServer();
        plainStartUp(kOffGbk);
        // These come after plainStartUp, which sets the first two the other way.
        server.set("ads/zdylm1.html", kOffGbk);
        server.set("ads/wz1kg.html", kOnGbk);
        server.set("ads/ads1rn.html", "ad");
    }
};

TEST_F(ServiceBackTest, ARetryAsksTheSwitchAgainAndTheStartUpGoesOnAsANewStart) {
    startWithoutService();
    serviceBack();
    session.retryStartUp();
    // Begins with the switch again and then follows the server mode's sequence. The caption page
    // ads/ads1rn.html is in it because the advertisement's switch is on this time.
    EXPECT_EQ(server.asked, (Texts{"ads/ksqd.html", "ads/namejt.html", "ads/zdylm1.html", "ads/zdylm2.html",
                                   "ads/wz1kg.html", "ads/qzsj.html", "ads/ads1rn.html", "ads/wz1kg.html",
                                   "ads/btkg.html", "ads/ytkg.html"}));
    // The start page loads only once the switch has answered: until then the notice stays.
    EXPECT_EQ(view.done, (Texts{"load start page http://server.test/", "names Served c1,c2,c3,c4,c5", "column 4 hidden",
                                "column 5 shown", "show start page", "text ad 1 ad", "open side"}));
    EXPECT_EQ(session.values().StartupSwitch, Switch::Off);
    EXPECT_EQ(session.values().BackdropSwitch, Switch::Off);

    // The mode is settled for the run: a retry asks nothing, and Exit is the server mode's.
    server.asked.clear();
    view.done.clear();
    session.retryStartUp();
    // The asked list was emptied just before, so it shows that a start-up that has settled on a
    // mode leaves a retry nothing to do.
    EXPECT_EQ(server.asked, Texts{});
    session.exit();
    // Three pages asked for by an exit in the server mode. In the local mode, or with no mode
    // settled, the exit asks for none of them.
    EXPECT_EQ(server.asked, (Texts{"ads/ttkg.html", "ads/rjyyqz.html", "ads/rjyy.html"}));
}

TEST_F(ServiceBackTest, ARetryThatFindsNoServerLeavesTheNoticeAndTheNextRetryAsksAgain) {
    startWithoutService();
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Held so that the second press meets a retry still waiting. Answered at once, the first
        // would be over and the second would ask again.
        server.hold();
        session.retryStartUp();
        session.retryStartUp();  // pressed again while the first waits: adds nothing
        EXPECT_EQ(server.asked, Texts{"ads/ksqd.html"}) << attempt;
        server.answerAll();
        EXPECT_EQ(server.asked, Texts{"ads/ksqd.html"}) << attempt;
        EXPECT_EQ(view.done, Texts{"unreachable http://server.test/"}) << attempt;
        EXPECT_EQ(session.values().StartupSwitch, Switch::Neither);
        // answerAll has ended the hold as well, so the second pass starts from the same state as
        // the first and shows that a failed retry does not use up the next one.
        server.asked.clear();
        view.done.clear();
    }
    serviceBack();
    session.retryStartUp();
    EXPECT_EQ(view.done.back(), "open side");
}

TEST_F(ServiceBackTest, AServiceBackWithAnUpgradeEndsTheRunBehindItsMessage) {
    startWithoutService();
    serviceBack();
    server.set("ads/qzsj.html", kOnGbk);
    // The upgrade needs two answers: ads/qzsj.html must be on, and then the page for the running
    // version must be on as well.
    server.set(std::string(page::kThisVersion), kOnGbk);
    session.retryStartUp();
    EXPECT_EQ(Texts(view.done.end() - 2, view.done.end()), (Texts{"hide main", "message 警告: 程序已经有新版本，请升级！"}));
    EXPECT_FALSE(has(view.done, "show start page"));
    EXPECT_EQ(system.programsStarted, Texts{dir.path() + "/Update"});
    // The recorder only counts this call and the process goes on, so the checks around it also
    // show that the session stops by itself.
    EXPECT_EQ(system.endProcessCalls, 1);
    EXPECT_FALSE(has(server.asked, "ads/btkg.html"));
}

TEST_F(ServiceBackTest, AServiceBackWithASwitchInNeitherModeGivesTheDesignLook) {
    startWithoutService();
    serviceBack();
    // This time the server does answer, but with no switch word. That settles the run on the
    // design look, where no answer would have left it open to another retry.
    server.set("ads/ksqd.html", kOnGbk + "\n");
    session.retryStartUp();
    EXPECT_EQ(server.asked, Texts{"ads/ksqd.html"});
    EXPECT_EQ(view.done, (Texts{"drop start page", "design look"}));
    // Settled on no page: a retry asks nothing more.
    session.retryStartUp();
    EXPECT_EQ(server.asked, Texts{"ads/ksqd.html"});
}

TEST_F(SessionTest, OnlyAStartUpThatFoundNoServerIsTriedAgain) {
    // Before the start-up, after one that settled, and after one that gave the design look.
    session.retryStartUp();
    EXPECT_EQ(server.asked, Texts{});
    for (const std::string& mode : {kOnGbk, std::string("?")}) {
        // Whether a start-up may be retried is the session's own state, so each mode needs a
        // session that has not started yet.
        Session fresh{dir.path(), config, pages, system, view};
        plainStartUp(mode);
        fresh.startUp();
        server.asked.clear();
        fresh.retryStartUp();
        EXPECT_EQ(server.asked, Texts{}) << mode;
    }
}

TEST_F(SessionTest, UntilAModeIsSettledExitAndTheCloseButtonEndTheRunAtOnce) {
    // With "2" the close button means Exit. With "1" it would hide the window to the tray, and the
    // run would not end.
    config.write("Tray", "2");
    struct Case {
        const char* what;
        std::function<void()> prepare;
        std::function<void(Session&)> leave;
    };
    const Case cases[] = {
        {"no server, Exit", [&] { server.setUnanswered("ads/ksqd.html"); }, [](Session& s) { s.exit(); }},
        {"no server, close button", [&] { server.setUnanswered("ads/ksqd.html"); },
         [](Session& s) { s.closeButtonPressed(); }},
        {"a switch in neither mode, Exit", [&] { server.set("ads/ksqd.html", kOffGbk + " "); },
         [](Session& s) { s.exit(); }},
    };
    for (const Case& c : cases) {
        server = RecordedServer();
        plainStartUp(kOffGbk);
        // Runs after plainStartUp, because it overrides the switch set there. Replacing the server
        // first clears what the case before it left unanswered.
        c.prepare();
        Session fresh{dir.path(), config, pages, system, view};
        fresh.startUp();
        server.asked.clear();
        view.done.clear();
        c.leave(fresh);
        // One command and no exit pop-up: while the mode is unknown, the exit pages of the server
        // mode must not be asked for.
        EXPECT_EQ(view.done, Texts{"close main"}) << c.what;
        EXPECT_EQ(server.asked, Texts{}) << c.what;  // none of the server mode's exit pages
        EXPECT_TRUE(fresh.ending()) << c.what;
    }
}

TEST_F(SessionTest, TheStartUpSwitchAskedForEarlyIsTheOneTheStartUpUses) {
    plainStartUp(kOnGbk);
    server.hold();
    session.askStartupSwitchEarly();
    EXPECT_EQ(server.asked, Texts{"ads/ksqd.html"});
    // Hands the answer to the early request before any start-up exists to use it. The session has
    // to keep it until startUp comes.
    server.answerAll();
    session.startUp();
    // The same six requests as a local start-up without the early question, so the early one
    // replaces the first and is not added to it.
    EXPECT_EQ(server.asked.size(), 6u);
    EXPECT_EQ(std::count(server.asked.begin(), server.asked.end(), "ads/ksqd.html"), 1);
    EXPECT_EQ(view.done.at(3), "names Local c1,c2,c3,c4,c5");

    // Without a network nothing is asked, early or later.
    server.asked.clear();
    // The check for a network comes before the early question too; without it the request would go
    // out and could only fail.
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
    // The page starts to load but is not shown yet: "show start page" waits for the switch and the
    // steps after it.
    EXPECT_EQ(view.done, (Texts{"open main", "captions c1,c2,c3,c4,c5", "load start page http://server.test/"}));
    server.answerAll();
    // Index 6 follows the three commands above, the names and the two columns.
    EXPECT_EQ(view.done.at(6), "show start page");
}

TEST_F(SessionTest, StartUpWithoutANetworkOpensNoMainWindowAndAsksNothing) {
    system.network = false;
    session.startUp();
    // A procedure asked for after the run has ended must leave no trace; it would show up in
    // either list.
    session.pressColumn(2);  // nothing runs after it
    EXPECT_EQ(server.asked, Texts{});
    EXPECT_EQ(view.done, (Texts{"message 提示: 请链接网络后，重新运行本程序！"}));
}

TEST_F(SessionTest, AMainWindowThatCannotOpenEndsTheStartUp) {
    plainStartUp(kOnGbk);
    // The recorder's answer to every openWindow from here on. The start-up stops at the first one
    // and asks the server for nothing that would need a window.
    view.opened = Opened::Failed;
    session.startUp();
    session.pressColumn(2);
    EXPECT_EQ(view.done, Texts{"open main"});
    EXPECT_TRUE(session.ending());
}

TEST_F(SessionTest, AForcedUpgradeStartsTheUpdaterAndEndsTheProcess) {
    plainStartUp(kOnGbk);
    server.set("ads/qzsj.html", kOnGbk);
    server.set(std::string(page::kThisVersion), kOnGbk);
    session.startUp();
    // The version's own page is the last request: after its "on" the start-up asks neither for the
    // advertisement's switch again nor for anything else.
    EXPECT_EQ(server.asked.back(), page::kThisVersion);
    EXPECT_EQ(Texts(view.done.end() - 2, view.done.end()), (Texts{"hide main", "message 警告: 程序已经有新版本，请升级！"}));
    EXPECT_EQ(system.programsStarted, Texts{dir.path() + "/Update"});
    EXPECT_EQ(system.endProcessCalls, 1);
}

TEST_F(SessionTest, AtASlowServerTheForcedUpgradesMessageComesBeforeTheStartPageOrAnyAdvertisement) {
    for (bool upgrade : {true, false}) {
        view.done.clear();
        server.asked.clear();
        plainStartUp(kOnGbk);
        server.set("ads/wz1kg.html", kOnGbk);
        server.set("ads/ads1rn.html", "ad");
        server.set("ads/qzsj.html", upgrade ? kOnGbk : kOffGbk);
        // On in both passes, so that the pass without an upgrade rests on ads/qzsj.html alone.
        server.set(std::string(page::kThisVersion), kOnGbk);
        server.hold();
        session.startUp();
        // The switch, the two columns and the advertisement's switch: the check and the caption wait.
        for (int i = 0; i < 4; ++i) ASSERT_TRUE(server.answerNext());
        // The advertisement's switch said on, so its caption and the upgrade check now travel
        // together. Either can arrive first, which is why the order of what is shown has to be
        // kept by the session.
        ASSERT_EQ(server.asked, (Texts{"ads/ksqd.html", "ads/zdylm1.html", "ads/zdylm2.html", "ads/wz1kg.html",
                                       "ads/qzsj.html", "ads/ads1rn.html"}));
        EXPECT_EQ(server.waiting(), 2u);  // the check and the caption
        // The caption's answer: the switch is asked again. The start page and the advertisement
        // wait for the upgrade check.
        ASSERT_TRUE(server.answer("ads/ads1rn.html"));
        EXPECT_EQ(server.asked.back(), "ads/wz1kg.html");
        EXPECT_EQ(server.waiting(), 2u);  // the check, and the switch asked again
        EXPECT_FALSE(has(view.done, "show start page"));
        EXPECT_EQ(view.done.back(), "column 5 shown");
        server.answerAll();
        // Skips the six commands up to this point: open main, captions, load start page, names,
        // column 4 and column 5.
        const Texts after(view.done.begin() + 6, view.done.end());
        // With an upgrade, neither the start page nor the advertisement may appear, although the
        // caption has long arrived. Without one, both come in their usual order.
        const Texts expected = upgrade ? Texts{"hide main", "message 警告: 程序已经有新版本，请升级！"}
                                       : Texts{"show start page", "text ad 1 ad"};
        EXPECT_EQ(after, expected) << upgrade;
    }
}

TEST_F(SessionTest, AProcedureAskedForWhileAnotherWaitsRunsAfterItInTheOrderAsked) {
    plainStartUp(kOnGbk);
    server.set("ads/zdylm1dz.html", "http://games.test/\r\n");
    config.write("APPOpen", "1");
    server.hold();
    session.startUp();
    EXPECT_TRUE(session.busy());
    EXPECT_EQ(view.busy, std::vector<bool>{true});
    // Both presses come while the start-up waits for its first answer, so they are kept in line
    // and not run or refused.
    session.pressColumn(4);
    session.pressColumn(2);
    EXPECT_EQ(server.asked, Texts{"ads/ksqd.html"});  // the column's own fetch waits its turn
    EXPECT_EQ(view.done, (Texts{"open main", "captions c1,c2,c3,c4,c5", "load start page http://server.test/"}));

    server.answerAll();
    // The start-up reset the markers: both presses open the application window, in turn.
    // Each press's own fetch, then the application window's advertisement.
    const auto check = std::find(server.asked.begin(), server.asked.end(), "ads/qzsj.html");
    // Column 4 first asks for its address, column 2 has a fixed page and asks for none. Each then
    // asks twice for the application advertisement's switch, as that page is not set and says
    // neither on nor off.
    EXPECT_EQ(Texts(check, server.asked.end()), (Texts{"ads/qzsj.html", "ads/wz1kg.html", "ads/zdylm1dz.html",
                                                      "ads/wz3kg.html", "ads/wz3kg.html", "ads/wz3kg.html",
                                                      "ads/wz3kg.html"}));
    // Each press gives five commands, so the last ten are the two procedures one behind the other.
    const Texts tail(view.done.end() - 10, view.done.end());
    EXPECT_EQ(tail, (Texts{"open application", "forward application", "place application",
                           "column page http://games.test/", "title Local c4", "open application",
                           "forward application", "place application", "column page http://server.test/ads/tv.html",
                           "title Local c2"}));
    EXPECT_FALSE(session.busy());
    // The pointer turns busy once and back once for three procedures in a row; it does not flicker
    // between them.
    EXPECT_EQ(view.busy, (std::vector<bool>{true, false}));
}

TEST_F(SessionTest, AProcedureThatNeverWaitsRunsAtOnceWithoutTheBusyPointer) {
    config.write("APPOpen", "1");
    config.write("PlayerWindows", "1");
    session.pressColumn(2);
    // Open, forward, place, page and title: the commands of a press that finds nothing open.
    EXPECT_EQ(view.done.size(), 5u);
    EXPECT_EQ(view.done[3], "column page http://server.test/ads/tv.html");
    // The server is not held here, so each answer is in when it is asked for. Since nothing had to
    // wait, the busy pointer is not touched at all.
    EXPECT_EQ(view.busy, std::vector<bool>{});
}

struct ColumnCase {
    const char* what;
    const char *appOpen, *playerWindows;
    Texts done;
};

TEST_F(SessionTest, AColumnPressFollowsTheMarkers) {
    // The application's marker is read first. Without a digit in it nothing happens; with "2" the
    // application window closes, and then the player's marker "01" is no digit and stops the
    // press. In the last row the player closes and the application window opens.
    const ColumnCase cases[] = {
        {"no application marker", "", "1", {}},
        {"no player marker", "2", "01", {"close application"}},
        {"a player open", "1", "2",
         {"close player", "open application", "forward application", "place application",
          "application centre http://server.test/ads/app.html", "title Local c3"}},
    };
    // Set directly in place of a start-up, so that the title at the end has something to show.
    SessionTestAccess::values(session).ProgramName = "Local";
    SessionTestAccess::values(session).ColumnNames = {"c1", "c2", "c3", "c4", "c5"};
    for (const ColumnCase& c : cases) {
        view.done.clear();
        config.write("APPOpen", c.appOpen);
        config.write("PlayerWindows", c.playerWindows);
        // The press has to bring this back to "1" when it closes the player, or the next new
        // window would try to close a player that is gone.
        config.write("PlayerOpen", "2");
        session.pressColumn(3);
        EXPECT_EQ(view.done, c.done) << c.what;
        if (c.playerWindows == std::string("2")) {
            EXPECT_EQ(config.read("PlayerOpen"), "1") << c.what;
        }
    }
}

TEST_F(SessionTest, Column5OpensOnlyAWebAddressAndPlacesTheWindowAfterItsPage) {
    config.write("APPOpen", "1");
    config.write("PlayerWindows", "1");
    server.set("ads/zdylm2dz.html", "file:///etc/passwd");
    session.pressColumn(5);
    // The file address is refused, so the page is empty and the window still opens. The first two
    // commands, open and forward, are skipped; for this column the placing comes after the page.
    // The title is blank because no start-up has filled in the names.
    EXPECT_EQ(Texts(view.done.begin() + 2, view.done.end()), (Texts{"column page ", "place application", "title  "}));
}

struct NewWindowCase {
    const char* what;
    const char *playerOpen, *appWindows;
    // What routeNewWindow returns. True means the session has taken the request over.
    bool opens;
    Texts done;
};

TEST_F(SessionTest, TheMainBrowsersNewWindowsFollowTheMarkers) {
    // The player's marker is read first and the application's second. In the second row the player
    // is closed before the unreadable "x" stops the rest, so a request can fail half way; the last
    // row closes both windows before it opens its own.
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
    session.runTextAdvertisement(TextAdvertisement::Application);
    EXPECT_EQ(server.asked, Texts{"ads/wz3kg.html"});
    // Answers the switch with "on", which makes the session ask for the caption.
    server.answerNext();
    // The caption once the switch said on; the switch again only once the caption is in.
    EXPECT_EQ(server.asked, (Texts{"ads/wz3kg.html", "ads/ads3rn.html"}));
    // Set while the caption still waits. The switch's second request reads the new body, so the
    // advertisement is first shown and then hidden again.
    server.set("ads/wz3kg.html", kOffGbk);  // the server turns it off after the caption
    server.answerNext();
    EXPECT_EQ(server.asked, (Texts{"ads/wz3kg.html", "ads/ads3rn.html", "ads/wz3kg.html"}));
    EXPECT_EQ(view.done, Texts{"text ad 3 新片"});
    server.answerAll();
    EXPECT_EQ(view.done, (Texts{"text ad 3 新片", "hide text ad 3"}));

    for (const std::string& body : {kOffGbk, kOnGbk + "\n", std::string()}) {
        server.asked.clear();
        view.done.clear();
        server.set("ads/wz2kg.html", body);
        // Needed in each pass, since answerAll has ended the hold.
        server.hold();
        session.runTextAdvertisement(TextAdvertisement::Player);
        // Without an "on" no caption: the switch is asked again once its first answer is in.
        EXPECT_EQ(server.asked, Texts{"ads/wz2kg.html"});
        server.answerNext();
        EXPECT_EQ(server.asked, (Texts{"ads/wz2kg.html", "ads/wz2kg.html"}));
        server.answerAll();
        // An "off" hides the advertisement. An unreadable or empty answer gives no command, which
        // leaves the window as it is.
        EXPECT_EQ(view.done, body == kOffGbk ? Texts{"hide text ad 2"} : Texts{});
    }
}

TEST_F(SessionTest, ATextAdvertisementPressOpensItsLinkOnlyWhenTheAdvertisementIsStillShownAtItsTurn) {
    server.set("ads/ads2rn.html", "ad");
    server.set("ads/ads2dz.html", "http://ad.test/\r\n");
    using Step = std::function<void(Session&)>;
    // Keeps the session busy without touching the player's advertisement, so that the press has
    // something to wait behind.
    const Step other = [](Session& s) { s.runTextAdvertisement(TextAdvertisement::Application); };
    struct Case {
        const char* what;
        bool shownFirst;
        std::string switchAhead;  // the switch's answers to the procedure the press waits behind
        Step ahead;
        Step meanwhile;  // while the press waits its turn
        bool opens;
    };
    const std::vector<Case> cases = {
        {"shown", true, kOnGbk, other, nullptr, true},
        {"never shown", false, kOnGbk, other, nullptr, false},
        {"hidden by the switch's answer ahead of it", true, kOffGbk, [](Session& s) { s.runTextAdvertisement(TextAdvertisement::Player); },
         nullptr, false},
        {"its window closed", true, kOnGbk, other, [](Session& s) { s.windowClosed(SessionWindow::Player); }, false},
        {"another window closed", true, kOnGbk, other,
         [](Session& s) { s.windowClosed(SessionWindow::Application); }, true},
    };
    for (const Case& c : cases) {
        // A new session has shown no advertisement yet, so shownFirst alone decides whether there
        // is one to press.
        Session fresh{dir.path(), config, pages, system, view};
        server.set("ads/wz2kg.html", kOnGbk);
        if (c.shownFirst) fresh.runTextAdvertisement(TextAdvertisement::Player);
        server.asked.clear();
        system.linksOpened.clear();
        // Set after the advertisement has been shown, so the new answer reaches only the procedure
        // that runs ahead of the press.
        server.set("ads/wz2kg.html", c.switchAhead);
        server.hold();
        c.ahead(fresh);
        fresh.pressTextAdvertisement(TextAdvertisement::Player);
        // An empty std::function tests as false, so the rows with nullptr do nothing here.
        if (c.meanwhile) c.meanwhile(fresh);
        server.answerAll();
        EXPECT_EQ(has(server.asked, "ads/ads2dz.html"), c.opens) << c.what;
        // The link comes from a page that ends in a line break, and it has to be trimmed before it
        // reaches the desktop.
        EXPECT_EQ(system.linksOpened, c.opens ? Texts{"http://ad.test/"} : Texts{}) << c.what;
    }
}

TEST_F(SessionTest, TheBackdropTickOpensTheWindowBeforeItAsksForThePeriod) {
    SessionTestAccess::values(session).BackdropSwitch = Switch::On;
    // The page gives seconds and may hold a fraction: 2.5 becomes a period of 2500 ms.
    server.set("ads/btsj.html", "2.5");
    session.backdropTick();
    EXPECT_EQ(view.done, (Texts{"open backdrop", "backdrop period 2500"}));
    SessionTestAccess::values(session).BackdropSwitch = Switch::Off;
    session.backdropTick();
    EXPECT_EQ(view.done.back(), "backdrop period 0");
    // Still one request after two ticks: with the switch off the period is set to 0 without asking
    // the server.
    EXPECT_EQ(server.asked, Texts{"ads/btsj.html"});
}

TEST_F(SessionTest, AboutAsksForItsTextsInTheLanguageInForce) {
    config.write("Language", "3");
    server.set("ads/nameyy.html", "Veloro");
    server.set("ads/gyrjyy.html", "About");
    server.set("ads/bb.html", "2.0");
    session.openAbout();
    EXPECT_EQ(server.asked,
              (Texts{"ads/nameyy.html", "ads/bb.html", "ads/sjbb.html", "ads/gyrjyy.html", "ads/nameyy.html"}));
    // The five answers fill the parts in the order asked: name, version, upgrade version,
    // description, rights name. ads/sjbb.html is not set, so its place is empty, and
    // ads/nameyy.html is asked for twice because it fills the first part and the last.
    EXPECT_EQ(view.done, (Texts{"open about", "about Veloro|2.0||About|Veloro"}));
    // "4" is no language, so the texts are not asked for and the count stays at five.
    config.write("Language", "4");
    session.openAbout();
    EXPECT_EQ(server.asked.size(), 5u);
    // An About window already open keeps its texts.
    view.opened = Opened::Found;
    config.write("Language", "3");
    session.openAbout();
    EXPECT_EQ(server.asked.size(), 5u);
}

TEST_F(SessionTest, ContactSupportReportsAMissingHandlerWithTheAccount) {
    server.set("ads/kefuqq.html", "12345");
    SessionTestAccess::values(session).ProgramName = "影视";
    session.contactSupport();
    ASSERT_EQ(system.linksOpened, Texts{"tencent://message/?uin=12345&Site=影视&Menu=yes"});
    // The desktop reports later whether the link found a program. True needs no word to the user;
    // false brings the message, with the account so that the user can still write to it by hand.
    system.openerReports.at(0)(true);
    EXPECT_EQ(view.done, Texts{});
    system.openerReports.at(0)(false);
    EXPECT_EQ(view.done, Texts{"no support handler 12345"});
}

// What the user can do while a procedure waits gives what the same steps one after another give.


TEST_F(SessionTest, NothingAskedForAfterAnExitThatEndsTheRunRuns) {
    struct Case {
        const char* what;
        std::function<void(Session&)> then;
    };
    const Case cases[] = {
        {"a column", [](Session& s) { s.pressColumn(2); }},
        {"a new window", [](Session& s) { EXPECT_TRUE(s.routeNewWindow("http://v.test/1")); }},
        {"a backdrop tick", [](Session& s) { s.backdropTick(); }},
        {"a text advertisement", [](Session& s) { s.runTextAdvertisement(TextAdvertisement::Player); }},
        {"Settings", [](Session& s) { s.openSettings(); }},
        {"About", [](Session& s) { s.openAbout(); }},
        {"Upgrade", [](Session& s) { s.upgrade(); }},
    };
    // An "on" leads to the exit pop-up and an "off" closes the main window straight away. In both
    // the run ends, so what was asked for behind the exit must not run.
    for (const std::string& popup : {kOnGbk, kOffGbk}) {
        for (const Case& c : cases) {
            view.done.clear();
            server.asked.clear();
            // Takes the place of the fixture's session, because one whose run has ended cannot be
            // used for the next case.
            Session session{dir.path(), config, pages, system, view};
            nothingOpen();
            SessionTestAccess::values(session).StartupSwitch = Switch::Off;
            SessionTestAccess::values(session).BackdropSwitch = Switch::On;
            server.set("ads/ttkg.html", popup);
            server.set("ads/rjyyqz.html", kOffGbk);
            server.set("ads/tuitan.html", "");
            server.hold();
            session.exit();
            // Comes while the exit waits for its first answer, when it is not yet known whether
            // the run will end.
            c.then(session);
            server.answerAll();
            const Texts expected = popup == kOnGbk
                                       ? Texts{"hide main", "close settings", "close about", "open exit",
                                               "exit page http://server.test/ads/tuitan.html"}
                                       : Texts{"close main"};
            EXPECT_EQ(view.done, expected) << c.what;
            // Three pages belong to the exit itself. With the pop-up there is a fourth request,
            // for the pop-up's own switch once its window is open.
            EXPECT_EQ(server.asked.size(), popup == kOnGbk ? 4u : 3u) << c.what;
            EXPECT_TRUE(session.ending()) << c.what;
            // Asked for once the run ends: nothing either.
            c.then(session);
            EXPECT_EQ(view.done, expected) << c.what;
            EXPECT_FALSE(session.busy()) << c.what;
        }
    }
}

// The desktop hears that the run ends, in the view's log, before the user meets the end.
class EndingRecorder : public test::RecordingServices {
public:
    explicit EndingRecorder(RecordingView& view) : view_(view) {}
    // Writes into the view's list. A recorder with a list of its own could show that the call
    // came, but not that it came before the window commands.
    void runEnding() override { view_.add("run ending"); }

private:
    RecordingView& view_;
};

TEST_F(SessionTest, TheRunSaysItEndsBeforeTheUserMeetsItsEnd) {
    struct Case {
        const char* what;
        std::function<void(Session&, RecordedServer&, EndingRecorder&)> run;
        Texts expected;
    };
    const Case cases[] = {
        {"no network",
         [](Session& s, RecordedServer&, EndingRecorder& desktop) {
             desktop.network = false;
             s.startUp();
         },
         {"run ending", "message 提示: 请链接网络后，重新运行本程序！"}},
        {"the exit pop-up",
         [](Session& s, RecordedServer& server, EndingRecorder&) {
             SessionTestAccess::values(s).StartupSwitch = Switch::Off;
             server.set("ads/ttkg.html", kOnGbk);
             server.set("ads/rjyyqz.html", kOffGbk);
             s.exit();
         },
         {"run ending", "hide main", "close settings", "close about", "open exit",
          "exit page http://server.test/ads/tuitan.html"}},
        {"the local mode's exit",
         [](Session& s, RecordedServer&, EndingRecorder&) {
             SessionTestAccess::values(s).StartupSwitch = Switch::On;
             s.exit();
         },
         {"run ending", "close main"}},
        {"the Upgrade command", [](Session& s, RecordedServer&, EndingRecorder&) { s.upgrade(); },
         {"run ending", "close main"}},
        {"an exit that ends nothing",
         [](Session& s, RecordedServer& server, EndingRecorder&) {
             SessionTestAccess::values(s).StartupSwitch = Switch::Off;
             server.set("ads/ttkg.html", "?");
             s.exit();
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The view, the desktop and the server are new for each case. The view has to come first
        // because the desktop recorder keeps a reference to it, and the session that uses them all
        // comes last.
        RecordingView log;
        EndingRecorder desktop(log);
        RecordedServer steering;
        ServerPages served{kBase, steering.transport()};
        Session run{dir.path(), config, served, desktop, log};
        c.run(run, steering, desktop);
        EXPECT_EQ(log.done, c.expected);
    }
}

TEST_F(SessionTest, AForcedUpgradesMessageComesAfterTheRunSaysItEnds) {
    RecordingView log;
    EndingRecorder desktop(log);
    Session run{dir.path(), config, pages, desktop, log};
    plainStartUp(kOnGbk);
    server.set("ads/qzsj.html", kOnGbk);
    server.set(std::string(page::kThisVersion), kOnGbk);
    run.startUp();
    // The desktop is told first, then the main window is hidden, then the message shows. A message
    // may stay open as long as the user likes, so a notice after it would come late.
    EXPECT_EQ(Texts(log.done.end() - 3, log.done.end()),
              (Texts{"run ending", "hide main", "message 警告: 程序已经有新版本，请升级！"}));
    EXPECT_EQ(desktop.endProcessCalls, 1);
}

TEST_F(SessionTest, AnExitThatEndsNothingLetsWhatWaitedRun) {
    SessionTestAccess::values(session).StartupSwitch = Switch::Off;
    // Neither on nor off, so the exit stops at this first page and the run goes on.
    server.set("ads/ttkg.html", "?");
    nothingOpen();
    server.hold();
    session.exit();
    // Waits behind the exit. It must not be thrown away before the exit is known to end the run,
    // which here it does not.
    session.pressColumn(2);
    server.answerAll();
    EXPECT_FALSE(session.ending());
    EXPECT_TRUE(has(view.done, "column page http://server.test/ads/tv.html"));
}

TEST_F(SessionTest, TheExitPopupsOwnSwitchDecidesAtItsFetch) {
    SessionTestAccess::values(session).StartupSwitch = Switch::Off;
    server.set("ads/ttkg.html", kOnGbk);
    server.set("ads/rjyyqz.html", kOffGbk);
    server.hold();
    session.exit();
    // The three pages of the exit. The pop-up's window opens on the third answer, and its own
    // question for ads/ttkg.html is then waiting.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(server.answerNext());
    EXPECT_EQ(view.done.back(), "open exit");
    server.set("ads/ttkg.html", kOffGbk);  // the server turns it off before the pop-up's own fetch
    server.answerAll();
    // With the second answer off, the pop-up gets no page and the windows close, so the last word
    // is the server's at that moment.
    EXPECT_EQ(view.done.back(), "close all");
}

TEST_F(SessionTest, TicksDuringALongProcedureQueueOneAtMost) {
    SessionTestAccess::values(session).BackdropSwitch = Switch::On;
    server.set("ads/btsj.html", "1");
    nothingOpen();
    server.hold();
    session.pressColumn(4);  // waits for its address page
    // Five ticks come while the press waits. The first takes a place in the line; the other four
    // find it there and add nothing, so a slow server does not lead to a burst of backdrops.
    for (int i = 0; i < 5; ++i) session.backdropTick();
    session.pressColumn(2);
    server.answerAll();
    EXPECT_EQ(count(view.done, "open backdrop"), 1);
    EXPECT_EQ(count(server.asked, "ads/btsj.html"), 1);
    // The user's press came next: right after that one tick.
    EXPECT_EQ(view.done.back(), "title  ");
    // The press made after the ticks still has its turn behind the one tick that was kept.
    EXPECT_TRUE(has(view.done, "column page http://server.test/ads/tv.html"));
    // Its procedure ended: the next tick runs again.
    session.backdropTick();
    // The limit holds only while a tick is waiting or running; once its procedure has ended, the
    // next tick opens the backdrop again.
    EXPECT_EQ(count(view.done, "open backdrop"), 2);
}

TEST_F(SessionTest, AColumnHiddenByTheTimeItsTurnComesDoesNothing) {
    plainStartUp(kOnGbk);
    // Steers column 5, while ads/zdylm1.html steers column 4. The answer comes after the press, so
    // the press has to look at the column again when its turn comes.
    server.set("ads/zdylm2.html", kOffGbk);
    server.hold();
    session.startUp();
    session.pressColumn(5);
    session.pressColumn(4);
    server.answerAll();
    EXPECT_FALSE(has(server.asked, "ads/zdylm2dz.html"));
    EXPECT_TRUE(has(server.asked, "ads/zdylm1dz.html"));
    // The single opening belongs to column 4, which was pressed second.
    EXPECT_EQ(count(view.done, "open application"), 1);
}

TEST_F(SessionTest, TwoNewWindowRequestsInARowGiveWhatTwoInTurnGive) {
    plainStartUp(kOnGbk);
    server.hold();
    session.startUp();
    session.statusTextChanged(StatusBrowser::Main, "http://v.test/first");
    EXPECT_TRUE(session.routeNewWindow("http://v.test/asked"));
    // The pointer has moved on by the time the first one's turn comes: it keeps its own link.
    session.statusTextChanged(StatusBrowser::Main, "http://v.test/second");
    EXPECT_TRUE(session.routeNewWindow("http://v.test/asked"));
    session.statusTextChanged(StatusBrowser::Main, "http://v.test/third");
    server.answerAll();
    const auto first = std::find(view.done.begin(), view.done.end(), "open player http://v.test/first");
    ASSERT_NE(first, view.done.end());
    // The second finds the first one's player open: it closes it and opens its own.
    EXPECT_EQ(Texts(first, view.done.end()), (Texts{"open player http://v.test/first", "place player", "close player",
                                                    "open player http://v.test/second", "place player"}));
    // "2" means open: the second request closed the first player and then marked its own.
    EXPECT_EQ(config.read("PlayerOpen"), "2");
    EXPECT_EQ(config.read("PlayerWindows"), "2");
}

TEST_F(SessionTest, AWindowClosedWhileItsProcedureWaitsIsTakenAsClosed) {
    nothingOpen();
    server.hold();
    EXPECT_TRUE(session.routeNewWindow("http://v.test/1"));  // opens at once, then waits for its advertisement
    EXPECT_EQ(server.asked, Texts{"ads/wz2kg.html"});
    // Sets the player back to closed while its procedure still waits. The second request then
    // finds nothing open; without this step it would begin with "close player".
    session.windowClosed(SessionWindow::Player);
    EXPECT_TRUE(session.routeNewWindow("http://v.test/2"));
    server.answerAll();
    // Skips the first request's open and place, which came before the wait.
    EXPECT_EQ(Texts(view.done.begin() + 2, view.done.end()), (Texts{"open player http://v.test/2", "place player"}));
}

TEST_F(SessionTest, ANewWindowGoesToTheApplicationBrowsersLinkOnlyFromThatBrowser) {
    nothingOpen();
    // Each browser's status text is kept apart. The main browser's request must not use this link,
    // so it falls back to its own address.
    session.statusTextChanged(StatusBrowser::Application, "http://v.test/app");
    EXPECT_TRUE(session.routeNewWindow("http://v.test/asked"));
    session.routeApplicationNewWindow("http://v.test/app-asked");
    EXPECT_TRUE(has(view.done, "open player http://v.test/asked"));
    EXPECT_TRUE(has(view.done, "open second http://v.test/app"));
    // No web address on either side: nothing opens, and the browser opens nothing of its own.
    view.done.clear();
    // Both calls end without a window, but routeNewWindow still says true: it has dealt with the
    // request, so the browser must not open the address itself.
    session.statusTextChanged(StatusBrowser::Main, "javascript:void(0)");
    session.statusTextChanged(StatusBrowser::Application, "");
    EXPECT_TRUE(session.routeNewWindow("file:///etc/passwd"));
    session.routeApplicationNewWindow("data:text/html,x");
    EXPECT_EQ(view.done, Texts{});
}

struct AddressCase {
    const char *status, *requested, *opens;
};

TEST(NewWindowAddress, TheLinkUnderThePointerWhenItIsAWebAddressElseTheRequestsOwn) {
    // The status comes first whenever it is a web address, even if the request has a good one too.
    // A script, a file or an address with a line break in it gives way to the request's own, and
    // when that fails as well the result is empty and nothing opens.
    const AddressCase cases[] = {
        {"http://v.test/a", "http://v.test/b", "http://v.test/a"},
        {"HTTPS://v.test/a", "", "HTTPS://v.test/a"},
        {"", "http://v.test/b", "http://v.test/b"},
        {"file:///etc/passwd", "http://v.test/b", "http://v.test/b"},
        {"javascript:alert(1)", "https://v.test/b", "https://v.test/b"},
        {"data:text/html,<script>x</script>", "", ""},
        {"http://v.test/a", "file:///etc/passwd", "http://v.test/a"},
        {"", "file:///etc/passwd", ""},
        {"about:blank", "javascript:alert(1)", ""},
        {"", "", ""},
        {"http://", "ftp://v.test/f", ""},
        {"http://v.test/a\nb", "http://v.test/b", "http://v.test/b"},
    };
    for (const AddressCase& c : cases)
        EXPECT_EQ(newWindowAddress(c.status, c.requested), c.opens) << c.status << " | " << c.requested;
}

// Settings: what Apply stores, what it asks of the desktop, and when it restarts.

// Records the restart with what Config.ini held at that moment.
class RestartRecorder : public test::RecordingServices {
public:
    explicit RestartRecorder(ConfigStore& config) : config_(config) {}
    void startProgram(const std::string& path) override {
        // Reads the store at the moment of the call, so the text shows whether the choices were
        // already stored. The new program reads Config.ini as it starts and would otherwise see
        // the old ones.
        calls.push_back("start " + path + " with Start=" + config_.read("Start") + " Tray=" + config_.read("Tray") +
                        " Rendering=" + config_.read("Rendering") + " Screen=" + config_.read("Screen"));
    }
    // Recorded in the same list as the start, which makes the order of the two visible; the test
    // itself runs on.
    void endProcess() override { calls.push_back("end"); }
    Texts calls;

private:
    ConfigStore& config_;
};

class Apply : public SessionTest {
protected:
    void SetUp() override {
        config.write("Rendering", "3");
        config.write("Language", "1");
        // Takes the language text that Apply later compares with. It follows the write above, so a
        // plain Apply finds no change and does not restart.
        dialog.settingsOpened();
        view.done.clear();
    }
    // Declared before the session that uses it. The tests here drive this second session, because
    // the fixture's own has the plain recorder as its desktop.
    RestartRecorder services{config};
    Session dialog{dir.path(), config, pages, services, view};
};

struct ApplyCase {
    const char* what;
    SettingsChoices choices;
    // The texts expected in Config.ini. Tray is stored as 1 or 2, while Start and Screen are
    // stored as 1 or 0.
    const char *start, *tray, *rendering, *screen;
    const char* autostart;
    bool screenSaverOn;
};

TEST_F(Apply, StoresEachBoxAndFollowsItOnTheDesktop) {
    const std::string registration = "register veloro " + dir.path() + "/veloro";
    // The boxes are autostart, close to tray, the three rendering modes and screen saver off. The
    // last one is the reverse of the call it leads to: ticked stores Screen=1 and switches the
    // saver off. With no mode ticked the stored "3" stays as it was.
    const ApplyCase cases[] = {
        {"all ticked, mode 2", {true, false, {false, true, false}, true}, "1", "2", "2", "1", registration.c_str(), false},
        {"all cleared, no mode", {false, true, {false, false, false}, false}, "0", "1", "3", "0", "remove veloro", true},
        {"mode 1", {false, false, {true, false, false}, false}, "0", "2", "1", "0", "remove veloro", true},
        // Not possible on the window; the boxes are tested in order, so the last one ticked wins.
        {"two modes", {true, true, {true, false, true}, true}, "1", "1", "3", "1", registration.c_str(), false},
    };
    for (const ApplyCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Put back for each case, so that "no mode" shows an untouched value and not one left by
        // the case before.
        config.write("Rendering", "3");
        services.autostartCalls.clear();
        services.screenSaver.clear();
        dialog.applySettings(c.choices, "veloro");
        EXPECT_EQ(config.read("Start"), c.start);
        EXPECT_EQ(config.read("Tray"), c.tray);
        EXPECT_EQ(config.read("Rendering"), c.rendering);
        EXPECT_EQ(config.read("Screen"), c.screen);
        EXPECT_EQ(services.autostartCalls, Texts{c.autostart});
        EXPECT_EQ(services.screenSaver, std::vector<bool>{c.screenSaverOn});
        EXPECT_TRUE(services.calls.empty());
    }
}

TEST_F(Apply, EveryRunRegistersOrRemovesAgain) {
    dialog.applySettings({}, "veloro");
    dialog.applySettings({}, "veloro");
    dialog.applySettings({.autoStart = true}, "veloro");
    // The calls are repeated even when nothing changed. An entry the user removed by hand is thus
    // put right at the next Apply.
    EXPECT_EQ(services.autostartCalls, (Texts{"remove veloro", "remove veloro", "register veloro " + dir.path() + "/veloro"}));
}

TEST_F(Apply, SavedChoicesTellNothing) {
    dialog.applySettings({.autoStart = true}, "veloro");
    dialog.applySettings({}, "veloro");
    EXPECT_EQ(view.done, Texts{});
}

TEST_F(Apply, AnAutostartEntryThatCannotBeWrittenIsToldOnceInTheRun) {
    services.autostartStored = false;
    dialog.applySettings({.autoStart = true}, "veloro");
    dialog.applySettings({.autoStart = true}, "veloro");
    dialog.applySettings({}, "veloro");
    // Three calls and one message: the session remembers that it has told the user, whichever box
    // was changed.
    EXPECT_EQ(view.done, Texts{"settings not saved"});
    EXPECT_EQ(config.read("Start"), "0") << "the other choices are stored all the same";
}

TEST_F(Apply, SettingsKeptInMemoryAloneAreToldOnceInTheRun) {
    // A folder in the file's place: the first write cannot replace it, and the values go on in memory.
    std::filesystem::create_directory(dir.file("elsewhere"));
    std::filesystem::create_directory(dir.file("elsewhere/Config.ini"));
    // Its Config.ini is a folder, so saving fails while reading and writing through the store
    // still work.
    ConfigStore unsaved(dir.file("elsewhere"));
    Session run{dir.path(), unsaved, pages, services, view};
    run.settingsOpened();
    run.applySettings({.autoStart = true, .closeToTray = true}, "veloro");
    run.applySettings({}, "veloro");
    // Two rounds of choices that could not be saved give one message for the run.
    EXPECT_EQ(view.done, Texts{"settings not saved"});
    EXPECT_FALSE(unsaved.saving());
    EXPECT_EQ(unsaved.read("Tray"), "2") << "the run goes on with the last choices";
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("elsewhere/Config.ini")));
}

TEST_F(Apply, RestartsOnlyWhenTheLanguageTextDiffersFromTheOneAtTheOpening) {
    struct Case {
        const char* opening;
        const char* now;
        bool restart;
    };
    // The texts are compared, not the languages: "1" and "1.0" name the same one in the interface,
    // yet the main window's creation takes only the first, so a restart is needed.
    for (const Case& c : {Case{"1", "1", false}, Case{"", "", false}, Case{"1", "3", true}, Case{"1", "1.0", true},
                          Case{"2", "", true}}) {
        SCOPED_TRACE(std::string(c.opening) + " -> " + c.now);
        services.calls.clear();
        config.write("Language", c.opening);
        dialog.settingsOpened();
        // The text from the opening is stored under a key of its own, exactly as it was, even when
        // it is empty.
        EXPECT_EQ(config.read("First"), c.opening);
        config.write("Language", c.now);
        dialog.applySettings({.autoStart = true, .screenSaverOff = true}, "veloro");
        if (c.restart) {
            // The choices of this very Apply are already in the file when the new program starts,
            // and the old process ends after that. Rendering is 3 because no mode was ticked and
            // the fixture had stored it.
            EXPECT_EQ(services.calls,
                      (Texts{"start " + dir.path() + "/veloro with Start=1 Tray=2 Rendering=3 Screen=1", "end"}));
        } else {
            EXPECT_TRUE(services.calls.empty());
        }
    }
}

TEST_F(SessionTest, TheCloseButtonFollowsTheTraySettingAsText) {
    SessionTestAccess::values(session).StartupSwitch = Switch::On;  // the local mode: Exit closes the main window at once
    // Only the exact "1" and "2" count. "01" is a 1 when read as a number, but as text it is
    // neither, and the button then does nothing.
    for (auto [tray, done] : {std::pair{"1", Texts{"hide to tray"}}, {"2", Texts{"close main"}}, {"01", Texts{}},
                              {"", Texts{}}, {"3", Texts{}}}) {
        Session fresh{dir.path(), config, pages, system, view};
        // Without a settled mode "close main" would come for another reason; the local mode makes
        // it the result of an ordinary exit.
        SessionTestAccess::values(fresh).StartupSwitch = Switch::On;
        view.done.clear();
        config.write("Tray", tray);
        fresh.closeButtonPressed();
        EXPECT_EQ(view.done, done) << tray;
    }
}

TEST_F(SessionTest, UpgradeEndsTheRunAndStartsTheUpdaterInItsTurn) {
    nothingOpen();
    server.hold();
    session.pressColumn(4);
    session.upgrade();
    // The updater must not start while a procedure is still waiting, so the upgrade takes its
    // place in the line although it asks the server for nothing itself.
    EXPECT_EQ(system.programsStarted, Texts{});  // after the column that waits
    session.pressColumn(2);
    server.answerAll();
    EXPECT_EQ(system.programsStarted, Texts{dir.path() + "/Update"});
    EXPECT_EQ(view.done.back(), "close main");
    // The one opening is that of column 4, which was ahead of the upgrade.
    EXPECT_EQ(count(view.done, "open application"), 1);  // the column asked for after it never runs
}

TEST_F(SessionTest, TheSidePopupsCheckIsAStartUpStepAndItsCountdownEndsAtTheFifthSecond) {
    // The second body is neither on nor off. The window opens with it too, but without a page.
    for (const std::string& sideSwitch : {kOnGbk, std::string("?")}) {
        Session fresh{dir.path(), config, pages, system, view};
        view.done.clear();
        plainStartUp(kOffGbk);
        server.set("ads/ytkg.html", sideSwitch);
        server.hold();
        fresh.startUp();
        // The pop-up's check counts as part of the start-up, so this press must not slip in
        // between the two.
        fresh.pressColumn(2);  // asked for during the start-up: runs after the pop-up's check
        server.answerAll();
        const auto side = std::find(view.done.begin(), view.done.end(), "open side");
        ASSERT_NE(side, view.done.end());
        const Texts shown{"open side", "side page http://server.test/ads/youtan.html"};
        if (sideSwitch == kOnGbk) {
            EXPECT_EQ(Texts(side, side + 2), shown);
        }
        // Searched for from the pop-up's opening onwards, which shows that the press came after
        // it.
        EXPECT_NE(std::find(side, view.done.end(), "open application"), view.done.end());
        std::vector<bool> ends;
        for (int second = 1; second <= 7; ++second) ends.push_back(fresh.sidePopupSecondPassed());
        const std::vector<bool> atTheFifth{false, false, false, false, true, false, false};
        // With a page the fifth second alone answers true, so the pop-up is closed once and not at
        // each later second. Without a page no countdown runs.
        EXPECT_EQ(ends, sideSwitch == kOnGbk ? atTheFifth : std::vector<bool>(7, false)) << sideSwitch;
    }
}

TEST_F(SessionTest, AMaximizePressTogglesOnlyALayoutMarkerThatHoldsOneOrTwo) {
    struct Case {
        LayoutMarker marker;
        const char *stored, *after;
        std::optional<bool> full;
    };
    // A press on "1" stores "2" and gives full; a press on "2" does the reverse. "01" and the
    // empty text are left alone, and nullopt tells the window to keep its layout.
    const Case cases[] = {
        {LayoutMarker::Maximize, "1", "2", true},      {LayoutMarker::Maximize, "2", "1", false},
        {LayoutMarker::AppMaximize, "01", "01", std::nullopt}, {LayoutMarker::AppCentreMaximize, "", "", std::nullopt},
        {LayoutMarker::AppCentreMaximize, "2", "1", false},
    };
    for (const Case& c : cases) {
        const std::string key(WindowMarkers::key(c.marker));
        config.write(key, c.stored);
        EXPECT_EQ(session.toggleLayout(c.marker), c.full) << key << " " << c.stored;
        EXPECT_EQ(config.read(key), c.after) << key << " " << c.stored;
        // An empty optional compares unequal to true, so a marker that holds neither digit counts
        // as not full.
        EXPECT_EQ(session.inFullLayout(c.marker), c.full == true) << key << " " << c.stored;
    }
}

// A marker under its own key of Config.ini: `two` stored as "2", `one` as "1", Neither stores
// nothing, and any other text reads as neither.
template <typename Marker, typename Value>
void expectDigits(const ConfigStore& config, Marker marker, const char* key, Value one, Value two) {
    // The object holds no values of its own: what it writes goes to the store, so the test can
    // look at the raw text and can also put a foreign one under the key.
    const WindowMarkers markers(config);
    EXPECT_EQ(WindowMarkers::key(marker), key);
    markers.write(marker, two);
    EXPECT_EQ(config.read(key), "2") << key;
    EXPECT_EQ(markers.read(marker), two) << key;
    markers.write(marker, Value::Neither);
    // Writing Neither must not wipe out the state that is stored, so the "2" from before has to be
    // there still.
    EXPECT_EQ(config.read(key), "2") << key << ": neither stores nothing";
    markers.write(marker, one);
    EXPECT_EQ(config.read(key), "1") << key;
    EXPECT_EQ(markers.read(marker), one) << key;
    // Read as a number this would be 2; the markers compare the text. It is also the value each
    // key is left with when the function ends.
    config.write(key, "02");
    EXPECT_EQ(markers.read(marker), Value::Neither) << key;
}

TEST(WindowMarkers, StoreEachMeaningAsItsDigitUnderItsOwnKey) {
    test::TempDir dir;
    ConfigStore config{dir.path()};
    const std::pair<WindowMarker, const char*> windows[] = {
        {WindowMarker::AppWindows, "APPWindows"}, {WindowMarker::PlayerWindows, "PlayerWindows"},
        {WindowMarker::PlayerOpen, "PlayerOpen"}, {WindowMarker::AppOpen, "APPOpen"},
        {WindowMarker::DisplayAdvertising, "Display advertising"},
    };
    for (const auto& [marker, key] : windows) expectDigits(config, marker, key, WindowState::Closed, WindowState::Open);
    const std::pair<LayoutMarker, const char*> layouts[] = {
        {LayoutMarker::Maximize, "Maximize"}, {LayoutMarker::AppMaximize, "APPMaximize"},
        {LayoutMarker::AppCentreMaximize, "APPCenterMaximize"},
    };
    for (const auto& [marker, key] : layouts) expectDigits(config, marker, key, Layout::Restored, Layout::FullScreen);

    // Every key holds "02" at this point. The reset has to bring the seven window and layout
    // markers to "1", even from an unreadable text, and leave the advertising one alone.
    WindowMarkers(config).resetAtStart();
    for (const char* key : {"APPWindows", "PlayerWindows", "PlayerOpen", "APPOpen", "Maximize", "APPMaximize",
                            "APPCenterMaximize"})
        EXPECT_EQ(config.read(key), "1") << key;
    EXPECT_EQ(config.read("Display advertising"), "02") << "left as it was";
}

struct SettingCase {
    Setting setting;
    const char* stored;
    std::optional<int> value;
    // nullopt for a value that does not count, and also for Rendering, which holds one of three
    // modes and is not a box.
    std::optional<bool> ticked;
};

TEST(Settings, AStoredValueCountsOnlyWhenItIsOneTheSettingMayHold) {
    test::TempDir dir;
    ConfigStore config{dir.path()};
    // Start and Screen are read as numbers, so "01", " 1" and even the empty text count, the last
    // as 0. The tray is not, so its "01" is nothing. A number outside the setting's range, such as
    // 4 for Rendering, counts as no value and is not forced into it.
    const SettingCase cases[] = {
        {Setting::Tray, "1", 1, true},           {Setting::Tray, "2", 2, false},
        {Setting::Tray, "01", std::nullopt, std::nullopt},  // the tray is compared as text
        {Setting::Tray, "0", std::nullopt, std::nullopt},
        {Setting::Start, "1", 1, true},          {Setting::Start, "01", 1, true},  // read as a number
        {Setting::Start, "0", 0, false},         {Setting::Start, "2", std::nullopt, std::nullopt},
        {Setting::Screen, " 1", 1, true},        {Setting::Screen, "", 0, false},
        {Setting::Rendering, "3", 3, std::nullopt}, {Setting::Rendering, "4", std::nullopt, std::nullopt},
        {Setting::Rendering, "2.0", 2, std::nullopt},
    };
    for (const SettingCase& c : cases) {
        const std::string_view key = settingInfo(c.setting).key;
        config.write(key, c.stored);
        EXPECT_EQ(readSetting(config, c.setting), c.value) << key << " " << c.stored;
        EXPECT_EQ(readTicked(config, c.setting), c.ticked) << key << " " << c.stored;
    }
    // Nothing is stored that the setting may not hold.
    config.write("Rendering", "2");
    writeSetting(config, Setting::Rendering, 7);
    // 7 is no mode, so the write is ignored and the earlier value stays; a reader is never left
    // with a value it has to refuse.
    EXPECT_EQ(config.read("Rendering"), "2");
    writeTicked(config, Setting::Tray, false);
    // For the tray a cleared box is "2" and not "0", which the table above shows is not a value it
    // may hold.
    EXPECT_EQ(config.read("Tray"), "2");
}

TEST(Settings, TheTableNamesTheKeysTheProgramFolderShips) {
    // The source tree's file: __FILE__ may be relative to the build folder (a compiler cache's base folder).
    const std::string shipped = readWholeFile(VELORO_SHIPPED_CONFIG);
    // Stops here if the path gives nothing, so that a misplaced file is not reported as five
    // missing keys.
    ASSERT_FALSE(shipped.empty());
    for (Setting s : {Setting::Language, Setting::Tray, Setting::Start, Setting::Screen, Setting::Rendering}) {
        const SettingInfo& info = settingInfo(s);
        // Looks for the key together with its shipped value, so a default changed in the program
        // or in the shipped file alone fails.
        EXPECT_NE(shipped.find(std::string(info.key) + "=" + std::string(info.shipped)), std::string::npos) << info.key;
    }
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
        // The inner block ends the session while its first answer still waits. The server, the
        // pages and the view outlive it, so what is tested is the session's own going.
        Session session{dir.path(), config, pages, system, view};
        session.startUp();
        // Waits behind the start-up, so the session ends with one procedure in the middle and
        // another not begun.
        session.exit();
        ASSERT_EQ(server.waiting(), 1u);
    }
    // Calls the function that the ended session left behind. It must notice that nobody waits any
    // more; going on would use a session that no longer exists.
    EXPECT_TRUE(server.answerNext());
    EXPECT_EQ(server.asked, Texts{"ads/ksqd.html"});
    // Nothing follows the commands from before the end. The captions are empty because this folder
    // has no language file.
    EXPECT_EQ(view.done, (Texts{"open main", "captions ,,,,", "load start page http://server.test/"}));
}

}  // namespace
}  // namespace veloro
