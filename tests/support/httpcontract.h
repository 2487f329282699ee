/*
 * Holds different HTTP clients to the same behaviour by running one set of tests through a driver.
 * The fixture gives each test its own loopback server and an unstarted driver; the test calls
 * start, passes get a callback made by an Answer, and pumps runUntil until that Answer is filled.
 * The server logs a request before answering it, so a test can wait for a held request or inspect
 * what was sent. Server threads share state under one mutex; an Answer has no lock, as its
 * callback belongs on the test's own thread.
 */
#pragma once
// What every HTTP client of the program must do, as typed tests: a test binary instantiates
// HttpContract with a driver of its client, which offers
//   void start(HttpTimeouts);                  makes the client
//   void get(std::string, std::function<void(HttpReply)>);
//   bool runUntil(std::function<bool()>);      runs the owner thread's work until it holds
//   void stop();                               destroys the client
//   void runPosted();                          runs what was handed to the owner thread so far

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <stdlib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "platform/system/httpreply.h"
#include "platform/system/version.h"
#include "tests/support/pageserver.h"

namespace veloro::test {

using namespace std::chrono_literals;

// A loopback server whose pages hold their answers: /slow until the test lets it go, /together
// until kTogether requests are in at once. It records each request's path (the whole address
// when it came through as a proxy's), port, User-Agent and cookies.
class HoldingServer {
public:
    static constexpr int kTogether = 3;
    struct Request {
        std::string path;
        int remotePort = 0;
        std::string userAgent;
        std::string cookie;
    };

