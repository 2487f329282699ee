#pragma once
// The demo service's HTTP server with the limits a server on a network needs, which the
// library's version in Debian does not set itself: a request's head (its request line and
// headers) has a size cap and must arrive within a time limit, so that neither a flood of
// headers nor connections left half-sent hold the server's memory or its workers.

#include <httplib.h>

#include <chrono>
#include <cstddef>

namespace demo {

struct RequestLimits {
    std::size_t headBytes = 32 * 1024;                  // request line and headers together
    std::size_t headerCount = 100;                      // a request with more is refused (431)
    std::chrono::milliseconds headTime{10000};          // from the request's first wait to its last header
};

class LimitedServer : public httplib::Server {
public:
    explicit LimitedServer(RequestLimits limits = {});
    const RequestLimits &limits() const { return limits_; }

private:
    bool process_and_close_socket(socket_t sock) override;

    RequestLimits limits_;
};

} // namespace demo
