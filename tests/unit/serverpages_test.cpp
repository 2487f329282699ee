/*
 * Fetches pages from servers on loopback and checks what a caller gets for good answers, error
 * statuses, refused connections and silence. ServerPages puts a path behind its base address and
 * hands the result to a transport. The blocking transport has the answer by the time fetch
 * returns; AsyncHttpClient delivers it through the poster of an OwnerQueue, which the test must
 * run until the answer is in. A failed fetch reads as the empty text, and the layers below tell
 * the status and the reason. The last tests read the addresses and time-outs from Service.ini.
 */
#include "core/serverpages.h"
#include "core/curltransports.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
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

// In milliseconds, the connection's limit and then the fetch's. Answers on loopback come well
// within it, and a test whose server goes silent still ends.
const HttpTimeouts kShort{1000, 1000};

// The pages here wait for each answer: the fetch has its text when it is made.
std::string fetchNow(ServerPages& pages, std::string_view path) { return pages.fetch(path).await_resume(); }
// A failed fetch gives the empty text, which is no switch word, so failure and an unreadable page
// both come out as Neither.
Switch switchNow(ServerPages& pages, std::string_view path) { return readSwitch(fetchNow(pages, path)); }

// A socket that listens on loopback: the kernel completes connections, nobody answers.
class SilentListener {
public:
    SilentListener() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed address leaves the port at 0, which makes bind choose a free one; tests
        // running side by side then do not compete for a fixed port.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        // There is no accept anywhere: the connection succeeds from the backlog, so what runs out
        // for a client is the time for the answer and not the time to connect.
        listen(fd_, 8);
        socklen_t len = sizeof addr;
        // Reads back the port bind chose. It comes in network byte order, hence the ntohs.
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
    // The exact list shows that each page was asked for once, in the order of the calls, with the
    // base's slash and the path joined into a single one.
    EXPECT_EQ(server.paths(), (std::vector<std::string>{"/ads/ksqd.html", "/ads/btkg.html", "/ads/nameyy.html",
                                                        "/ads/namejt.html", "/ads/btsj.html"}));
}

TEST(FetchPage, BodiesThatAreNotExactlyTheWordAreNeitherOnNorOff) {
    PageServer server;
    // The length 5 takes in the zero byte and "junk"; without it the literal would end at once and
    // nothing would follow the word.
    server.set("/a", kOnGbk + std::string("\0junk", 5));
    server.set("/b", kOnGbk + "\n");
    server.set("/c", "\xE5\xBC\x80");
    // The body is a valid "on", so the empty text this path gives can come only from the status.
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
    // One byte over the cap loses the whole body instead of cutting it, since a cut text could
    // pass for a real one; a body of exactly kMaxBody arrives in full. The longer time-outs leave
    // room for the large transfers.
    ServerPages pages(server.base(), blockingTransport({2000, 5000}));
    EXPECT_EQ(fetchNow(pages, "big"), "");
    EXPECT_EQ(fetchNow(pages, "cap").size(), HttpClient::kMaxBody);
}

TEST(FetchPage, AServerThatNeverAnswersEndsByTheTimeOut) {
    SilentListener silent;
    // The listener lets the connection succeed, so the 1000 ms for connecting play no part and the
    // 700 ms for the fetch end it.
    ServerPages pages("http://127.0.0.1:" + std::to_string(silent.port()) + "/", blockingTransport({1000, 700}));
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(fetchNow(pages, "ads/ksqd.html"), "");
    // It was the fetch time-out that ended it, not an early error.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(650));
}

TEST(FetchPage, ARefusedConnectionGivesTheEmptyText) {
    ServerPages pages("http://127.0.0.1:" + std::to_string(unusedPort()) + "/", blockingTransport(kShort));
    EXPECT_EQ(fetchNow(pages, "ads/ksqd.html"), "");
    // With an empty base the path alone is the address; it has no scheme or host, and the fetch
    // fails like any other.
    ServerPages noServer("", blockingTransport(kShort));
    EXPECT_EQ(fetchNow(noServer, "ads/ksqd.html"), "");
}

