// The operators' page tool: check, show and set, from a web root folder and from a server.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "core/pagetable.h"
#include "platform/system/files.h"
#include "tests/support/pageserver.h"
#include "tests/support/switchbodies.h"
#include "tests/support/tempdir.h"
#include "tests/support/toolrun.h"

namespace veloro {
namespace {

using test::kOnGbk;
using test::kOffGbk;
using test::shellQuoted;

// A body that fits each kind.
std::string goodBody(PageKind kind) {
    switch (kind) {
        case PageKind::Page: return "<html><body>page</body></html>";
        case PageKind::Switch: return kOnGbk;
        case PageKind::Number: return "300";
        case PageKind::Address: return "http://127.0.0.1:8731/x.html";
        case PageKind::Link: return "http://127.0.0.1:8731/x.html";
        case PageKind::Text: return "\xCE\xAC\xC2\xE5";  // 维洛
        case PageKind::Language: return "1";
    }
    return {};
}

// The pages of a site that fits, by relative path ("" the start page).
std::map<std::string, std::string> goodSite() {
    std::map<std::string, std::string> site;
    for (const PageInfo& page : serverPageTable()) site[std::string(page.path)] = goodBody(page.kind);
    return site;
}

// A site that fits in the server mode, with no forced upgrade.
std::map<std::string, std::string> showSite() {
    auto site = goodSite();
    site["ads/ksqd.html"] = kOffGbk;
    site["ads/qzsj.html"] = kOffGbk;
    return site;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

class PagesTool : public ::testing::Test {
protected:
    void writeSite(const std::map<std::string, std::string>& site) {
        std::filesystem::create_directories(dir.file("ads"));
        for (auto& [path, body] : site) ASSERT_TRUE(writeFileAtomically(file(path), body)) << path;
    }
    std::string file(const std::string& path) const { return dir.file(path.empty() ? "index.html" : path); }
    test::ToolRun run(const std::string& args) { return test::runTool(VELORO_PAGES, args); }
    test::ToolRun check() { return run("check " + shellQuoted(dir.path())); }
    test::ToolRun show() { return run("show " + shellQuoted(dir.path())); }
    // The text with {DIR} in place of the site's folder.
    std::string inDir(std::string text) const {
        for (size_t at; (at = text.find("{DIR}")) != std::string::npos;) text.replace(at, 5, dir.path());
        return text;
    }

    test::TempDir dir;
};

TEST_F(PagesTool, CheckPassesASiteThatFits) {
    writeSite(goodSite());
    test::ToolRun result = check();
    EXPECT_EQ(result.exitCode, 0) << result.out;
    EXPECT_EQ(lines(result.out).size(), 1u) << result.out;
}

TEST_F(PagesTool, CheckPrintsOneLinePerProblemWithWhatThePageHoldsAndWhatTheShellDoes) {
    struct Broken {
        std::string path, body;  // body "-" removes the page
        std::string holds, fragment;
    };
    const Broken broken[] = {
        {"ads/ksqd.html", kOnGbk + "\n", "holds \"开\\n\" (bytes BF AA 0A)", "starts in neither mode"},
        {"ads/zdylm1.html", "\xE5\xBC\x80", "(bytes E5 BC 80)", "save it in GBK, not UTF-8"},
        {"ads/btsj.html", "0", "holds \"0\"", "not a positive period"},
        {"ads/zdylm2dz.html", "{{BASE}}featured/", "holds \"{{BASE}}featured/\"", "not an absolute http or https"},
        {"ads/rjyy.html", "4", "holds \"4\"", "not 1, 2 or 3"},
        {"ads/namejt.html", "", "holds an empty body", "shows an empty program name"},
        {"ads/kefuqq.html", "-", "holds nothing (no such file)", "missing"},
        {"", "-", "holds nothing (no such file)", "(start page)"},
    };
    auto site = goodSite();
    for (const Broken& b : broken) {
        if (b.body == "-") site.erase(b.path);
        else site[b.path] = b.body;
    }
    writeSite(site);
    test::ToolRun result = check();
    EXPECT_EQ(result.exitCode, 1) << result.out;
    auto printed = lines(result.out);
    ASSERT_EQ(printed.size(), std::size(broken)) << result.out;
    for (const Broken& b : broken) {
        const std::string name = b.path.empty() ? "(start page)" : b.path;
        auto line = std::find_if(printed.begin(), printed.end(), [&](auto& l) { return l.starts_with(name + " ("); });
        ASSERT_NE(line, printed.end()) << name << "\n" << result.out;
        EXPECT_NE(line->find(b.holds), std::string::npos) << *line;
        EXPECT_NE(line->find(b.fragment), std::string::npos) << *line;
        EXPECT_NE(line->find("; the shell " + std::string(findServerPage(b.path)->whenWrong)), std::string::npos) << *line;
    }
}

TEST_F(PagesTool, PagesBehindASwitchThatIsOffAreNotChecked) {
    auto site = goodSite();
    site.erase("ads/ads1rn.html");
    site["ads/ads1dz.html"] = "";
    site["ads/wz1kg.html"] = kOffGbk;
    site["ads/qzsj.html"] = kOffGbk;
    site.erase("ads/1.0.1303.21.html");
    site.erase("");
    site["index.php"] = "<?php echo 'start'; ?>";  // the start page may be any index page
    writeSite(site);
    test::ToolRun passed = check();
    EXPECT_EQ(passed.exitCode, 0) << passed.out;
    EXPECT_EQ(passed.out, "All 37 pages that the shell reads fit; 3 behind a switch that reads 关 were not checked.\n");

    ASSERT_TRUE(writeFileAtomically(file("ads/wz1kg.html"), kOnGbk));
    test::ToolRun result = check();
    EXPECT_EQ(result.exitCode, 1);
    auto printed = lines(result.out);
    ASSERT_EQ(printed.size(), 2u) << result.out;
    EXPECT_TRUE(printed[0].starts_with("ads/ads1rn.html ")) << printed[0];
    EXPECT_TRUE(printed[1].starts_with("ads/ads1dz.html ")) << printed[1];
}

TEST_F(PagesTool, CheckReadsARunningServerWithTheShellsClient) {
    test::PageServer server;
    for (auto& [path, body] : goodSite()) server.set("/" + path, body);
    test::ToolRun good = run("check " + server.base());
    EXPECT_EQ(good.exitCode, 0) << good.out;
    EXPECT_EQ(server.requests().size(), serverPageTable().size());
    for (auto& r : server.requests()) EXPECT_EQ(r.userAgent, "Veloro/1.0.1303.21 (Linux)");

    server.set("/ads/ttkg.html", kOnGbk, 404);
    server.set("/ads/bb.html", "");
    test::ToolRun bad = run("check " + server.base().substr(0, server.base().size() - 1));  // no final "/"
    EXPECT_EQ(bad.exitCode, 1);
    auto printed = lines(bad.out);
    ASSERT_EQ(printed.size(), 2u) << bad.out;
    EXPECT_TRUE(printed[0].starts_with("ads/ttkg.html (exit pop-up, server mode): holds nothing (HTTP status 404): missing"))
        << printed[0];
    EXPECT_TRUE(printed[1].starts_with("ads/bb.html (main program version in About): holds an empty body: empty"))
        << printed[1];
}

TEST_F(PagesTool, AServerThatIsNotThereIsOneProblem) {
    std::string base;
    {
        test::PageServer gone;
        base = gone.base();
    }
    test::ToolRun result = run("check " + base);
    EXPECT_EQ(result.exitCode, 1);
    ASSERT_EQ(lines(result.out).size(), 1u) << result.out;
    EXPECT_TRUE(result.out.starts_with(base + " cannot be reached (")) << result.out;
}

TEST_F(PagesTool, ShowTellsWhatTheShellWillDo) {
    auto site = goodSite();
    site["ads/ksqd.html"] = kOffGbk;
    site["ads/qzsj.html"] = kOffGbk;
    site["ads/zdylm2.html"] = kOffGbk;
    site["ads/zdylm1dz.html"] = "http://127.0.0.1:8731/games/";
    site["ads/wz3kg.html"] = kOffGbk;
    site["ads/ads1rn.html"] = "\xD0\xC2\xC6\xAC";  // 新片
    site["ads/ads1dz.html"] = "https://video.example/promo\r\n";
    site["ads/wz2kg.html"] = kOnGbk;
    site["ads/ads2dz.html"] = "mailto:ads@video.example?attach=/etc/shadow";
    site["ads/btsj.html"] = "1.5";
    writeSite(site);
    test::ToolRun result = show();
    ASSERT_EQ(result.exitCode, 0) << result.out;
    for (std::string expected : {"Start-up: server mode", "Program names:\n  Simplified Chinese: \"维洛\"",
                                 "  1 {DIR}/index.html\n  2 {DIR}/ads/tv.html\n  3 {DIR}/ads/app.html\n",
                                 "  4 \"http://127.0.0.1:8731/games/\"\n  5 hidden\n",
                                 "  1 main window: shown, \"新片\", opens \"https://video.example/promo\"\n",
                                 "  2 player window: shown, \"维洛\", opens nothing\n",
                                 "  3 application window: hidden", "Forced upgrade: off\n",
                                 "Backdrop advertisement: on, first after 60 s, then every 1.5 s, page {DIR}/ads/beitou.html\n",
                                 "Side pop-up: on, page {DIR}/ads/youtan.html\n",
                                 "Exit pop-up: on, page {DIR}/ads/tuitan.html\n", "Forced language: on, stores \"1\" on Exit",
                                 "  support account: \"维洛\"\n"})
        EXPECT_NE(result.out.find(inDir(expected)), std::string::npos) << expected << "\n" << result.out;
}

// A site that fits, in the server mode and with no upgrade, changed by each case; "-" removes a page.
TEST_F(PagesTool, ShowTellsWhatTheProceduresDidWithEachPage) {
    struct Case {
        std::map<std::string, std::string> pages;
        std::vector<std::string> lines;
    };
    const std::string neitherOn = kOnGbk + "\n";
    const Case cases[] = {
        // The local mode reads none of the server mode's pages; names come from the language files.
        {{{"ads/ksqd.html", kOnGbk}},
         {"Start-up: local mode: program name from the language file; no backdrop, side pop-up, exit pop-up or forced "
          "language; Exit ends the program at once",
          "Program names (Settings and About):", "Backdrop advertisement (server mode only): not used now",
          "Side pop-up (server mode only): not used now", "Exit pop-up (server mode only): not used now",
          "Forced language (server mode only): not used now"}},
        // Neither mode: the start-up stops at its first page, and Exit does nothing.
        {{{"ads/ksqd.html", neitherOn}},
         {"Start-up: neither 开 nor 关 in ads/ksqd.html: the shell starts in neither mode: the main window keeps its "
          "design look and shows no page, and Exit does nothing",
          "  1 (no page)", "  1 main window: hidden", "Forced upgrade: not checked: the start-up ends before it",
          "Backdrop advertisement (server mode only): not used now"}},
        // The forced upgrade ends the process before the backdrop switch and the side pop-up.
        {{{"ads/qzsj.html", kOnGbk}, {"ads/1.0.1303.21.html", kOnGbk}},
         {"Forced upgrade: this version (1.0.1303.21) must upgrade: the shell tells the user, starts Update and ends",
          "Backdrop advertisement: not reached: the shell ends for the forced upgrade",
          "Side pop-up: not reached: the shell ends for the forced upgrade", "Exit pop-up: on, page {DIR}/ads/tuitan.html"}},
        {{{"ads/qzsj.html", kOnGbk}, {"ads/1.0.1303.21.html", kOffGbk}},
         {"Forced upgrade: on, this version (1.0.1303.21) may run", "Backdrop advertisement: on,"}},
        {{{"ads/qzsj.html", kOnGbk}, {"ads/1.0.1303.21.html", "-"}}, {"Forced upgrade: on, this version (1.0.1303.21) may run"}},
        // Column addresses that are not web addresses: the shell opens the column on an empty address.
        {{{"ads/zdylm1dz.html", "{{BASE}}featured/"}, {"ads/zdylm2dz.html", "-"}},
         {"  4 (no address): ads/zdylm1dz.html holds \"{{BASE}}featured/\": not an absolute http or https address; the "
          "shell opens column 4 on an address that does not load",
          "  5 (no address): ads/zdylm2dz.html holds nothing (no such file): missing; the shell opens column 5 on an "
          "address that does not load"}},
        {{{"ads/zdylm1.html", kOffGbk}, {"ads/zdylm1dz.html", "games/"}, {"ads/zdylm2.html", neitherOn}},
         {"  4 hidden\n  5 \"http://127.0.0.1:8731/x.html\""}},
        // Text advertisement links that open nothing: anything but a web address, the empty text too.
        {{{"ads/ads1dz.html", "file:///etc/passwd"},
          {"ads/ads2dz.html", "smb://share.example/public/run.desktop"},
          {"ads/ads3dz.html", ""},
          {"ads/ads4dz.html", "vbscript:msgbox"}},
         {"  1 main window: shown, \"维洛\", opens nothing", "  2 player window: shown, \"维洛\", opens nothing",
          "  3 application window: shown, \"维洛\", opens nothing",
          "  4 second application window: shown, \"维洛\", opens nothing"}},
        {{{"ads/wz2kg.html", neitherOn}, {"ads/wz3kg.html", "-"}, {"ads/ads4rn.html", "-"}},
         {"  2 player window: hidden", "  3 application window: hidden",
          "  4 second application window: shown, (empty), opens \"http://127.0.0.1:8731/x.html\""}},
        // The backdrop timer and the side pop-up.
        {{{"ads/btsj.html", "0"}, {"ads/ytkg.html", kOffGbk}},
         {"Backdrop advertisement: on, once after 60 s (no positive period in ads/btsj.html), page {DIR}/ads/beitou.html",
          "Side pop-up: off"}},
        {{{"ads/btkg.html", kOffGbk}, {"ads/ytkg.html", "-"}},
         {"Backdrop advertisement: off", "Side pop-up: neither 开 nor 关 in ads/ytkg.html: the shell never shows the side pop-up"}},
        {{{"ads/btkg.html", neitherOn}},
         {"Backdrop advertisement: neither 开 nor 关 in ads/btkg.html: the shell never opens the backdrop advertisement"}},
        // The exit: a pop-up or the end, and the language it stores.
        {{{"ads/ttkg.html", kOffGbk}, {"ads/rjyy.html", "3"}}, {"Exit pop-up: off", "Forced language: on, stores \"3\" on Exit"}},
        {{{"ads/rjyyqz.html", kOffGbk}}, {"Exit pop-up: on, page {DIR}/ads/tuitan.html", "Forced language: off"}},
        {{{"ads/rjyy.html", "-"}}, {"Forced language: on, stores nothing on Exit"}},
        {{{"ads/rjyy.html", "4"}}, {"Forced language: on, stores \"4\" on Exit"}},
        {{{"ads/ttkg.html", neitherOn}},
         {"Exit pop-up: neither 开 nor 关 in ads/ttkg.html: the shell does nothing on Exit in the server mode",
          "Forced language: on, stores nothing on Exit"}},
        {{{"ads/rjyyqz.html", "-"}},
         {"Exit pop-up: neither 开 nor 关 in ads/rjyyqz.html: the shell does nothing on Exit in the server mode",
          "Forced language: neither 开 nor 关 in ads/rjyyqz.html"}},
        // About in each language.
        {{{"ads/nameft.html", "-"}, {"ads/gyrjyy.html", "About"}, {"ads/kefuqq.html", ""}},
         {"  Traditional Chinese: (empty)\n  English: \"维洛\"", "  support account: (empty)",
          "  description (English): \"About\""}},
    };
    for (const Case& c : cases) {
        auto site = showSite();
        for (auto& [path, body] : c.pages) {
            if (body == "-") site.erase(path);
            else site[path] = body;
        }
        std::filesystem::remove_all(dir.file("ads"));
        writeSite(site);
        test::ToolRun result = show();
        EXPECT_EQ(result.exitCode, 0) << result.out;
        for (const std::string& line : c.lines)
            EXPECT_NE(result.out.find(inDir(line)), std::string::npos) << line << "\n" << result.out;
    }
}

TEST_F(PagesTool, ShowAsksARunningServerOnlyForThePagesTheProceduresRead) {
    test::PageServer server;
    auto site = showSite();
    site["ads/ksqd.html"] = kOnGbk;
    site["ads/wz1kg.html"] = kOffGbk;
    for (auto& [path, body] : site) server.set("/" + path, body);
    test::ToolRun result = run("show " + server.base());
    ASSERT_EQ(result.exitCode, 0) << result.out;
    EXPECT_NE(result.out.find("  1 " + server.base() + "\n  2 " + server.base() + "ads/tv.html\n"), std::string::npos)
        << result.out;
    std::set<std::string> asked;
    for (auto& r : server.requests()) EXPECT_TRUE(asked.insert(r.path).second) << r.path << " asked twice";
    for (const char* unread : {"/ads/btkg.html", "/ads/ytkg.html", "/ads/ttkg.html", "/ads/rjyyqz.html", "/ads/rjyy.html",
                               "/ads/ads1rn.html", "/ads/ads1dz.html", "/ads/1.0.1303.21.html", "/"})
        EXPECT_FALSE(asked.contains(unread)) << unread;
    for (const char* read : {"/ads/ksqd.html", "/ads/zdylm1dz.html", "/ads/wz4kg.html", "/ads/ads4dz.html",
                             "/ads/nameyy.html", "/ads/gyrjft.html", "/ads/kefuqq.html"})
        EXPECT_TRUE(asked.contains(read)) << read;
}

TEST_F(PagesTool, ShowStopsAskingAServerThatIsNotThere) {
    std::string base;
    {
        test::PageServer gone;
        base = gone.base();
    }
    test::ToolRun result = run("show " + base);
    EXPECT_EQ(result.exitCode, 0) << result.out;
    for (const char* expected : {"Start-up: neither 开 nor 关 in ads/ksqd.html", "  1 (no page)", "  support account: (empty)"})
        EXPECT_NE(result.out.find(expected), std::string::npos) << expected << "\n" << result.out;
}

TEST_F(PagesTool, SetWritesTheExactGbkBytesWithoutALineBreak) {
    std::filesystem::create_directories(dir.file("ads"));
    struct Case {
        std::string page, text, bytes;
    };
    const Case cases[] = {
        {"ads/ksqd.html", "关", kOffGbk},
        {"zdylm1.html", "开", kOnGbk},  // the folder ads/ may be left out
        {"ads/namejt.html", "维洛影音", "\xCE\xAC\xC2\xE5\xD3\xB0\xD2\xF4"},
        {"ads/btsj.html", "300", "300"},
        {"ads/rjyy.html", "3", "3"},
    };
    for (const Case& c : cases) {
        test::ToolRun result = run("set " + shellQuoted(dir.path()) + " " + c.page + " " + shellQuoted(c.text));
        EXPECT_EQ(result.exitCode, 0) << result.out;
        EXPECT_EQ(result.out, "");
        const std::string path = c.page.starts_with("ads/") ? c.page : "ads/" + c.page;
        EXPECT_EQ(readWholeFile(file(path)), c.bytes) << c.page;
    }
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(dir.file("ads"))) names.push_back(e.path().filename());
    EXPECT_EQ(names.size(), std::size(cases)) << "no temporary file is left behind";
}

TEST_F(PagesTool, SetRefusesWhatTheShellCannotUseAndLeavesThePage) {
    writeSite(goodSite());
    struct Case {
        std::string args, message;
    };
    const Case cases[] = {
        {"ads/ksqd.html " + shellQuoted("😀"), "no GBK form"},
        {"ads/other.html x", "not a page the shell reads"},
        {"ads/tv.html x", "a page the browsers show"},
        {"ads/ksqd.html on", "\"on\" is not exactly 开 or 关"},
        {"ads/btsj.html " + shellQuoted("abc"), "not a number"},
        {"ads/zdylm1dz.html games/", "not an absolute http or https address"},
    };
    for (const Case& c : cases) {
        test::ToolRun result = run("set " + shellQuoted(dir.path()) + " " + c.args);
        EXPECT_EQ(result.exitCode, 2) << c.args;
        EXPECT_NE(result.out.find(c.message), std::string::npos) << result.out;
    }
    EXPECT_EQ(readWholeFile(file("ads/ksqd.html")), kOnGbk);
    EXPECT_EQ(check().exitCode, 0);

    EXPECT_EQ(run("set --force " + shellQuoted(dir.path()) + " ads/ksqd.html on").exitCode, 0);
    EXPECT_EQ(readWholeFile(file("ads/ksqd.html")), "on");
}

TEST_F(PagesTool, MisuseGivesUsageAndExitCode2) {
    for (std::string args : std::vector<std::string>{"", "check", "frobnicate x", "check a b", "set x y", "show " + dir.file("absent")}) {
        test::ToolRun result = run(args);
        EXPECT_EQ(result.exitCode, 2) << args;
        EXPECT_FALSE(result.out.empty()) << args;
    }
}

}  // namespace
}  // namespace veloro