    // Pages are registered before the listening thread starts, and the constructor returns only
    // once the server runs, so a test can fetch at once.
    HoldingServer() {
        page("/hello", [](auto&, auto& res) { res.set_content("hello", "text/plain"); });
        // One byte over the limit must fail, while /cap below sends exactly the limit and must
        // pass.
        page("/big", [](auto&, auto& res) { res.set_content(std::string(kMaxHttpBody + 1, 'x'), "text/plain"); });
        page("/cap", [](auto&, auto& res) { res.set_content(std::string(kMaxHttpBody, 'y'), "text/plain"); });
        page("/moved", [](auto&, auto& res) { res.set_redirect("/hello", 302); });
        page("/loop", [](auto&, auto& res) { res.set_redirect("/loop", 302); });
        page("/to-file", [](auto&, auto& res) { res.set_redirect("file:///etc/passwd", 302); });
        page("/cookie", [](auto&, auto& res) {
            res.set_header("Set-Cookie", "session=1; Path=/");
            res.set_content("cookie", "text/plain");
        });
        // The pattern is a regular expression. A request sent to a proxy has the whole address as
        // its path, so the leading .* is needed to match it.
        page(".*/proxied", [](auto&, auto& res) { res.set_content("through the proxy", "text/plain"); });
        page("/slow", [this](auto&, auto& res) {
            std::unique_lock lock(mutex_);
            // Waiting gives up the mutex, so other requests are still logged meanwhile. Once
            // released_ is set it stays set, and later /slow requests are answered at once.
            changed_.wait_for(lock, 20s, [this] { return released_; });
            res.set_content("slow", "text/plain");
        });
        page("/together", [this](auto&, auto& res) {
            std::unique_lock lock(mutex_);
            ++together_;
            changed_.notify_all();
            // The count never goes down. Clients that fetch one by one see it reach 1, then 2,
            // each waiting 5 s for a 503; only the third request gets 200.
            bool all = changed_.wait_for(lock, 5s, [this] { return together_ >= kTogether; });
            res.status = all ? 200 : 503;
            res.set_content("together", "text/plain");
        });
        // Small answers go out at once instead of being held back by Nagle's algorithm.
        server_.set_tcp_nodelay(true);
        // Binding apart from listening makes the chosen free port known before the thread starts,
        // so url() needs no lock.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        waitUntilRunning(server_);
    }
    ~HoldingServer() {
        // Must come before the stop: a handler still held in /slow would otherwise keep the
        // server's thread from ending for up to 20 s.
        release();
        server_.stop();
        thread_.join();
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    int port() const { return port_; }
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    // Gives false after 10 s. A request counts from its arrival, so this returns while /slow is
    // still holding its answer.
    bool waitRequests(size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 10s, [&] { return requests_.size() >= count; });
    }
    // Returns a copy, since handler threads may append to the list as soon as the lock is gone.
    std::vector<Request> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    void page(const std::string& pattern, std::function<void(const httplib::Request&, httplib::Response&)> answer) {
        server_.Get(pattern, [this, answer](const httplib::Request& req, httplib::Response& res) {
            {
                // The lock ends with this block, before the answer runs: /slow and /together lock
                // the same non-recursive mutex and would deadlock.
                std::lock_guard lock(mutex_);
                requests_.push_back({req.path, req.remote_port, req.get_header_value("User-Agent"), req.get_header_value("Cookie")});
                changed_.notify_all();
            }
            answer(req, res);
        });
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    // Guards released_, together_ and requests_; mutable so that the const requests() can lock it.
    mutable std::mutex mutex_;
    // Serves three different conditions, so changes wake all waiters and each waiter checks its
    // own predicate.
    std::condition_variable changed_;
    bool released_ = false;
    int together_ = 0;
    std::vector<Request> requests_;
};

// A reply as the owner thread got it.
struct Answer {
    std::optional<HttpReply> reply;
    // Counted rather than flagged, so that a callback run twice is noticed.
    int calls = 0;
    std::thread::id thread;
    // The callback keeps a pointer to this Answer, which must neither move nor be destroyed while
    // the callback can still run.
    std::function<void(HttpReply)> done() {
        return [this](HttpReply r) {
            reply = std::move(r);
            ++calls;
            thread = std::this_thread::get_id();
        };
    }
    bool arrived() const { return calls > 0; }
};

struct HttpCase {
    std::string url;
    bool ok;
    long status;
    std::string body;
    std::string error;  // empty: any text but an empty one when the fetch failed
};

// How every client judges what it got. `refused` is an address where nothing listens.
inline std::vector<HttpCase> judgementCases(const HoldingServer& server, const std::string& refused) {
    // A failure keeps the last status received: 302 for a redirect not followed further, 200 for a
    // body that grew too long. It is 0 where no server answered. The body is empty in each failed
    // case.
    return {
        {server.url("/hello"), true, 200, "hello", ""},
        {server.url("/cap"), true, 200, std::string(kMaxHttpBody, 'y'), ""},
        {server.url("/moved"), true, 200, "hello", ""},
        {server.url("/missing"), false, 404, "", "HTTP status 404"},
        {server.url("/big"), false, 200, "", "body over 1048576 bytes"},
        {server.url("/loop"), false, 302, "", ""},
        {server.url("/to-file"), false, 302, "", ""},
        {"", false, 0, "", "no address"},
        {"file:///etc/passwd", false, 0, "", ""},
        {refused, false, 0, "", ""},
    };
}

// An empty expected error is a wildcard only for a failed fetch; a successful one must report
// exactly an empty error.
inline void expectJudged(const HttpCase& c, const HttpReply& got) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(got.ok, c.ok);
    EXPECT_EQ(got.status, c.status);
    EXPECT_EQ(got.body, c.body);
    if (c.error.empty() && !c.ok) {
        EXPECT_FALSE(got.error.empty());
    } else {
        EXPECT_EQ(got.error, c.error);
    }
}

// The address is built before the local server is destroyed on return, which leaves its port
// closed.
inline std::string refusedAddress() {
    HoldingServer gone;
    return gone.url("/hello");
}

// The driver is not started here, so that a test can choose its time limits and set the
// environment first.
template <class Driver>
class HttpContract : public testing::Test {
protected:
    bool runUntilAll(std::vector<Answer>& answers) {
        return driver.runUntil([&] { return std::all_of(answers.begin(), answers.end(), [](auto& a) { return a.arrived(); }); });
    }
    HoldingServer server;
    Driver driver;  // gone first, so that the server has no kept-alive connection to wait for
};
TYPED_TEST_SUITE_P(HttpContract);

TYPED_TEST_P(HttpContract, JudgesReplies) {
    const std::vector<HttpCase> cases = judgementCases(this->server, refusedAddress());
    this->driver.start({2000, 5000});
    // Sized once before done() is called, because growing the vector would move the answers that
    // the callbacks point to.
    std::vector<Answer> answers(cases.size());
    for (size_t i = 0; i < cases.size(); ++i) this->driver.get(cases[i].url, answers[i].done());
    ASSERT_TRUE(this->runUntilAll(answers));
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(answers[i].calls, 1);
        // The callback must have run on the thread that called get, not on a worker of the client.
        EXPECT_EQ(answers[i].thread, std::this_thread::get_id());
        expectJudged(cases[i], *answers[i].reply);
    }
}

