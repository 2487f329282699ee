#include "platform/system/asynchttp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "platform/system/version.h"
#include "tests/support/ownerqueue.h"
#include "tests/support/pageserver.h"

namespace veloro {
namespace {

using namespace std::chrono_literals;
using test::OwnerQueue;
using testing::HasSubstr;

constexpr int kTogether = 3;

// A loopback server whose pages hold their answers: /slow until the test lets it go, /together
// until kTogether requests are in at once. It records the client's port and User-Agent.
class HoldingServer {
public:
    HoldingServer() {
        server_.Get("/hello", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.set_content("hello", "text/plain");
        });
        server_.Get("/big", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.set_content(std::string(HttpClient::kMaxBody + 1, 'x'), "text/plain");
        });
        server_.Get("/cap", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.set_content(std::string(HttpClient::kMaxBody, 'y'), "text/plain");
        });
        server_.Get("/slow", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            std::unique_lock lock(mutex_);
            changed_.wait_for(lock, 20s, [this] { return released_; });
            res.set_content("slow", "text/plain");
        });
        server_.Get("/together", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            std::unique_lock lock(mutex_);
            ++together_;
            changed_.notify_all();
            bool all = changed_.wait_for(lock, 5s, [this] { return together_ >= kTogether; });
            res.status = all ? 200 : 503;
            res.set_content("together", "text/plain");
        });
        server_.set_tcp_nodelay(true);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        test::waitUntilRunning(server_);
    }
    ~HoldingServer() {
        release();
        server_.stop();
        thread_.join();
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    bool waitRequests(size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 10s, [&] { return requests_.size() >= count; });
    }
    std::vector<test::RecordedRequest> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    void record(const httplib::Request& req) {
        std::lock_guard lock(mutex_);
        requests_.push_back({req.path, req.remote_port, req.get_header_value("User-Agent")});
        changed_.notify_all();
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool released_ = false;
    int together_ = 0;
    std::vector<test::RecordedRequest> requests_;
};

// A reply as the owner thread got it.
struct Answer {
    std::optional<HttpReply> reply;
    int calls = 0;
    std::thread::id thread;
    std::function<void(HttpReply)> done() {
        return [this](HttpReply r) {
            reply = std::move(r);
            ++calls;
            thread = std::this_thread::get_id();
        };
    }
    bool arrived() const { return calls > 0; }
};

class AsyncHttp : public testing::Test {
protected:
    OwnerQueue queue;  // first: outlives the clients of the tests
    HoldingServer server;
};

TEST_F(AsyncHttp, JudgesRepliesAsTheSynchronousClientDoes) {
    std::string refused;
    {
        HoldingServer gone;
        refused = gone.url("/hello");
    }
    struct Case {
        std::string url;
        bool ok;
        long status;
        std::string body;
        std::string error;  // empty: any text but an empty one
    };
    const std::vector<Case> cases = {
        {server.url("/hello"), true, 200, "hello", ""},
        {server.url("/cap"), true, 200, std::string(HttpClient::kMaxBody, 'y'), ""},
        {server.url("/missing"), false, 404, "", "HTTP status 404"},
        {server.url("/big"), false, 200, "", "body over 1048576 bytes"},
        {"", false, 0, "", "no address"},
        {refused, false, 0, "", ""},
    };
    const HttpTimeouts timeouts{2000, 5000};
    AsyncHttpClient client(timeouts, queue.poster());
    std::vector<Answer> answers(cases.size());
    for (size_t i = 0; i < cases.size(); ++i) client.get(cases[i].url, answers[i].done());
    ASSERT_TRUE(queue.runUntil([&] {
        return std::all_of(answers.begin(), answers.end(), [](auto& a) { return a.arrived(); });
    }));

    HttpClient sync(timeouts);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].url);
        const Case& c = cases[i];
        const HttpReply& got = *answers[i].reply;
        EXPECT_EQ(answers[i].calls, 1);
        EXPECT_EQ(answers[i].thread, std::this_thread::get_id());
        EXPECT_EQ(got.ok, c.ok);
        EXPECT_EQ(got.status, c.status);
        EXPECT_EQ(got.body, c.body);
        if (c.error.empty() && !c.ok) {
            EXPECT_FALSE(got.error.empty());
        } else {
            EXPECT_EQ(got.error, c.error);
        }
        HttpReply same = sync.fetch(c.url);
        EXPECT_EQ(same.ok, got.ok);
        EXPECT_EQ(same.status, got.status);
        EXPECT_EQ(same.body, got.body);
        if (!c.error.empty()) {
            EXPECT_EQ(same.error, got.error);
        }
    }
}

