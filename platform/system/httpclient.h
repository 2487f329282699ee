#pragma once
// Synchronous HTTP GET on one libcurl handle kept for the run, so that the fetches of a run
// share their connection. Redirects are followed and proxies come from the environment.
// Every request names the program in its User-Agent.

#include <memory>
#include <string>

#include "platform/system/httpreply.h"

namespace veloro {

class HttpClient {
public:
    static constexpr size_t kMaxBody = kMaxHttpBody;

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
