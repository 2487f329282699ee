// The demo service serving a package repository folder under repo/: byte for byte, and never
// a piece of a changed file to a client resuming a download. As a slow server: every answer
// held, and the request's arrival in its log.
#include <arpa/inet.h>
#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/freeport.h"
#include "tests/support/tempdir.h"

extern char** environ;

namespace {

int freePort() { return veloro::test::freeLoopbackPort(); }

double monotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

class DemoServer {
public:
    // options follow --port and --root; the request log goes to log (nowhere when empty).
    DemoServer(const std::string& site, std::vector<std::string> options, const std::string& log = "/dev/null")
        : port_(freePort()) {
        const std::string port = std::to_string(port_);
        std::vector<const char*> argv = {VELORO_DEMO_SERVER, "--port", port.c_str(), "--root", site.c_str()};
        for (const std::string& option : options) argv.push_back(option.c_str());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t output;
        posix_spawn_file_actions_init(&output);
        posix_spawn_file_actions_addopen(&output, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn(&pid_, VELORO_DEMO_SERVER, &output, nullptr, const_cast<char**>(argv.data()), environ);
        posix_spawn_file_actions_destroy(&output);
        httplib::Client probe("127.0.0.1", port_);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!probe.Get("/") && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ~DemoServer() {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    httplib::Client client() const { return httplib::Client("127.0.0.1", port_); }
    int port() const { return port_; }
    // The most resident memory the server has had, in kB (0 when it cannot be read).
    long peakResidentKb() const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
        return 0;
    }

private:
    int port_;
    pid_t pid_ = 0;
};

TEST(DemoServerRepository, ServesTheFolderUnderRepoByteForByte) {
    veloro::test::TempDir site, repository;
    std::filesystem::create_directories(repository.file("dists/stable"));
    // A signed file that happens to hold the placeholder the site's pages have replaced.
    const std::string release = "Origin: {{BASE}}\r\nSuite: stable\n\x01\xff";
    std::ofstream(repository.file("dists/stable/InRelease"), std::ios::binary) << release;
    std::ofstream(repository.file("index.html")) << "{{BASE}}";
    std::ofstream(site.file("index.html")) << "site {{BASE}}";
    DemoServer server(site.path(), {"--repository", repository.path()});
    httplib::Client client = server.client();

    auto got = client.Get("/repo/dists/stable/InRelease");
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, release);
    auto page = client.Get("/repo/index.html");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->body, "{{BASE}}") << "no replacement in the repository, even in an .html file";
    auto start = client.Get("/");
    ASSERT_TRUE(start);
    EXPECT_NE(start->body.find("site http://127.0.0.1:"), std::string::npos) << "the site is served as before";

    auto out = client.Get("/repo/../index.html");
    ASSERT_TRUE(out);
    EXPECT_NE(out->status, 200);
    EXPECT_EQ(client.Get("/repo/dists/stable/Release")->status, 404);
    EXPECT_EQ(client.Get("/repo/dists")->status, 301);
}

TEST(DemoServerRepository, AResumedDownloadOfAChangedFileGetsTheWholeFile) {
    veloro::test::TempDir site, repository;
    const std::string file = "0123456789abcdefghij";
    std::ofstream(repository.file("Packages"), std::ios::binary) << file;
    DemoServer server(site.path(), {"--repository", repository.path()});
    httplib::Client client = server.client();

    auto piece = client.Get("/repo/Packages", {{"Range", "bytes=10-"}});
    ASSERT_TRUE(piece);
    EXPECT_EQ(piece->status, 206);
    EXPECT_EQ(piece->body, file.substr(10));
    // apt resumes with If-Range and the date of its partial file; the server has no validator to
    // match it with, so the file may have changed since.
    auto resumed = client.Get("/repo/Packages", {{"Range", "bytes=10-"}, {"If-Range", "Sat, 01 Jan 2000 00:00:00 GMT"}});
    ASSERT_TRUE(resumed);
    EXPECT_EQ(resumed->status, 200);
    EXPECT_EQ(resumed->body, file);
}

TEST(DemoServerSlow, HoldsEveryAnswerAndLogsWhenTheRequestArrived) {
    veloro::test::TempDir site, logs;
    std::filesystem::create_directories(site.file("ads"));
    std::ofstream(site.file("ads/ksqd.html"), std::ios::binary) << "\xbf\xaa";
    const std::string log = logs.file("requests.log");
    DemoServer server(site.path(), {"--delay-ms", "300", "--log-arrival"}, log);
    httplib::Client client = server.client();

    const double sent = monotonicSeconds();
    auto got = client.Get("/ads/ksqd.html");
    const double answered = monotonicSeconds();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->body, "\xbf\xaa");
    EXPECT_GE(answered - sent, 0.3) << "the answer was not held";