TEST_F(AsyncHttp, NamesTheProgramAsTheSynchronousClientDoes) {
    AsyncHttpClient client({2000, 5000}, queue.poster());
    Answer answer;
    client.get(server.url("/hello"), answer.done());
    ASSERT_TRUE(queue.runUntil([&] { return answer.arrived(); }));
    HttpClient({2000, 5000}).fetch(server.url("/hello"));
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].userAgent, kUserAgent);
    EXPECT_EQ(requests[1].userAgent, kUserAgent);
}

TEST_F(AsyncHttp, NothingRunsInsideGet) {
    AsyncHttpClient client({2000, 5000}, queue.poster());
    Answer empty, page;
    client.get("", empty.done());
    EXPECT_FALSE(empty.arrived());
    client.get(server.url("/hello"), page.done());
    EXPECT_FALSE(page.arrived());
    // Even once both replies are posted, they wait for the owner to run them.
    ASSERT_TRUE(queue.waitQueued(2));
    EXPECT_FALSE(empty.arrived());
    EXPECT_FALSE(page.arrived());
    queue.runPosted();
    EXPECT_EQ(empty.reply->error, "no address");
    EXPECT_EQ(page.reply->body, "hello");
}

TEST_F(AsyncHttp, ASlowServerFailsByTheTimeOutWithoutHoldingUpTheOthers) {
    AsyncHttpClient client({2000, 2000}, queue.poster());
    Answer slow, fast;
    auto start = std::chrono::steady_clock::now();
    client.get(server.url("/slow"), slow.done());
    ASSERT_TRUE(server.waitRequests(1));
    client.get(server.url("/hello"), fast.done());
    ASSERT_TRUE(queue.runUntil([&] { return fast.arrived(); }));
    EXPECT_FALSE(slow.arrived());
    EXPECT_EQ(fast.reply->body, "hello");

    ASSERT_TRUE(queue.runUntil([&] { return slow.arrived(); }));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 8s);  // the server held it for 20 s
    EXPECT_FALSE(slow.reply->ok);
    EXPECT_THAT(slow.reply->error, HasSubstr("timed out"));
}

TEST_F(AsyncHttp, FetchesRunSideBySide) {
    AsyncHttpClient client({2000, 10000}, queue.poster());
    std::vector<Answer> answers(kTogether);
    for (auto& a : answers) client.get(server.url("/together"), a.done());
    ASSERT_TRUE(queue.runUntil([&] {
        return std::all_of(answers.begin(), answers.end(), [](auto& a) { return a.arrived(); });
    }));
    for (auto& a : answers) {
        EXPECT_TRUE(a.reply->ok) << a.reply->error;  // 503: it was alone at the server
        EXPECT_EQ(a.reply->body, "together");
    }
}

TEST_F(AsyncHttp, SequentialFetchesShareOneConnection) {
    AsyncHttpClient client({2000, 5000}, queue.poster());
    for (int i = 0; i < 4; ++i) {
        Answer answer;
        client.get(server.url("/hello"), answer.done());
        ASSERT_TRUE(queue.runUntil([&] { return answer.arrived(); }));
        ASSERT_TRUE(answer.reply->ok) << answer.reply->error;
    }
    std::set<int> ports;
    for (auto& r : server.requests()) ports.insert(r.remotePort);
    EXPECT_EQ(server.requests().size(), 4u);
    EXPECT_EQ(ports.size(), 1u);
}

TEST_F(AsyncHttp, DestructionStopsRunningFetchesAndDropsTheirReplies) {
    Answer slow, posted;
    std::optional<AsyncHttpClient> client;
    client.emplace(HttpTimeouts{2000, 30000}, queue.poster());
    // A callback may hold what only the owner thread may destroy.
    struct Witness {
        explicit Witness(std::thread::id* w) : where(w) {}
        std::thread::id* where;
        ~Witness() { *where = std::this_thread::get_id(); }
    };
    std::thread::id slowDestroyedOn;
    auto witness = std::make_shared<Witness>(&slowDestroyedOn);
    client->get(server.url("/slow"), [witness = std::move(witness), done = slow.done()](
                                         HttpReply r) { done(std::move(r)); });
    client->get(server.url("/hello"), posted.done());
    ASSERT_TRUE(server.waitRequests(2));
    ASSERT_TRUE(queue.waitQueued(1));  // the reply to /hello, not yet handed over
    EXPECT_EQ(slowDestroyedOn, std::thread::id());
    auto start = std::chrono::steady_clock::now();
    client.reset();
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, 5s);  // the fetch time-out was 30 s
    EXPECT_EQ(slowDestroyedOn, std::this_thread::get_id());
    queue.runPosted();
    EXPECT_FALSE(slow.arrived());
    EXPECT_FALSE(posted.arrived());
}

}  // namespace
}  // namespace veloro
