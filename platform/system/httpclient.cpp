#include "platform/system/httpclient.h"

#include <curl/curl.h>

#include "platform/system/version.h"

namespace veloro {

struct HttpClient::Handle {
    CURL* curl = nullptr;
    ~Handle() {
        if (curl) curl_easy_cleanup(curl);
    }
};

namespace {

struct Body {
    std::string bytes;
    bool tooLarge = false;
};

size_t collect(char* data, size_t size, size_t count, void* userdata) {
    auto* body = static_cast<Body*>(userdata);
    size_t n = size * count;
    if (body->bytes.size() + n > HttpClient::kMaxBody) {
        body->tooLarge = true;
        return 0;  // makes curl stop the transfer
    }
    body->bytes.append(data, n);
    return n;
}

}  // namespace

HttpClient::HttpClient(HttpTimeouts timeouts) : handle_(std::make_unique<Handle>()) {
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!initialised) return;
    CURL* curl = handle_->curl = curl_easy_init();
    if (!curl) return;
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeouts.connectMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeouts.fetchMs);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, std::string(kUserAgent).c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
}

HttpClient::~HttpClient() = default;

std::string HttpClient::get(const std::string& url) {
    HttpReply reply = fetch(url);
    return reply.ok ? std::move(reply.body) : std::string();
}

HttpReply HttpClient::fetch(const std::string& url) {
    HttpReply reply;
    CURL* curl = handle_->curl;
    if (!curl || url.empty()) {
        reply.error = curl ? "no address" : "no HTTP client";
        return reply;
    }
    Body body;
    char message[CURL_ERROR_SIZE] = "";
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
    CURLcode result = curl_easy_perform(curl);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    if (body.tooLarge)
        reply.error = "body over " + std::to_string(kMaxBody) + " bytes";
    else if (result != CURLE_OK)
        reply.error = *message ? message : curl_easy_strerror(result);
    else if (reply.status < 200 || reply.status > 299)
        reply.error = "HTTP status " + std::to_string(reply.status);
    else
        reply.ok = true;
    if (reply.ok) reply.body = std::move(body.bytes);
    return reply;
}

}  // namespace veloro
