#pragma once
// The demo service's HTTP server with the limits a server on a network needs, which the
// library's version in Debian does not set itself: a request's head (its request line and
// headers) has a size cap and must arrive within a time limit, so that neither a flood of
// headers nor connections left half-sent hold the server's memory or its workers.
//
// A connection holds a worker only while its request is answered: until a whole head has come
// (and between the requests of a kept-alive connection) it waits in one thread that watches
// every such connection at once, so that clients sending their heads slowly, however many,
// leave the workers to the others.

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace demo {

struct RequestLimits {
    std::size_t headBytes = 32 * 1024;                  // request line and headers together
    std::size_t headerCount = 100;                      // a request with more is refused (431)
    std::chrono::milliseconds headTime{10000};          // from the head's first byte to its end
    // Requests answered at once: a client that reads its answer slowly, or not at all, holds its worker
    // until the answer is out or a write waits past the write time-out.
    std::size_t workers = 96;
};

class LimitedServer : public httplib::Server {
public:
    explicit LimitedServer(RequestLimits limits = {});
    ~LimitedServer() override;
    const RequestLimits &limits() const { return limits_; }

    // bind_to_port with room for as many connections waiting to be accepted as the system allows:
    // the library listens with a queue of 5, past which a client's connection attempts are
    // dropped and tried again a second or more later.
    bool bindWithFullQueue(const std::string &host, int port);

    struct Connection {
        int sock = -1;
        std::string buffered;  // read from the socket, not yet taken by a request
        std::size_t requestsLeft = 0;
        bool refused = false;  // its head broke a limit: answered 400 and closed
    };

private:
    class WaitingRoom;

    // Runs on the listening thread: the new connection goes to the waiting room.
    bool process_and_close_socket(socket_t sock) override;
    // Runs on a worker: answers the request whose head has come.
    void serve(Connection connection);

    RequestLimits limits_;
    std::unique_ptr<httplib::ThreadPool> workers_;
    std::unique_ptr<WaitingRoom> room_;
    std::mutex activeMutex_;  // guards active_, and each socket's closing
    std::set<int> active_;     // the sockets of the requests being answered
};

} // namespace demo
