/*
 * Answers GET requests from pages_ on the HTTP library's threads while the test thread fills that
 * table and reads the log in requests_. Both sides take mutex_ for each access, so a page may be
 * set or replaced while the server runs. The constructor returns with the port known, and the
 * destructor ends the listening thread before the members go.
 */
#pragma once
// A loopback HTTP server for tests: serves bodies from a table and records every request.

#include <httplib.h>

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace veloro::test {

struct Page {
    int status = 200;
    std::string body;
};

// A stop() that comes before the listening loop has started would be lost.
inline void waitUntilRunning(httplib::Server& server) {
    // After ten seconds the wait ends without reporting failure.
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server.is_running() && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

struct RecordedRequest {
    std::string path;
    int remotePort = 0;
    std::string userAgent;
};

class PageServer {
public:
    PageServer() {
        server_.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            // Recorded before the lookup, so requests answered with 404 are listed too.
            requests_.push_back({req.path, req.remote_port, req.get_header_value("User-Agent")});
            auto it = pages_.find(req.path);
            if (it == pages_.end()) {
                res.status = 404;
                res.set_content("not found", "text/plain");
                return;
            }
            res.status = it->second.status;
            res.set_content(it->second.body, "text/html");
        });
        server_.set_tcp_nodelay(true);
        // Binding happens before the thread starts, so port_ is set when the constructor returns;
        // the system picks a free port.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        waitUntilRunning(server_);
    }
    ~PageServer() {
        // stop() makes listen_after_bind return; without it join() would wait forever.
        server_.stop();
        thread_.join();
    }

    void set(const std::string& path, std::string body, int status = 200) {
        std::lock_guard lock(mutex_);
        pages_[path] = Page{status, std::move(body)};
    }
    // Ends in a slash, while keys in pages_ begin with one: base() + "a.html" is looked up as
    // "/a.html".
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    int port() const { return port_; }
    std::vector<RecordedRequest> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    std::vector<std::string> paths() const {
        std::vector<std::string> out;
        // requests() takes the lock and returns a copy; locking mutex_ here as well would
        // deadlock.
        for (auto& r : requests()) out.push_back(r.path);
        return out;
    }
    void clearRequests() {
        std::lock_guard lock(mutex_);
        requests_.clear();
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::map<std::string, Page> pages_;
    std::vector<RecordedRequest> requests_;
};

}  // namespace veloro::test
