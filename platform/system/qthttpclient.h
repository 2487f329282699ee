#pragma once
// The shell's HTTP GETs, on Qt's network access manager: the browser engine has loaded Qt's
// network library already, so the shell's start-up pays for no HTTP stack of its own. The
// fetches have the options and the judgement of HttpClient's: connections kept alive (HTTP/2
// where a server offers it over TLS), the proxies of the environment or the desktop, redirects
// followed between http and https, the connection's and the whole fetch's time limits, the body
// cap, the program's User-Agent, no cookies and no cache.

#include <functional>
#include <memory>
#include <string>

#include "platform/system/httpreply.h"

class QNetworkAccessManager;
class QUrl;

namespace veloro {

class QtHttpClient {
public:
    // Lives on the thread that makes it, whose event loop runs the replies; the transfers
    // themselves run on Qt's network thread.
    explicit QtHttpClient(HttpTimeouts timeouts);
    // Stops the fetches under way; their `done` never runs.
    ~QtHttpClient();
    QtHttpClient(const QtHttpClient&) = delete;
    QtHttpClient& operator=(const QtHttpClient&) = delete;

    // Starts a GET; `done` runs from the event loop with the reply, never inside get() itself.
    void get(std::string url, std::function<void(HttpReply)> done);

private:
    struct Transfer;
    void send(const QUrl& address, std::shared_ptr<Transfer> transfer);
    void refuse(std::string reason, std::function<void(HttpReply)> done);

    HttpTimeouts timeouts_;
    std::unique_ptr<QNetworkAccessManager> manager_;
};

}  // namespace veloro
