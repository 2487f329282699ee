#pragma once
// Synchronous HTTP GET on one libcurl handle kept for the run, so that the fetches of a run
// share their connection. Redirects are followed and proxies come from the environment.
// Every request names the program in its User-Agent.

#include <memory>
#include <string>
#include <string_view>

namespace veloro {

struct HttpTimeouts {
    long connectMs = 3000;
    long fetchMs = 8000;
};

// What a fetch got: the body when ok; otherwise the status (0 when no answer came) and why.
struct HttpReply {
    bool ok = false;
    long status = 0;
    std::string body;
    std::string error;
};

class HttpClient {
public:
    static constexpr size_t kMaxBody = 1024 * 1024;

    explicit HttpClient(HttpTimeouts timeouts = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The body; empty on a transport error, a status other than 2xx, or a body over kMaxBody.
    std::string get(const std::string& url);
    // The same fetch, telling why it failed.
    HttpReply fetch(const std::string& url);

private:
    struct Handle;
    std::unique_ptr<Handle> handle_;
};

}  // namespace veloro
