/*
 * Runs blocking GETs on one curl handle: the constructor prepares it, and each fetch checks that
 * it can start, sets up a fresh transfer, performs it and has the outcome judged.
 */
#include "platform/system/httpclient.h"

#include "platform/system/curltransfer.h"

namespace veloro {

struct HttpClient::Handle {
    CURL* curl = nullptr;
    ~Handle() {
        if (curl) curl_easy_cleanup(curl);
    }
};

HttpClient::HttpClient(HttpTimeouts timeouts) : handle_(std::make_unique<Handle>()) {
    // After a failure here the curl pointer stays null, which fetch tells refuseFetch before it
    // uses the handle.
    if (!curlReady()) return;
    handle_->curl = curl_easy_init();
    if (handle_->curl) configureHandle(handle_->curl, timeouts);
}

HttpClient::~HttpClient() = default;

std::string HttpClient::get(const std::string& url) {
    HttpReply reply = fetch(url);
    return reply.ok ? std::move(reply.body) : std::string();
}

HttpReply HttpClient::fetch(const std::string& url) {
    CURL* curl = handle_->curl;
    if (auto refused = refuseFetch(curl != nullptr, url)) return *refused;
    CurlTransfer transfer;
    startTransfer(curl, url, transfer);
    return judgeTransfer(curl, curl_easy_perform(curl), transfer);
}

}  // namespace veloro
