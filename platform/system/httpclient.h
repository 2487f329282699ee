#pragma once
// Synchronous HTTP GET on one libcurl handle kept for the run, so that the fetches of a run
// share their connection. Redirects are followed and proxies come from the environment.

#include <memory>
#include <string>

namespace veloro {

struct HttpTimeouts {
    long connectMs = 3000;
    long fetchMs = 8000;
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

private:
    struct Handle;
    std::unique_ptr<Handle> handle_;
};

}  // namespace veloro