    std::string line;
    for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
         line.empty() && std::chrono::steady_clock::now() < deadline;) {
        std::ifstream in(log);
        for (std::string l; std::getline(in, l);)
            if (l.rfind("GET /ads/ksqd.html ", 0) == 0) line = l;
        if (line.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::istringstream words(line);
    std::string method, path, status, bytes, arrival;
    words >> method >> path >> status >> bytes >> arrival;
    EXPECT_EQ(status + " " + bytes, "200 2") << line;
    ASSERT_EQ(arrival.rfind("arrived=", 0), 0u) << line;
    const double arrived = std::stod(arrival.substr(8));
    EXPECT_GE(arrived, sent) << "arrival on the monotonic clock, as the client reads it";
    EXPECT_LE(arrived, answered - 0.3) << "the arrival, not the answer, is logged";
}

TEST(DemoServerSlow, ADelayOutsideItsRangeIsBadUsage) {
    veloro::test::TempDir site;
    for (const char* delay : {"60001", "-1", "x", ""}) {
        const std::string command = std::string(VELORO_DEMO_SERVER) + " --root " + site.path() + " --delay-ms '" +
                                    delay + "' >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << delay;
        EXPECT_EQ(WEXITSTATUS(status), 2) << delay;
    }
}

TEST(DemoServerRepository, ARepositoryThatIsNoFolderIsBadUsage) {
    veloro::test::TempDir site;
    const std::string command = std::string(VELORO_DEMO_SERVER) + " --root " + site.path() +
                                " --repository " + site.file("missing") + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

// A client that speaks raw HTTP, for requests a library would not send.
class RawConnection {
public:
    explicit RawConnection(int port) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(port));
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~RawConnection() { close(fd_); }
    RawConnection(const RawConnection&) = delete;

    bool connected() const { return connected_; }
    // False once the server has closed the connection (a write then fails).
    bool send(const std::string& bytes) {
        for (size_t sent = 0; sent < bytes.size();) {
            const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }
    // Whether some of the answer has come, read or not.
    bool answerArriving() {
        char byte;
        return recv(fd_, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
    }
    // Whether the server has answered or closed: something to read, or the end.
    bool answeredOrClosed() {
        pollfd p{fd_, POLLIN, 0};
        return poll(&p, 1, 0) > 0;
    }
    // Everything the server sends until it closes the connection or limit passes.
    std::string readUntilClosed(std::chrono::seconds limit = std::chrono::seconds(30)) {
        std::string got;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        char buffer[65536];
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd p{fd_, POLLIN, 100};
            if (poll(&p, 1, 100) <= 0) continue;
            const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            got.append(buffer, static_cast<size_t>(n));
        }
        return got;
    }

private:
    int fd_;
    bool connected_ = false;
};

std::string statusLine(const std::string& answer) { return answer.substr(0, answer.find("\r\n")); }

class DemoServerLimits : public testing::Test {
protected:
    DemoServerLimits() {
        std::ofstream(site_.file("file.txt"), std::ios::binary) << std::string(1000, 'x');
        server_ = std::make_unique<DemoServer>(site_.path(), std::vector<std::string>{});
    }
    // One request with these extra header lines, the connection then closed by the server.
    std::string answerTo(const std::string& target, const std::string& headers) {
        RawConnection connection(server_->port());
        EXPECT_TRUE(connection.connected());
        connection.send("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + headers + "\r\n");
        return connection.readUntilClosed();
    }
    veloro::test::TempDir site_;
    std::unique_ptr<DemoServer> server_;
};

std::string rangesHeader(int count, int width) {
    std::string header = "Range: bytes=";
    for (int i = 0; i < count; ++i) header += (i ? "," : "") + std::to_string(i * width) + "-" + std::to_string(i * width + width - 1);
    return header + "\r\n";
}

TEST_F(DemoServerLimits, ManyOrOverlappingRangesGetTheWholeFileOnce) {
    struct Case {
        const char* what;
        std::string range;
        std::string status;
        size_t body;
    } cases[] = {
        {"one range", "Range: bytes=10-19\r\n", "HTTP/1.1 206 Partial Content", 10},
        {"a few ranges", rangesHeader(3, 10), "HTTP/1.1 206 Partial Content", 0},
        {"100 ranges of a byte", rangesHeader(100, 1), "HTTP/1.1 200 OK", 1000},
        {"the whole file twice", "Range: bytes=0-999,0-999\r\n", "HTTP/1.1 200 OK", 1000},
        {"2,000 times the whole file", "Range: bytes=0-" + [] {
             std::string s;
             for (int i = 1; i < 2000; ++i) s += ",0-";
             return s;
         }() + "\r\n", "HTTP/1.1 200 OK", 1000},
    };
    for (const Case& c : cases) {
        const std::string answer = answerTo("/file.txt", c.range);
        EXPECT_EQ(statusLine(answer), c.status) << c.what;
        const size_t body = answer.size() - std::min(answer.size(), answer.find("\r\n\r\n") + 4);
        if (c.body) {
            EXPECT_EQ(body, c.body) << c.what;
        }
        EXPECT_LE(answer.size(), 2000u) << c.what << ": no answer larger than about the file";
    }
}

TEST_F(DemoServerLimits, TooManyOrTooLargeHeadersAreRefused) {
    auto headers = [](int count, size_t size) {
        std::string lines;
        for (int i = 0; i < count; ++i) lines += "X-Filler-" + std::to_string(i) + ": " + std::string(size, 'a') + "\r\n";
        return lines;
    };
    EXPECT_EQ(statusLine(answerTo("/file.txt", headers(50, 100))), "HTTP/1.1 200 OK") << "50 short headers";
    EXPECT_EQ(statusLine(answerTo("/file.txt", headers(20, 1000))), "HTTP/1.1 200 OK") << "20 kB of headers";
    EXPECT_EQ(statusLine(answerTo("/file.txt", headers(150, 10))), "HTTP/1.1 431 Request Header Fields Too Large")
        << "150 headers";
    const std::string large = statusLine(answerTo("/file.txt", headers(90, 8000)));  // 720 kB, each line short enough
    EXPECT_TRUE(large == "HTTP/1.1 400 Bad Request" || large == "HTTP/1.1 431 Request Header Fields Too Large") << large;
}

// A flood of headers is cut off while it is sent: the server stops reading and closes.
TEST_F(DemoServerLimits, AnEndlessHeadIsCutOff) {
    RawConnection connection(server_->port());
    ASSERT_TRUE(connection.connected());
    bool open = connection.send("GET /file.txt HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    const std::string line = "X-Filler: " + std::string(1000, 'a') + "\r\n";
    int sent = 0;
    for (; open && sent < 100000 && !connection.answeredOrClosed(); ++sent) open = connection.send(line);
    EXPECT_LT(sent, 100000) << "100 MB of headers taken in";
    EXPECT_NE(connection.readUntilClosed().find("400"), std::string::npos);
}

// Connections that send half a request and nothing more hold no worker a fresh request needs,
// and are closed in the end; so is one that sends its head a byte at a time.
TEST_F(DemoServerLimits, HalfSentRequestsNeitherBlockAFreshOneNorStayOpen) {
    std::vector<std::unique_ptr<RawConnection>> halfSent;
    for (int i = 0; i < 40; ++i) {
        halfSent.push_back(std::make_unique<RawConnection>(server_->port()));
        ASSERT_TRUE(halfSent.back()->connected());
        ASSERT_TRUE(halfSent.back()->send("GET /file.txt HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Half: "));
    }
    RawConnection trickle(server_->port());
    ASSERT_TRUE(trickle.send("GET /file.txt HTTP/1.1\r\n"));

    httplib::Client fresh = server_->client();
    auto answer = fresh.Get("/file.txt");
    ASSERT_TRUE(answer) << "the fresh request got no answer";
    EXPECT_EQ(answer->status, 200);
    int waiting = 0;
    for (auto& connection : halfSent) waiting += !connection->answeredOrClosed();
    EXPECT_EQ(waiting, 40) << "the fresh request was answered only after half-sent ones were given up";

    for (auto& connection : halfSent) EXPECT_NE(connection->readUntilClosed().size(), 0u) << "a half-sent request still open";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool open = true;
    while (open && !trickle.answeredOrClosed() && std::chrono::steady_clock::now() < deadline) {
        open = trickle.send("X");
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_TRUE(!open || trickle.answeredOrClosed()) << "a head sent a byte at a time is never cut off";
}

// Clients that ask for a large file and read none of it: each holds a piece of the file in the
// server's memory, never the whole file.
TEST(DemoServerStreaming, ClientsThatReadNothingHoldLittleMemory) {
    veloro::test::TempDir site;
    constexpr off_t fileSize = 50 * 1024 * 1024;
    {
        std::ofstream(site.file("big.bin"), std::ios::binary);
        ASSERT_EQ(truncate(site.file("big.bin").c_str(), fileSize), 0);
    }
    DemoServer server(site.path(), {});
    std::vector<std::unique_ptr<RawConnection>> stalled;
    for (int i = 0; i < 20; ++i) {
        stalled.push_back(std::make_unique<RawConnection>(server.port()));
        ASSERT_TRUE(stalled.back()->connected());
        ASSERT_TRUE(stalled.back()->send("GET /big.bin HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    }
    // Once every answer has begun, the server has read what it reads for each.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    auto allArriving = [&] {
        return std::all_of(stalled.begin(), stalled.end(), [](auto& c) { return c->answerArriving(); });
    };
    while (!allArriving() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(allArriving());
    const long peakKb = server.peakResidentKb();
    ASSERT_GT(peakKb, 0);
    EXPECT_LT(peakKb, 200 * 1024) << "20 answers of a 50 MB file took " << peakKb / 1024 << " MB";

    // The whole file still goes out to a client that reads it.
    auto whole = server.client().Get("/big.bin");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->status, 200);
    EXPECT_EQ(whole->body.size(), static_cast<size_t>(fileSize));
    EXPECT_EQ(whole->body.find_first_not_of('\0'), std::string::npos);
}

// More clients than the server has workers send their heads a line every half second; a fresh
// request is answered while every one of them is still waiting.
TEST_F(DemoServerLimits, SlowHeadsBeyondTheWorkersLeaveAFreshRequestItsAnswer) {
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 150; ++i) {
        slow.push_back(std::make_unique<RawConnection>(server_->port()));
        ASSERT_TRUE(slow.back()->connected());
        ASSERT_TRUE(slow.back()->send("GET /file.txt HTTP/1.1\r\n"));
    }
    std::atomic<bool> sending{true};
    std::thread lines([&] {
        for (int n = 0; sending; ++n) {
            for (auto& connection : slow) connection->send("X-Line-" + std::to_string(n) + ": a\r\n");
            for (int i = 0; i < 5 && sending; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    httplib::Client fresh = server_->client();
    fresh.set_read_timeout(60, 0);
    auto answer = fresh.Get("/file.txt");
    int waiting = 0;
    for (auto& connection : slow) waiting += !connection->answeredOrClosed();
    sending = false;
    lines.join();
    ASSERT_TRUE(answer) << "the fresh request got no answer";
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(waiting, 150) << "the fresh request was answered only after slow ones were given up";
}

}  // namespace
