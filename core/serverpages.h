#pragma once
// The service's server: its address from Service.ini, page addresses and page fetches.

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/serveraddress.h"
#include "platform/system/httpreply.h"

namespace veloro {

// Service.ini in the program folder, section "Service": Server and Website hold the two
// addresses enciphered, Key the key text, ConnectTimeout and FetchTimeout seconds.
struct ServiceSettings {
    std::string serverAddress;   // deciphered; ends in "/"
    std::string websiteAddress;  // deciphered
    HttpTimeouts timeouts;

    // Reads and deciphers the file; addresses that do not decipher are empty.
    static ServiceSettings load(const std::string& serviceIniPath);
    // The key text of the file, or nothing when the key is missing or empty.
    static std::optional<std::string> keyText(const std::string& serviceIniPath);
};

// What a transport hands back for a page: its body (empty when the fetch failed), and whether
// the server answered at all (a refused or timed-out connection, or a name that does not
// resolve, did not; an error status did).
struct PageAnswer {
    PageAnswer(std::string body) : body(std::move(body)) {}
    static PageAnswer unanswered() {
        PageAnswer a{std::string()};
        a.serverAnswered = false;
        return a;
    }
    std::string body;
    bool serverAnswered = true;
};

// How the pages reach the server: a GET whose answer is handed to done later on the thread that
// asked, or at once by a transport that waits for its answer.
using PageTransport = std::function<void(const std::string& url, std::function<void(PageAnswer answer)> done)>;

// A fetch that got no usable page: its address, why, and how long it took.
struct FailedFetch {
    std::string url;
    std::string reason;
    long milliseconds = 0;
};
using FailedFetchReport = std::function<void(const FailedFetch&)>;

// The transport over an HTTP client's GET; each fetch that fails is told to `failed`, with its
// address, why and how long it took, on the thread that asked.
PageTransport transportOver(HttpGet get, FailedFetchReport failed = {});

// A page fetch, under way from the moment it is made; `co_await` gives the body as text (GBK
// decoded; the empty text when the fetch failed).
class PageFetch {
public:
    struct State {
        std::string text;
        bool ready = false;
        bool serverAnswered = true;
        std::coroutine_handle<> waiter;
    };
    explicit PageFetch(std::shared_ptr<State> state) : state_(std::move(state)) {}
    PageFetch(PageFetch&&) = default;
    // A procedure ended before the answer came: the answer, when it comes, wakes nothing.
    ~PageFetch() {
        if (state_) state_->waiter = {};
    }

    // True once the answer is in; then text() is the answer, not taken yet.
    bool ready() const noexcept { return state_->ready; }
    const std::string& text() const noexcept { return state_->text; }
    // Once the answer is in: false when the server could not be reached (no address, a refused
    // or timed-out connection), true when it answered, even with an error.
    bool serverAnswered() const noexcept { return state_->serverAnswered; }
    bool await_ready() const noexcept { return state_->ready; }
    void await_suspend(std::coroutine_handle<> waiting) noexcept { state_->waiter = waiting; }
    std::string await_resume() { return std::move(state_->text); }

private:
    std::shared_ptr<State> state_;
};

class ServerPages {
public:
    ServerPages(std::string baseAddress, PageTransport transport);

    // The base address followed directly by the path; the base alone is the start page.
    std::string pageAddress(std::string_view path) const;
    // Starts fetching the page. Without a server address nothing is asked and the text is empty.
    PageFetch fetch(std::string_view path);

    const std::string& baseAddress() const { return base_; }

private:
    std::string base_;
    PageTransport transport_;
};

}  // namespace veloro
