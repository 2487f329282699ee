#include "limitedserver.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <list>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace demo {
namespace {

using Clock = std::chrono::steady_clock;

// Waits until the socket can be read (or written); false on a time-out or an error.
bool waitFor(int sock, short events, std::chrono::milliseconds limit)
{
    pollfd entry{sock, events, 0};
    int ready;
    do {
        ready = poll(&entry, 1, static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, limit.count())));
    } while (ready < 0 && errno == EINTR);
    return ready > 0 && (entry.revents & (events | POLLHUP | POLLERR));
}

void addressOf(const sockaddr_storage &address, std::string &ip, int &port)
{
    char text[INET6_ADDRSTRLEN] = "";
    if (address.ss_family == AF_INET) {
        const auto &v4 = reinterpret_cast<const sockaddr_in &>(address);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto &v6 = reinterpret_cast<const sockaddr_in6 &>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    ip = text;
}

// Where a request's head ends (after its empty line: CR LF CR LF, or LF LF from a lax client),
// or npos while it has not come whole.
std::size_t headEnd(const std::string &bytes)
{
    const std::size_t crlf = bytes.find("\r\n\r\n");
    const std::size_t lf = bytes.find("\n\n");
    const std::size_t end = std::min(crlf == std::string::npos ? crlf : crlf + 4, lf == std::string::npos ? lf : lf + 2);
    return end;
}

// The library as the demo server's listening thread runs it: the work it hands over (a new
// connection) is done at once, since all that work does is to give it to the waiting room.
class AtOnce : public httplib::TaskQueue {
public:
    void enqueue(std::function<void()> fn) override { fn(); }
    void shutdown() override {}
};

// A connection's stream for one request whose head is already read (or refused): the head comes
// from the bytes the waiting room read, the rest from the socket, within the request's time.
class RequestStream : public httplib::Stream {
public:
    RequestStream(LimitedServer::Connection &connection, const RequestLimits &limits,
                  std::chrono::milliseconds readTimeout, std::chrono::milliseconds writeTimeout)
        : connection_(connection), readTimeout_(readTimeout), writeTimeout_(writeTimeout),
          deadline_(Clock::now() + limits.headTime)
    {
    }

    // A head cut off at a limit ends where the waiting room stopped reading it.
    bool headRefused() const { return connection_.refused; }
    bool is_readable() const override { return pos_ < buffered().size() || waitFor(sock(), POLLIN, readLimit()); }
    bool is_writable() const override { return waitFor(sock(), POLLOUT, writeTimeout_); }

    ssize_t read(char *ptr, size_t size) override
    {
        if (pos_ == buffered().size()) {
            if (connection_.refused)
                return -1;
            buffered().clear();
            pos_ = 0;
            if (!waitFor(sock(), POLLIN, readLimit()))
                return -1;
            char chunk[4096];
            ssize_t got;
            do {
                got = recv(sock(), chunk, sizeof chunk, 0);
            } while (got < 0 && errno == EINTR);
            if (got <= 0)
                return got;
            buffered().assign(chunk, static_cast<size_t>(got));
        }
        const size_t n = std::min(size, buffered().size() - pos_);
        std::copy_n(buffered().data() + pos_, n, ptr);
        pos_ += n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char *ptr, size_t size) override
    {
        if (!is_writable())
            return -1;
        return send(sock(), ptr, size, MSG_NOSIGNAL);
    }

    // What was read beyond this request: the start of the next one.
    void keepRest() { buffered().erase(0, pos_); }

    void get_remote_ip_and_port(std::string &ip, int &port) const override
    {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (getpeername(sock(), reinterpret_cast<sockaddr *>(&address), &length) == 0)
            addressOf(address, ip, port);
    }
    void get_local_ip_and_port(std::string &ip, int &port) const override
    {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (getsockname(sock(), reinterpret_cast<sockaddr *>(&address), &length) == 0)
            addressOf(address, ip, port);
    }
    socket_t socket() const override { return sock(); }

private:
    int sock() const { return connection_.sock; }
    std::string &buffered() { return connection_.buffered; }
    const std::string &buffered() const { return connection_.buffered; }
    // A body sent slowly has the head's time too, counted from the head's end.
    std::chrono::milliseconds readLimit() const
    {
        return std::min(readTimeout_, std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()));
    }

    LimitedServer::Connection &connection_;
    std::chrono::milliseconds readTimeout_, writeTimeout_;
    size_t pos_ = 0;
    Clock::time_point deadline_;
};