TYPED_TEST_P(HttpContract, NamesTheProgramAndKeepsNoCookies) {
    this->driver.start({2000, 5000});
    // The order matters: /cookie sets a cookie for the whole site, which a client that stores
    // cookies would send back with /hello.
    for (const char* path : {"/cookie", "/hello"}) {
        Answer answer;
        this->driver.get(this->server.url(path), answer.done());
        ASSERT_TRUE(this->driver.runUntil([&] { return answer.arrived(); }));
        EXPECT_TRUE(answer.reply->ok) << answer.reply->error;
    }
    auto requests = this->server.requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& r : requests) {
        EXPECT_EQ(r.userAgent, kUserAgent);
        EXPECT_EQ(r.cookie, "");
    }
}

TYPED_TEST_P(HttpContract, NothingRunsInsideGet) {
    this->driver.start({2000, 5000});
    Answer empty, page;
    this->driver.get("", empty.done());
    this->driver.get(this->server.url("/hello"), page.done());
    // Nothing has pumped the owner thread yet, so even the empty address, which needs no network,
    // must not have been reported from inside get.
    EXPECT_FALSE(empty.arrived());
    EXPECT_FALSE(page.arrived());
    ASSERT_TRUE(this->driver.runUntil([&] { return empty.arrived() && page.arrived(); }));
    EXPECT_EQ(empty.reply->error, "no address");
    EXPECT_EQ(page.reply->body, "hello");
}

TYPED_TEST_P(HttpContract, ASlowServerFailsByTheTimeOutWithoutHoldingUpTheOthers) {
    this->driver.start({1000, 2000});
    Answer slow, fast;
    this->driver.get(this->server.url("/slow"), slow.done());
    // Makes sure the slow fetch is already held at the server, so that the next one really has to
    // overtake it.
    ASSERT_TRUE(this->server.waitRequests(1));
    this->driver.get(this->server.url("/hello"), fast.done());
    ASSERT_TRUE(this->driver.runUntil([&] { return fast.arrived(); }));
    EXPECT_FALSE(slow.arrived());
    EXPECT_EQ(fast.reply->body, "hello");

    // The server holds it for 20 s; the connection itself was quick, so it is the fetch's limit.
    ASSERT_TRUE(this->driver.runUntil([&] { return slow.arrived(); }));
    EXPECT_FALSE(slow.reply->ok);
    EXPECT_EQ(slow.reply->status, 0);
    // The second limit, 2000, is the one that ran out; the text is matched only up to its first
    // digit, leaving the rest of the number and its unit to the client.
    EXPECT_THAT(slow.reply->error, testing::HasSubstr("timed out after 2"));
    // Leaving off the first letter matches both "Connection" and "connection".
    EXPECT_THAT(slow.reply->error, testing::Not(testing::HasSubstr("onnection")));
}

TYPED_TEST_P(HttpContract, FetchesRunSideBySide) {
    // The fetch limit of 10 s exceeds the server's 5 s wait, so a fetch left alone ends with the
    // server's 503 rather than a time-out.
    this->driver.start({2000, 10000});
    std::vector<Answer> answers(HoldingServer::kTogether);
    for (auto& a : answers) this->driver.get(this->server.url("/together"), a.done());
    ASSERT_TRUE(this->runUntilAll(answers));
    for (auto& a : answers) {
        EXPECT_TRUE(a.reply->ok) << a.reply->error;  // 503: it was alone at the server
        EXPECT_EQ(a.reply->body, "together");
    }
}

