#include "core/serverpages.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <vector>

#include "platform/system/files.h"
#include "platform/system/gbk.h"
#include "tests/support/ownerqueue.h"
#include "tests/support/pageserver.h"
#include "tests/support/switchbodies.h"
#include "tests/support/tempdir.h"

namespace veloro {
namespace {

using test::kOffGbk;
using test::kOnGbk;
using test::PageServer;

const HttpTimeouts kShort{1000, 1000};

// The pages here wait for each answer: the fetch has its text when it is made.
std::string fetchNow(ServerPages& pages, std::string_view path) { return pages.fetch(path).await_resume(); }
Switch switchNow(ServerPages& pages, std::string_view path) { return readSwitch(fetchNow(pages, path)); }

// A socket that listens on loopback: the kernel completes connections, nobody answers.
class SilentListener {
public:
    SilentListener() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(fd_, 8);
        socklen_t len = sizeof addr;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
    }
    ~SilentListener() { close(fd_); }
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

int unusedPort() {
    SilentListener l;
    return l.port();  // closed when l goes: nothing listens there afterwards
}

TEST(FetchPage, ReadsSwitchTextAndNumberPages) {
    PageServer server;
    server.set("/ads/ksqd.html", kOnGbk);
    server.set("/ads/btkg.html", kOffGbk);
    server.set("/ads/nameyy.html", "Veloro Video");
    server.set("/ads/namejt.html", "\xD3\xB0\xCA\xD3");
    server.set("/ads/btsj.html", "300");
    ServerPages pages(server.base(), blockingTransport(kShort));
    EXPECT_EQ(switchNow(pages, "ads/ksqd.html"), Switch::On);
    EXPECT_EQ(switchNow(pages, "ads/btkg.html"), Switch::Off);
    EXPECT_EQ(fetchNow(pages, "ads/nameyy.html"), "Veloro Video");
    EXPECT_EQ(fetchNow(pages, "ads/namejt.html"), "影视");
    EXPECT_EQ(fetchNow(pages, "ads/btsj.html"), "300");
    EXPECT_EQ(server.paths(), (std::vector<std::string>{"/ads/ksqd.html", "/ads/btkg.html", "/ads/nameyy.html",
                                                        "/ads/namejt.html", "/ads/btsj.html"}));
}

TEST(FetchPage, BodiesThatAreNotExactlyTheWordAreNeitherOnNorOff) {
    PageServer server;
    server.set("/a", kOnGbk + std::string("\0junk", 5));
    server.set("/b", kOnGbk + "\n");
    server.set("/c", "\xE5\xBC\x80");
    server.set("/d", kOnGbk, 404);
    ServerPages pages(server.base(), blockingTransport(kShort));
    EXPECT_EQ(fetchNow(pages, "a"), "开");  // ends before the zero byte
    EXPECT_EQ(switchNow(pages, "a"), Switch::On);
    EXPECT_EQ(switchNow(pages, "b"), Switch::Neither);
    EXPECT_EQ(switchNow(pages, "c"), Switch::Neither);
    EXPECT_EQ(fetchNow(pages, "d"), "");
    EXPECT_EQ(fetchNow(pages, "missing"), "");
}

TEST(FetchPage, ABodyOverTheCapGivesTheEmptyText) {
    PageServer server;
    server.set("/big", std::string(HttpClient::kMaxBody + 1, 'x'));
    server.set("/cap", std::string(HttpClient::kMaxBody, 'y'));
    ServerPages pages(server.base(), blockingTransport({2000, 5000}));
    EXPECT_EQ(fetchNow(pages, "big"), "");
    EXPECT_EQ(fetchNow(pages, "cap").size(), HttpClient::kMaxBody);
}

TEST(FetchPage, AServerThatNeverAnswersEndsByTheTimeOut) {
    SilentListener silent;
    ServerPages pages("http://127.0.0.1:" + std::to_string(silent.port()) + "/", blockingTransport({1000, 700}));
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(fetchNow(pages, "ads/ksqd.html"), "");
    // It was the fetch time-out that ended it, not an early error.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(650));
}

TEST(FetchPage, ARefusedConnectionGivesTheEmptyText) {
    ServerPages pages("http://127.0.0.1:" + std::to_string(unusedPort()) + "/", blockingTransport(kShort));
    EXPECT_EQ(fetchNow(pages, "ads/ksqd.html"), "");
    ServerPages noServer("", blockingTransport(kShort));
    EXPECT_EQ(fetchNow(noServer, "ads/ksqd.html"), "");
}

TEST(FetchPage, FollowsRedirects) {
    httplib::Server server;
    server.Get("/old", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/new"); });
    server.Get("/new", [](const httplib::Request&, httplib::Response& res) { res.set_content(kOnGbk, "text/html"); });
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread t([&] { server.listen_after_bind(); });
    test::waitUntilRunning(server);
    ServerPages pages("http://127.0.0.1:" + std::to_string(port) + "/", blockingTransport(kShort));
    EXPECT_EQ(switchNow(pages, "old"), Switch::On);
    server.stop();
    t.join();
}

TEST(FetchPage, TheFetchesOfARunShareOneConnection) {
    PageServer server;
    server.set("/a", "1");
    ServerPages pages(server.base(), blockingTransport(kShort));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(fetchNow(pages, "a"), "1");
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 5u);
    for (auto& r : requests) EXPECT_EQ(r.remotePort, requests.front().remotePort);
}

TEST(FetchPage, NamesTheProgramAndItsVersion) {
    PageServer server;
    server.set("/a", "1");
    ServerPages pages(server.base(), blockingTransport(kShort));
    fetchNow(pages, "a");
    fetchNow(pages, "missing");
    for (auto& r : server.requests()) EXPECT_EQ(r.userAgent, "Veloro/1.0.1303.21 (Linux)") << r.path;
}

TEST(FetchReply, TellsWhyAFetchFailed) {
    PageServer server;
    server.set("/a", kOnGbk);
    server.set("/gone", "x", 410);
    HttpClient http(kShort);
    HttpReply ok = http.fetch(server.base() + "a");
    EXPECT_TRUE(ok.ok);
    EXPECT_EQ(ok.body, kOnGbk);
    HttpReply gone = http.fetch(server.base() + "gone");
    EXPECT_FALSE(gone.ok);
    EXPECT_EQ(gone.status, 410);
    EXPECT_EQ(gone.body, "");
    EXPECT_EQ(gone.error, "HTTP status 410");
    HttpReply refused = http.fetch("http://127.0.0.1:" + std::to_string(unusedPort()) + "/a");
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.status, 0);
    EXPECT_FALSE(refused.error.empty());
}

// Every failed fetch is told once, with its address, why it failed and how long it took, and
// the fetch says whether the server answered at all; a fetch that worked is not told.
TEST(FailedFetchLog, TellsEachFailedFetchOnceThroughEitherTransport) {
    PageServer server;
    server.set("/a", kOnGbk);
    server.set("/gone", "x", 410);
    SilentListener silent;
    const std::string refused = "http://127.0.0.1:" + std::to_string(unusedPort()) + "/";
    const std::string quiet = "http://127.0.0.1:" + std::to_string(silent.port()) + "/";
    struct Case {
        std::string base, path;
        std::optional<std::string> reason;  // nothing: not told
        bool answered;
        long atLeastMs;
    };
    const Case cases[] = {
        {server.base(), "a", std::nullopt, true, 0},
        {server.base(), "gone", "HTTP status 410", true, 0},
        {refused, "ads/ksqd.html", "", false, 0},
        {quiet, "ads/ksqd.html", "", false, 650},
    };
    test::OwnerQueue owner;
    AsyncHttpClient async({1000, 700}, owner.poster());
    for (bool threaded : {false, true}) {
        for (const Case& c : cases) {
            std::vector<FailedFetch> told;
            auto log = [&told](const FailedFetch& f) { told.push_back(f); };
            ServerPages pages(c.base, threaded ? transportOver(async, log) : blockingTransport({1000, 700}, log));
            PageFetch fetch = pages.fetch(c.path);
            ASSERT_TRUE(owner.runUntil([&] { return fetch.ready(); })) << c.path;
            EXPECT_EQ(fetch.serverAnswered(), c.answered) << c.base << c.path;
            if (!c.reason) {
                EXPECT_TRUE(told.empty()) << c.path;
                continue;
            }
            ASSERT_EQ(told.size(), 1u) << c.base << c.path;
            EXPECT_EQ(told[0].address, c.base + c.path);
            if (c.reason->empty()) {
                EXPECT_FALSE(told[0].reason.empty()) << c.base;
            } else {
                EXPECT_EQ(told[0].reason, *c.reason);
            }
            EXPECT_GE(told[0].milliseconds, c.atLeastMs) << c.base;
        }
    }
}

TEST(FetchPage, WithoutAServerAddressTheServerIsNotReached) {
    ServerPages noServer("", blockingTransport(kShort));
    PageFetch fetch = noServer.fetch("ads/ksqd.html");
    ASSERT_TRUE(fetch.ready());
    EXPECT_FALSE(fetch.serverAnswered());
}

TEST(PageAddress, IsTheBaseFollowedDirectlyByThePath) {
    ServerPages pages("http://127.0.0.1:8731/", blockingTransport(kShort));
    EXPECT_EQ(pages.pageAddress("ads/tv.html"), "http://127.0.0.1:8731/ads/tv.html");
    EXPECT_EQ(pages.pageAddress(""), "http://127.0.0.1:8731/");
}

TEST(ServiceSettings, DeciphersTheAddressesWithTheKeyOfTheFile) {
    test::TempDir dir;
    std::string key = "密钥 key text";
    std::string ini = "[Service]\r\nServer=" + EncipherText("http://127.0.0.1:9/", key) +
                      "\r\nWebsite=" + EncipherText("http://site.example/", key) +
                      "\r\nKey=" + *utf8ToGbk(key) + "\r\nConnectTimeout=2\r\nFetchTimeout=0.5\r\n";
    ASSERT_TRUE(writeFileAtomically(dir.file("Service.ini"), ini));
    auto s = ServiceSettings::load(dir.file("Service.ini"));
    EXPECT_EQ(s.serverAddress, "http://127.0.0.1:9/");
    EXPECT_EQ(s.websiteAddress, "http://site.example/");
    EXPECT_EQ(s.timeouts.connectMs, 2000);
    EXPECT_EQ(s.timeouts.fetchMs, 500);
    EXPECT_EQ(ServiceSettings::keyText(dir.file("Service.ini")), key);
}

TEST(ServiceSettings, AMissingFileOrWrongKeyGivesNoAddressesAndDefaultTimeOuts) {
    test::TempDir dir;
    auto missing = ServiceSettings::load(dir.file("Service.ini"));
    EXPECT_EQ(missing.serverAddress, "");
    EXPECT_EQ(missing.timeouts.connectMs, 3000);
    EXPECT_EQ(missing.timeouts.fetchMs, 8000);
    EXPECT_FALSE(ServiceSettings::keyText(dir.file("Service.ini")));

    std::string ini = "[Service]\nServer=" + EncipherText("http://a/", "one key") + "\nKey=another key\nFetchTimeout=x\n";
    ASSERT_TRUE(writeFileAtomically(dir.file("Service.ini"), ini));
    auto wrong = ServiceSettings::load(dir.file("Service.ini"));
    EXPECT_EQ(wrong.serverAddress, "");
    EXPECT_EQ(wrong.timeouts.fetchMs, 8000);
}

}  // namespace
}  // namespace veloro