std::chrono::milliseconds milliseconds(time_t seconds, time_t microseconds)
{
    return std::chrono::milliseconds(seconds * 1000 + microseconds / 1000);
}

} // namespace

// The connections whose next request has not come whole yet, watched by one thread: one whose
// head is in goes to a worker; one idle past the keep-alive time, or whose head breaks a limit,
// is done with.
class LimitedServer::WaitingRoom {
public:
    using Handoff = std::function<void(Connection)>;

    // keepAliveSeconds: the server's setting, read when a connection comes in.
    WaitingRoom(const RequestLimits &limits, const time_t &keepAliveSeconds, Handoff handoff)
        : limits_(limits), keepAliveSeconds_(keepAliveSeconds), handoff_(std::move(handoff))
    {
        if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0)
            wake_[0] = wake_[1] = -1;
        thread_ = std::thread([this] { run(); });
    }
    ~WaitingRoom()
    {
        stop();
        for (int fd : wake_)
            if (fd >= 0)
                close(fd);
    }

    // Closes the connections waiting and every one that comes from now on.
    void stop()
    {
        {
            std::lock_guard lock(mutex_);
            if (stopping_)
                return;
            stopping_ = true;
        }
        wake();
        thread_.join();
        for (Waiting &w : waiting_)
            close(w.connection.sock);
        waiting_.clear();
    }

    void add(Connection connection)
    {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) {
                close(connection.sock);
                return;
            }
            incoming_.push_back(std::move(connection));
        }
        wake();
    }

private:
    struct Waiting {
        Connection connection;
        Clock::time_point deadline;
        bool started = false;  // some of its head has come
    };

    void wake()
    {
        const char byte = 0;
        [[maybe_unused]] ssize_t ignored = ::write(wake_[1], &byte, 1);
    }

    void run()
    {
        std::vector<pollfd> watched;
        for (;;) {
            {
                std::lock_guard lock(mutex_);
                if (stopping_)
                    return;
                for (Connection &c : incoming_) {
                    const bool started = !c.buffered.empty();
                    const std::chrono::milliseconds limit = started ? limits_.headTime : std::chrono::seconds(keepAliveSeconds_);
                    waiting_.push_back({std::move(c), Clock::now() + limit, started});
                }
                incoming_.clear();
            }
            // A kept-alive connection may have brought its next head with the last request.
            for (auto it = waiting_.begin(); it != waiting_.end();)
                it = headIn(*it) ? waiting_.erase(it) : std::next(it);

            watched.assign(1, pollfd{wake_[0], POLLIN, 0});
            auto next = Clock::now() + std::chrono::hours(1);
            for (const Waiting &w : waiting_) {
                watched.push_back({w.connection.sock, POLLIN, 0});
                next = std::min(next, w.deadline);
            }
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count() + 1;
            if (poll(watched.data(), watched.size(), static_cast<int>(std::max<long long>(0, wait))) < 0 && errno != EINTR)
                return;
            char drain[64];
            while (::read(wake_[0], drain, sizeof drain) > 0) {
            }

            const auto now = Clock::now();
            auto it = waiting_.begin();
            for (size_t i = 1; i < watched.size(); ++i) {
                Waiting &w = *it;
                bool done = false;
                if (watched[i].revents) {
                    done = readSome(w, now);
                } else if (now >= w.deadline) {
                    done = true;
                    if (w.started) {
                        w.connection.refused = true;  // its head took too long: answered 400
                        handoff_(std::move(w.connection));
                    } else {
                        close(w.connection.sock);  // idle: the client has nothing more to ask
                    }
                }
                it = done ? waiting_.erase(it) : std::next(it);
            }
        }
    }

    // Reads what the connection has sent; true when it has left the room.
    bool readSome(Waiting &w, Clock::time_point now)
    {
        char chunk[4096];
        ssize_t got;
        do {
            got = recv(w.connection.sock, chunk, sizeof chunk, MSG_DONTWAIT);
        } while (got < 0 && errno == EINTR);
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return false;
        if (got <= 0) {
            close(w.connection.sock);
            return true;
        }
        if (!w.started) {
            w.started = true;
            w.deadline = now + limits_.headTime;
        }
        w.connection.buffered.append(chunk, static_cast<size_t>(got));
        return headIn(w);
    }

    // Hands the connection over once its head is in, or once it breaks the head's size cap.
    bool headIn(Waiting &w)
    {
        const std::size_t end = headEnd(w.connection.buffered);
        if (end == std::string::npos && w.connection.buffered.size() < limits_.headBytes)
            return false;
        if (end == std::string::npos || end > limits_.headBytes) {
            w.connection.refused = true;
            w.connection.buffered.resize(std::min(w.connection.buffered.size(), limits_.headBytes));
        }
        handoff_(std::move(w.connection));
        return true;
    }

    const RequestLimits &limits_;
    const time_t &keepAliveSeconds_;
    Handoff handoff_;
    int wake_[2] = {-1, -1};
    std::mutex mutex_;  // guards incoming_ and stopping_
    std::vector<Connection> incoming_;
    bool stopping_ = false;
    std::list<Waiting> waiting_;  // the room's thread alone
    std::thread thread_;
};