TYPED_TEST_P(HttpContract, SequentialFetchesShareOneConnection) {
    this->driver.start({2000, 5000});
    for (int i = 0; i < 4; ++i) {
        Answer answer;
        this->driver.get(this->server.url("/hello"), answer.done());
        ASSERT_TRUE(this->driver.runUntil([&] { return answer.arrived(); }));
        ASSERT_TRUE(answer.reply->ok) << answer.reply->error;
    }
    // A connection keeps its client port, so four requests from a single port prove that it was
    // reused.
    std::set<int> ports;
    for (auto& r : this->server.requests()) ports.insert(r.remotePort);
    EXPECT_EQ(this->server.requests().size(), 4u);
    EXPECT_EQ(ports.size(), 1u);
}

// The environment's proxy carries a fetch to a host that no name server knows.
TYPED_TEST_P(HttpContract, GoesThroughTheEnvironmentsProxy) {
    const std::string proxy = "http://127.0.0.1:" + std::to_string(this->server.port());
    const std::string target = "http://veloro-test.invalid/proxied";
    // Set before start, for a client that reads the environment when it is made.
    setenv("http_proxy", proxy.c_str(), 1);
    this->driver.start({2000, 5000});
    Answer answer;
    this->driver.get(target, answer.done());
    const bool arrived = this->driver.runUntil([&] { return answer.arrived(); });
    // The client is stopped and the variable removed before the first ASSERT, which would leave
    // the test early and let the proxy reach later tests.
    this->driver.stop();
    unsetenv("http_proxy");
    ASSERT_TRUE(arrived);
    EXPECT_TRUE(answer.reply->ok) << answer.reply->error;
    EXPECT_EQ(answer.reply->body, "through the proxy");
    auto requests = this->server.requests();
    ASSERT_EQ(requests.size(), 1u);
    // The whole address as path shows that the request was sent in the form meant for a proxy.
    EXPECT_EQ(requests[0].path, target);
}

TYPED_TEST_P(HttpContract, DestructionStopsRunningFetchesAndDropsTheirReplies) {
    // With a limit of 30 s the fetch is still running when stop is called.
    this->driver.start({2000, 30000});
    Answer slow;
    // A callback may hold what only the owner thread may destroy.
    struct Witness {
        explicit Witness(std::thread::id* w) : where(w) {}
        std::thread::id* where;
        ~Witness() { *where = std::this_thread::get_id(); }
    };
    std::thread::id slowDestroyedOn;
    auto witness = std::make_shared<Witness>(&slowDestroyedOn);
    // The witness is moved in, so the callback holds the only reference and the witness dies with
    // it.
    this->driver.get(this->server.url("/slow"), [witness = std::move(witness), done = slow.done()](HttpReply r) { done(std::move(r)); });
    ASSERT_TRUE(this->server.waitRequests(1));
    // A default id belongs to no thread: the callback is still alive.
    EXPECT_EQ(slowDestroyedOn, std::thread::id());
    this->driver.stop();
    // The callback must be destroyed by the time stop returns, and on this thread.
    EXPECT_EQ(slowDestroyedOn, std::this_thread::get_id());
    // Runs what may still be queued, so that a late reply would show up in the check below.
    this->driver.runPosted();
    EXPECT_FALSE(slow.arrived());
}

// GoogleTest needs each TYPED_TEST_P of the suite listed here; a new test must be added to the
// list.
REGISTER_TYPED_TEST_SUITE_P(HttpContract, JudgesReplies, NamesTheProgramAndKeepsNoCookies, NothingRunsInsideGet,
                            ASlowServerFailsByTheTimeOutWithoutHoldingUpTheOthers, FetchesRunSideBySide,
                            SequentialFetchesShareOneConnection, GoesThroughTheEnvironmentsProxy,
                            DestructionStopsRunningFetchesAndDropsTheirReplies);

}  // namespace veloro::test