TEST(FetchPage, FollowsRedirects) {
    httplib::Server server;
    server.Get("/old", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/new"); });
    server.Get("/new", [](const httplib::Request&, httplib::Response& res) { res.set_content(kOnGbk, "text/html"); });
    // Binding before the thread starts gives the port at once and lets the thread do nothing but
    // serve.
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread t([&] { server.listen_after_bind(); });
    test::waitUntilRunning(server);
    ServerPages pages("http://127.0.0.1:" + std::to_string(port) + "/", blockingTransport(kShort));
    EXPECT_EQ(switchNow(pages, "old"), Switch::On);
    // stop() makes listen_after_bind return, and only then can the join end. A std::thread
    // destroyed while still joinable would terminate the process.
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
    // The client's port identifies its connection: a fetch that opened a new one would come from
    // another port.
    for (auto& r : requests) EXPECT_EQ(r.remotePort, requests.front().remotePort);
}

TEST(FetchPage, NamesTheProgramAndItsVersion) {
    PageServer server;
    server.set("/a", "1");
    ServerPages pages(server.base(), blockingTransport(kShort));
    fetchNow(pages, "a");
    fetchNow(pages, "missing");
    // Covers the page that is missing as well, since the name goes out with the request, before
    // any status is known.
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
    // The server did send "x", but the body of an error status is dropped so that a caller cannot
    // take it for a page.
    EXPECT_EQ(gone.body, "");
    EXPECT_EQ(gone.error, "HTTP status 410");
    HttpReply refused = http.fetch("http://127.0.0.1:" + std::to_string(unusedPort()) + "/a");
    EXPECT_FALSE(refused.ok);
    // Status 0 means no HTTP answer came at all. The wording of the reason depends on the network
    // library, so the test asks only that there is one.
    EXPECT_EQ(refused.status, 0);
    EXPECT_FALSE(refused.error.empty());
}

// A fetch says whether the server answered at all: an error status is an answer, a refused
// connection or one that never answers is not.
TEST(FetchPage, TellsWhetherTheServerAnsweredThroughEitherTransport) {
    PageServer server;
    server.set("/a", kOnGbk);
    server.set("/gone", "x", 410);
    SilentListener silent;
    struct Case {
        std::string base;
        const char* path;
        bool answered;
    };
    const Case cases[] = {
        {server.base(), "a", true},
        {server.base(), "gone", true},
        {"http://127.0.0.1:" + std::to_string(unusedPort()) + "/", "ads/ksqd.html", false},
        {"http://127.0.0.1:" + std::to_string(silent.port()) + "/", "ads/ksqd.html", false},
        {"", "ads/ksqd.html", false},  // no server address
    };
    // Declared before the client, so it is destroyed after it: the client's poster has its queue
    // for as long as the client exists.
    test::OwnerQueue owner;
    AsyncHttpClient async({1000, 700}, owner.poster());
    for (bool threaded : {false, true}) {
        for (const Case& c : cases) {
            ServerPages pages(c.base, threaded ? transportOver(async) : blockingTransport({1000, 700}));
            PageFetch fetch = pages.fetch(c.path);
            // With the blocking transport the condition is true from the start; with the threaded
            // one the answer arrives through the queue, so fetch.ready() may turn true only while
            // it runs.
            ASSERT_TRUE(owner.runUntil([&] { return fetch.ready(); })) << c.base << c.path;
            EXPECT_EQ(fetch.serverAnswered(), c.answered) << c.base << c.path << (threaded ? " threaded" : "");
        }
    }
}

// The program's transport tells each failed fetch, once, with its address and why; a fetch that
// succeeds is not told.
TEST(FailedFetches, AreToldWithTheirAddressAndReason) {
    PageServer server;
    server.set("/ads/ksqd.html", kOnGbk);
    server.set("/ads/gone.html", "x", 410);
    const std::string closed = "http://127.0.0.1:" + std::to_string(unusedPort()) + "/ads/ksqd.html";
    test::OwnerQueue owner;
    AsyncHttpClient http(kShort, owner.poster());
    std::vector<FailedFetch> told;
    PageTransport transport = transportOver(http, [&](const FailedFetch& f) { told.push_back(f); });
    int answered = 0;
    const auto start = std::chrono::steady_clock::now();
    // All three are asked for without waiting between them, so the two failures may be told in
    // either order. That is why they are told apart by address below.
    for (const std::string& url : {server.base() + "ads/ksqd.html", server.base() + "ads/gone.html", closed})
        transport(url, [&](PageAnswer) { ++answered; });
    ASSERT_TRUE(owner.runUntil([&] { return answered == 3; }));
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    // Three answers but two failures told: the page that succeeded adds none.
    ASSERT_EQ(told.size(), 2u);
    const FailedFetch& refused = told[0].url == closed ? told[0] : told[1];
    const FailedFetch& gone = told[0].url == closed ? told[1] : told[0];
    EXPECT_EQ(gone.url, server.base() + "ads/gone.html");
    EXPECT_EQ(gone.reason, "HTTP status 410");
    EXPECT_EQ(refused.url, closed);
    EXPECT_FALSE(refused.reason.empty());
    for (const FailedFetch& f : told) {
        EXPECT_GE(f.milliseconds, 0) << f.url;
        // The test's own clock started before the requests, so a longer time would mean the wrong
        // unit or the wrong starting point.
        EXPECT_LE(f.milliseconds, elapsed.count()) << f.url << ": more than the whole test took";
    }
}

TEST(PageAddress, IsTheBaseFollowedDirectlyByThePath) {
    ServerPages pages("http://127.0.0.1:8731/", blockingTransport(kShort));
    // No slash is added between the two, so the base has to end with one and the path has to begin
    // without.
    EXPECT_EQ(pages.pageAddress("ads/tv.html"), "http://127.0.0.1:8731/ads/tv.html");
    EXPECT_EQ(pages.pageAddress(""), "http://127.0.0.1:8731/");
}

TEST(ServiceSettings, DeciphersTheAddressesWithTheKeyOfTheFile) {
    test::TempDir dir;
    std::string key = "密钥 key text";
    // The addresses are enciphered with the key in UTF-8, while the file holds the key in GBK.
    // Loading must convert it back first, or neither address would open.
    std::string ini = "[Service]\r\nServer=" + EncipherText("http://127.0.0.1:9/", key) +
                      "\r\nWebsite=" + EncipherText("http://site.example/", key) +
                      "\r\nKey=" + *utf8ToGbk(key) + "\r\nConnectTimeout=2\r\nFetchTimeout=0.5\r\n";
    ASSERT_TRUE(writeFileAtomically(dir.file("Service.ini"), ini));
    auto s = ServiceSettings::load(dir.file("Service.ini"));
    EXPECT_EQ(s.serverAddress, "http://127.0.0.1:9/");
    EXPECT_EQ(s.websiteAddress, "http://site.example/");
    // The file gives seconds and fractions are allowed: 2 becomes 2000 ms and 0.5 becomes 500.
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

    // The address is enciphered with one key and the file names another, so it deciphers to
    // nothing. "x" is no number, so the default of 8000 ms stays.
    std::string ini = "[Service]\nServer=" + EncipherText("http://a/", "one key") + "\nKey=another key\nFetchTimeout=x\n";
    ASSERT_TRUE(writeFileAtomically(dir.file("Service.ini"), ini));
    auto wrong = ServiceSettings::load(dir.file("Service.ini"));
    EXPECT_EQ(wrong.serverAddress, "");
    EXPECT_EQ(wrong.timeouts.fetchMs, 8000);
}

}  // namespace
}  // namespace veloro
