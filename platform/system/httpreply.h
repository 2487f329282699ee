#pragma once
// What every HTTP client of the program shares: its time limits, its body cap, and what a fetch
// hands back.

#include <cstddef>
#include <functional>
#include <string>

namespace veloro {

struct HttpTimeouts {
    long connectMs = 3000;
    long fetchMs = 8000;
};

// The largest body a fetch takes; a larger one fails the fetch.
inline constexpr std::size_t kMaxHttpBody = 1024 * 1024;

// What a fetch got: the body when ok; otherwise the status (0 when no answer came) and why.
struct HttpReply {
    bool ok = false;
    long status = 0;
    std::string body;
    std::string error;
};

// Starts a GET whose reply is handed to `done` later, on the thread that asked.
using HttpGet = std::function<void(std::string url, std::function<void(HttpReply)> done)>;

}  // namespace veloro
