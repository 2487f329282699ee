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

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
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

}  // namespace
