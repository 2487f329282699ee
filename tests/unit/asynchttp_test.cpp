#include "platform/system/asynchttp.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <vector>

#include "tests/support/httpcontract.h"
#include "tests/support/ownerqueue.h"

namespace veloro::test {

// The libcurl client, its replies handed over through a queue the test drains.
struct CurlDriver {
    void start(HttpTimeouts timeouts) { client.emplace(timeouts, queue.poster()); }
    void get(std::string url, std::function<void(HttpReply)> done) { client->get(std::move(url), std::move(done)); }
    bool runUntil(const std::function<bool()>& until) { return queue.runUntil(until); }
    void stop() { client.reset(); }
    void runPosted() { queue.runPosted(); }

    OwnerQueue queue;  // first: outlives the client
    std::optional<AsyncHttpClient> client;
};
INSTANTIATE_TYPED_TEST_SUITE_P(Curl, HttpContract, CurlDriver);

namespace {

using namespace std::chrono_literals;

class AsyncHttp : public testing::Test {
protected:
    OwnerQueue queue;  // first: outlives the clients of the tests
    HoldingServer server;
};

TEST_F(AsyncHttp, TheSynchronousClientJudgesAsTheContractSays) {
    HttpClient sync({2000, 5000});
    for (const HttpCase& c : judgementCases(server, refusedAddress())) expectJudged(c, sync.fetch(c.url));
}

TEST_F(AsyncHttp, PostedRepliesWaitForTheOwner) {
    AsyncHttpClient client({2000, 5000}, queue.poster());
    Answer empty, page;
    client.get("", empty.done());
    client.get(server.url("/hello"), page.done());
    // Even once both replies are posted, they wait for the owner to run them.
    ASSERT_TRUE(queue.waitQueued(2));
    EXPECT_FALSE(empty.arrived());
    EXPECT_FALSE(page.arrived());
    queue.runPosted();
    EXPECT_EQ(empty.reply->error, "no address");
    EXPECT_EQ(page.reply->body, "hello");
}

TEST_F(AsyncHttp, DestructionDropsRepliesPostedButNotYetHandedOver) {
    Answer posted;
    std::optional<AsyncHttpClient> client;
    client.emplace(HttpTimeouts{2000, 30000}, queue.poster());
    client->get(server.url("/slow"), [](HttpReply) {});
    client->get(server.url("/hello"), posted.done());
    ASSERT_TRUE(server.waitRequests(2));
    ASSERT_TRUE(queue.waitQueued(1));  // the reply to /hello, not yet handed over
    auto start = std::chrono::steady_clock::now();
    client.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);  // the fetch time-out was 30 s
    queue.runPosted();
    EXPECT_FALSE(posted.arrived());
}

}  // namespace
}  // namespace veloro::test
