/*
 * Sets up curl easy handles and turns finished transfers into replies. configureHandle sets the
 * lasting options, startTransfer binds one address and one CurlTransfer, collect fills that while
 * curl runs, and judgeTransfer reads the outcome and unbinds it.
 */
#include "platform/system/curltransfer.h"

#include "platform/system/version.h"

namespace veloro {

namespace {

size_t collect(char* data, size_t size, size_t count, void* userdata) {
    auto* transfer = static_cast<CurlTransfer*>(userdata);
    size_t n = size * count;
    // Checked before appending, so the stored body never exceeds kMaxBody; one of exactly that
    // size passes.
    if (transfer->bytes.size() + n > HttpClient::kMaxBody) {
        transfer->tooLarge = true;
        return 0;  // makes curl stop the transfer
    }
    transfer->bytes.append(data, n);
    return n;
}

}  // namespace

bool curlReady() {
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return initialised;
}

void configureHandle(CURL* curl, const HttpTimeouts& timeouts) {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeouts.connectMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeouts.fetchMs);
    // Keeps curl from using signals for time-outs, which would be unsafe with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // curl copies string options, so the temporary may go at once.
    curl_easy_setopt(curl, CURLOPT_USERAGENT, std::string(kUserAgent).c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
}

void startTransfer(CURL* curl, const std::string& url, CurlTransfer& transfer) {
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, transfer.message);
}

HttpReply judgeTransfer(CURL* curl, CURLcode result, CurlTransfer& transfer) {
    // The handle may outlive the transfer, so it must not keep pointers into it.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, nullptr);
    HttpReply reply;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    // Comes first because the stop in collect also makes result an error, whose text would hide
    // the real cause. An HTTP 404 still arrives as CURLE_OK, so the status needs its own test.
    if (transfer.tooLarge)
        reply.error = "body over " + std::to_string(HttpClient::kMaxBody) + " bytes";
    else if (result != CURLE_OK)
        reply.error = *transfer.message ? transfer.message : curl_easy_strerror(result);
    else if (reply.status < 200 || reply.status > 299)
        reply.error = "HTTP status " + std::to_string(reply.status);
    else
        reply.ok = true;
    if (reply.ok) reply.body = std::move(transfer.bytes);
    return reply;
}

// No value means the fetch may start; a missing handle is reported ahead of an empty address.
std::optional<HttpReply> refuseFetch(bool haveHandle, const std::string& url) {
    if (haveHandle && !url.empty()) return std::nullopt;
    HttpReply reply;
    reply.error = haveHandle ? "no address" : "no HTTP client";
    return reply;
}

}  // namespace veloro
