#pragma once
// What the synchronous and the asynchronous client share: how an easy handle is set up for the
// program's fetches and how a finished transfer is judged.

#include <curl/curl.h>

#include <optional>
#include <string>

#include "platform/system/httpclient.h"

namespace veloro {

// One transfer's body and error message while it runs.
struct CurlTransfer {
    std::string bytes;
    bool tooLarge = false;
    char message[CURL_ERROR_SIZE] = "";
};

// libcurl's global set-up, done once; false when it failed.
bool curlReady();
// The options every fetch of the program has, set once per easy handle.
void configureHandle(CURL* curl, const HttpTimeouts& timeouts);
// Points the handle at `url` and at `transfer`, which must outlive the transfer.
void startTransfer(CURL* curl, const std::string& url, CurlTransfer& transfer);
// The reply of a finished transfer; detaches the handle from `transfer`.
HttpReply judgeTransfer(CURL* curl, CURLcode result, CurlTransfer& transfer);
// The failed reply of a fetch that cannot start at all (no handle, no address); none when it can.
std::optional<HttpReply> refuseFetch(bool haveHandle, const std::string& url);

}  // namespace veloro
