#pragma once
// HTTP GETs that run on a worker thread of their own, so that the thread that asks for them (the
// UI thread) never waits for a server. The fetches have the same options and the same judgement
// of their replies as HttpClient's, and share kept-alive connections to the same server.

#include <functional>
#include <memory>
#include <string>

#include "platform/system/httpclient.h"

namespace veloro {

// Hands a piece of work to the thread that asked for the fetches (the UI thread): the Qt layer
// queues it on its event loop, a tool or a test drains a queue of its own. It is called from the
// worker thread, so it must be safe to call from another thread than the owner's.
using PostToOwner = std::function<void(std::function<void()>)>;

class AsyncHttpClient {
public:
    AsyncHttpClient(HttpTimeouts timeouts, PostToOwner post);
    // Stops the worker at once; replies not yet handed over are dropped, never run.
    ~AsyncHttpClient();
    AsyncHttpClient(const AsyncHttpClient&) = delete;
    AsyncHttpClient& operator=(const AsyncHttpClient&) = delete;

    // Starts a GET; `done` runs through `post` with the reply, never inside get() itself.
    // Called on the owner thread only; `done` runs there too, and is destroyed there.
    void get(std::string url, std::function<void(HttpReply)> done);

private:
    struct Owner;
    struct Worker;
    std::shared_ptr<Owner> owner_;
    std::unique_ptr<Worker> worker_;
};

}  // namespace veloro
