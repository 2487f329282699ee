// The demo service serving a package repository folder under repo/: byte for byte, and never
// a piece of a changed file to a client resuming a download.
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
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/tempdir.h"

// Runs the demo server as a child process on a free loopback port and checks its answers with an
// HTTP client. Each serving test fills temporary folders first, then constructs DemoServer, which
// waits until the server answers and stops it on destruction. The last test runs the program
// through the shell instead, for its exit status.
extern char** environ;

namespace {

// Binds to port 0, which makes the kernel choose a free port, then reads the choice back with
// getsockname and closes the socket so that the server can bind to it.
int freePort() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    close(s);
    return ntohs(a.sin_port);
}

class DemoServer {
public:
    DemoServer(const std::string& site, const std::string& repository) : port_(freePort()) {
        // Kept in a named string because argv holds a pointer into it until the spawn.
        const std::string port = std::to_string(port_);
        const char* argv[] = {VELORO_DEMO_SERVER, "--port", port.c_str(), "--root", site.c_str(),
                              "--repository", repository.c_str(), nullptr};
        posix_spawn_file_actions_t quiet;  // its request log
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn(&pid_, VELORO_DEMO_SERVER, &quiet, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&quiet);
        httplib::Client probe("127.0.0.1", port_);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Any HTTP answer ends the wait, even an error status; only a failed connection or
        // exchange is tried again, for up to 10 seconds.
        while (!probe.Get("/") && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ~DemoServer() {
        kill(pid_, SIGTERM);
        // Reaps the child, which would otherwise stay a zombie, and makes sure it has ended before
        // the folders it serves go away.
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
    // The temporary stream closes at the end of the statement, so the content is written before
    // the server starts.
    std::ofstream(repository.file("dists/stable/InRelease"), std::ios::binary) << release;
    std::ofstream(repository.file("index.html")) << "{{BASE}}";
    std::ofstream(site.file("index.html")) << "site {{BASE}}";
    // Declared after the folders and so destroyed before them.
    DemoServer server(site.path(), repository.path());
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
    // The counterpart to the check above: in the site's own page the placeholder does become the
    // server's address.
    EXPECT_NE(start->body.find("site http://127.0.0.1:"), std::string::npos) << "the site is served as before";

    auto out = client.Get("/repo/../index.html");
    ASSERT_TRUE(out);
    EXPECT_NE(out->status, 200);
    EXPECT_EQ(client.Get("/repo/dists/stable/Release")->status, 404);
    // A folder named without its final slash is answered with a redirect.
    EXPECT_EQ(client.Get("/repo/dists")->status, 301);
}

TEST(DemoServerRepository, AResumedDownloadOfAChangedFileGetsTheWholeFile) {
    veloro::test::TempDir site, repository;
    const std::string file = "0123456789abcdefghij";
    std::ofstream(repository.file("Packages"), std::ios::binary) << file;
    DemoServer server(site.path(), repository.path());
    httplib::Client client = server.client();

    auto piece = client.Get("/repo/Packages", {{"Range", "bytes=10-"}});
    ASSERT_TRUE(piece);
    EXPECT_EQ(piece->status, 206);
    // The file has 20 bytes, so bytes=10- asks for bytes 10 to 19, the letters a to j.
    EXPECT_EQ(piece->body, file.substr(10));
    // apt resumes with If-Range and the date of its partial file; the server has no validator to
    // match it with, so the file may have changed since.
    auto resumed = client.Get("/repo/Packages", {{"Range", "bytes=10-"}, {"If-Range", "Sat, 01 Jan 2000 00:00:00 GMT"}});
    ASSERT_TRUE(resumed);
    // 200 instead of 206 tells the client to start over; a client given only the tail would join
    // it to an old first half.
    EXPECT_EQ(resumed->status, 200);
    EXPECT_EQ(resumed->body, file);
}

TEST(DemoServerRepository, ARepositoryThatIsNoFolderIsBadUsage) {
    veloro::test::TempDir site;
    const std::string command = std::string(VELORO_DEMO_SERVER) + " --root " + site.path() +
                                " --repository " + site.file("missing") + " >/dev/null 2>&1";
    // system returns only when the server exits, so the bad folder has to be refused at the start.
    // The shell passes the server's exit status on.
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace
