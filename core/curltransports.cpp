#include "core/curltransports.h"

#include <memory>
#include <utility>

namespace veloro {

PageTransport transportOver(AsyncHttpClient& client, FailedFetchReport failed) {
    return transportOver([&client](std::string url, std::function<void(HttpReply)> done) {
        client.get(std::move(url), std::move(done));
    }, std::move(failed));
}

PageTransport blockingTransport(HttpTimeouts timeouts) {
    auto http = std::make_shared<HttpClient>(timeouts);
    return transportOver([http](std::string url, std::function<void(HttpReply)> done) { done(http->fetch(url)); });
}

}  // namespace veloro
