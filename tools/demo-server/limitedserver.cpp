#include "limitedserver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>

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

// A connection's stream that counts what a request's head takes. The library reads the head a
// byte at a time, so the stream sees where it ends: at the empty line.
class HeadLimitedStream : public httplib::Stream {
public:
    HeadLimitedStream(int sock, const RequestLimits &limits, std::chrono::milliseconds readTimeout,
                      std::chrono::milliseconds writeTimeout)
        : sock_(sock), limits_(limits), readTimeout_(readTimeout), writeTimeout_(writeTimeout)
    {
    }

    void beginRequest()
    {
        inHead_ = true;
        headBytes_ = 0;
        last_ = {};
        headDeadline_ = Clock::now() + limits_.headTime;
    }
    // The request's head was cut off at a limit: the connection is not to be used again.
    bool headRefused() const { return refused_; }
    bool hasBuffered() const { return begin_ < end_; }

    bool is_readable() const override { return hasBuffered() || waitFor(sock_, POLLIN, readTimeout_); }
    bool is_writable() const override { return waitFor(sock_, POLLOUT, writeTimeout_); }

    ssize_t read(char *ptr, size_t size) override
    {
        if (inHead_ && (headBytes_ >= limits_.headBytes || Clock::now() >= headDeadline_)) {
            refused_ = true;
            return -1;
        }
        if (!hasBuffered()) {
            auto limit = readTimeout_;
            if (inHead_)
                limit = std::min(limit, std::chrono::duration_cast<std::chrono::milliseconds>(headDeadline_ - Clock::now()));
            if (!waitFor(sock_, POLLIN, limit)) {
                refused_ = refused_ || inHead_;
                return -1;
            }
            ssize_t got;
            do {
                got = recv(sock_, buffer_.data(), buffer_.size(), 0);
            } while (got < 0 && errno == EINTR);
            if (got <= 0)
                return got;
            begin_ = 0;
            end_ = static_cast<size_t>(got);
        }
        size_t n = std::min(size, end_ - begin_);
        if (inHead_)
            n = std::min(n, limits_.headBytes - headBytes_);
        std::copy_n(buffer_.data() + begin_, n, ptr);
        begin_ += n;
        if (inHead_)
            noteHead(ptr, n);
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char *ptr, size_t size) override
    {
        if (!is_writable())
            return -1;
        return send(sock_, ptr, size, MSG_NOSIGNAL);
    }

    void get_remote_ip_and_port(std::string &ip, int &port) const override
    {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (getpeername(sock_, reinterpret_cast<sockaddr *>(&address), &length) == 0)
            addressOf(address, ip, port);
    }
    void get_local_ip_and_port(std::string &ip, int &port) const override
    {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (getsockname(sock_, reinterpret_cast<sockaddr *>(&address), &length) == 0)
            addressOf(address, ip, port);
    }
    socket_t socket() const override { return sock_; }

private:
    // The head ends with an empty line: CR LF CR LF, or LF LF from a lax client.
    void noteHead(const char *bytes, size_t n)
    {
        for (size_t i = 0; i < n && inHead_; ++i) {
            last_ = {last_[1], last_[2], last_[3], bytes[i]};
            ++headBytes_;
            inHead_ = !(last_[2] == '\n' && last_[3] == '\n') &&
                      !(last_[0] == '\r' && last_[1] == '\n' && last_[2] == '\r' && last_[3] == '\n');
        }
    }

    int sock_;
    const RequestLimits &limits_;
    std::chrono::milliseconds readTimeout_, writeTimeout_;
    std::array<char, 4096> buffer_{};
    size_t begin_ = 0, end_ = 0;
    bool inHead_ = true, refused_ = false;
    size_t headBytes_ = 0;
    std::array<char, 4> last_{};
    Clock::time_point headDeadline_{};
};

std::chrono::milliseconds milliseconds(time_t seconds, time_t microseconds)
{
    return std::chrono::milliseconds(seconds * 1000 + microseconds / 1000);
}

} // namespace

LimitedServer::LimitedServer(RequestLimits limits) : limits_(limits) {}

// The library's own loop, on the stream above: requests one after another on a kept-alive
// connection, each waited for at most the keep-alive time.
bool LimitedServer::process_and_close_socket(socket_t sock)
{
    HeadLimitedStream stream(sock, limits_, milliseconds(read_timeout_sec_, read_timeout_usec_),
                             milliseconds(write_timeout_sec_, write_timeout_usec_));
    bool ok = false;
    for (size_t left = keep_alive_max_count_; left > 0 && svr_sock_ != INVALID_SOCKET; --left) {
        if (!stream.hasBuffered() && !waitFor(sock, POLLIN, std::chrono::seconds(keep_alive_timeout_sec_)))
            break;
        stream.beginRequest();
        bool closed = false;
        ok = process_request(stream, left == 1, closed, nullptr);
        if (!ok || closed || stream.headRefused())
            break;
    }
    shutdown(sock, SHUT_RDWR);
    close(sock);
    return ok;
}

} // namespace demo