LimitedServer::LimitedServer(RequestLimits limits)
    : limits_(limits), workers_(std::make_unique<httplib::ThreadPool>(limits_.workers))
{
    new_task_queue = [] { return new AtOnce; };
    room_ = std::make_unique<WaitingRoom>(limits_, keep_alive_timeout_sec_, [this](Connection c) {
        workers_->enqueue([this, c = std::move(c)]() mutable { serve(std::move(c)); });
    });
}

// The room stops first, so that a request ending now closes its connection; the requests still
// answered are cut off, not waited for (a client that reads nothing holds its worker for the
// write time-out).
LimitedServer::~LimitedServer()
{
    room_->stop();
    {
        std::lock_guard lock(activeMutex_);
        for (int sock : active_)
            shutdown(sock, SHUT_RDWR);
    }
    workers_->shutdown();
}

bool LimitedServer::bindWithFullQueue(const std::string &host, int port)
{
    return bind_to_port(host, port) && ::listen(svr_sock_, SOMAXCONN) == 0;
}

bool LimitedServer::process_and_close_socket(socket_t sock)
{
    Connection connection;
    connection.sock = sock;
    connection.requestsLeft = keep_alive_max_count_;
    room_->add(std::move(connection));
    return true;
}

// One request, on the library's own reading and answering; a connection kept alive goes back
// to the room for its next one.
void LimitedServer::serve(Connection connection)
{
    {
        std::lock_guard lock(activeMutex_);
        active_.insert(connection.sock);
    }
    RequestStream stream(connection, limits_, milliseconds(read_timeout_sec_, read_timeout_usec_),
                         milliseconds(write_timeout_sec_, write_timeout_usec_));
    bool closed = false;
    const bool ok = process_request(stream, connection.requestsLeft <= 1, closed, nullptr);
    {
        std::lock_guard lock(activeMutex_);
        active_.erase(connection.sock);
        if (!ok || closed || stream.headRefused() || --connection.requestsLeft == 0 || svr_sock_ == INVALID_SOCKET) {
            shutdown(connection.sock, SHUT_RDWR);
            close(connection.sock);
            return;
        }
    }
    stream.keepRest();
    room_->add(std::move(connection));
}

} // namespace demo
