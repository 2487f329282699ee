#include "platform/system/asynchttp.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/system/curltransfer.h"

namespace veloro {
namespace {
constexpr int kIdleWaitMs = 3600 * 1000;
}  // namespace

// What only the owner thread touches: the callbacks of the fetches not yet answered. A reply
// reaches it through a weak pointer, so that a reply posted before the client went is dropped.
struct AsyncHttpClient::Owner {
    uint64_t nextId = 1;
    std::map<uint64_t, std::function<void(HttpReply)>> pending;

    static void deliver(const std::weak_ptr<Owner>& weak, uint64_t id, HttpReply reply) {
        auto owner = weak.lock();
        if (!owner) return;
        auto it = owner->pending.find(id);
        if (it == owner->pending.end()) return;
        auto done = std::move(it->second);
        owner->pending.erase(it);
        done(std::move(reply));
    }
};

struct AsyncHttpClient::Worker {
    struct Request {
        uint64_t id;
        std::string url;
    };
    struct Running {
        uint64_t id = 0;
        CURL* easy = nullptr;
        CurlTransfer transfer;
        ~Running() { curl_easy_cleanup(easy); }
    };

    HttpTimeouts timeouts;
    PostToOwner post;
    std::weak_ptr<Owner> owner;
    CURLM* multi = nullptr;

    std::mutex mutex;  // guards incoming and stopping
    std::vector<Request> incoming;
    bool stopping = false;

    std::thread thread;

    // Without a multi handle there is no thread, and every fetch fails at once.
    Worker(HttpTimeouts t, PostToOwner p, std::weak_ptr<Owner> o)
        : timeouts(t), post(std::move(p)), owner(std::move(o)) {
        multi = curlReady() ? curl_multi_init() : nullptr;
        if (multi) thread = std::thread([this] { run(); });
    }
    ~Worker() {
        if (!multi) return;
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        curl_multi_wakeup(multi);
        thread.join();
        curl_multi_cleanup(multi);
    }

    void add(Request request) {
        if (!multi) {
            hand(request.id, *refuseFetch(false, request.url));
            return;
        }
        {
            std::lock_guard lock(mutex);
            incoming.push_back(std::move(request));
        }
        curl_multi_wakeup(multi);
    }

    void hand(uint64_t id, HttpReply reply) {
        post([owner = owner, id, reply = std::move(reply)]() mutable {
            Owner::deliver(owner, id, std::move(reply));
        });
    }

    void start(Request& request, std::map<CURL*, std::unique_ptr<Running>>& running) {
        CURL* easy = request.url.empty() ? nullptr : curl_easy_init();
        if (!easy) {
            // No address, or libcurl could not give a handle for one.
            hand(request.id, *refuseFetch(request.url.empty(), request.url));
            return;
        }
        auto transfer = std::make_unique<Running>();
        transfer->id = request.id;
        transfer->easy = easy;
        configureHandle(easy, timeouts);
        startTransfer(easy, request.url, transfer->transfer);
        curl_multi_add_handle(multi, easy);
        running.emplace(easy, std::move(transfer));
    }

    void finish(std::map<CURL*, std::unique_ptr<Running>>& running) {
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            CURL* easy = message->easy_handle;
            CURLcode result = message->data.result;
            auto it = running.find(easy);
            HttpReply reply = judgeTransfer(easy, result, it->second->transfer);
            curl_multi_remove_handle(multi, easy);
            hand(it->second->id, std::move(reply));
            running.erase(it);
        }
    }

    void run() {
        std::map<CURL*, std::unique_ptr<Running>> running;
        for (;;) {
            std::vector<Request> taken;
            {
                std::lock_guard lock(mutex);
                if (stopping) break;
                taken.swap(incoming);
            }
            for (auto& request : taken) start(request, running);
            int active = 0;
            curl_multi_perform(multi, &active);
            finish(running);
            // Wakes early for a transfer's own time-out and for curl_multi_wakeup; with nothing
            // under way, for curl_multi_wakeup alone, so that an idle program sleeps.
            curl_multi_poll(multi, nullptr, 0, running.empty() ? kIdleWaitMs : 1000, nullptr);
        }
        for (auto& [easy, transfer] : running) curl_multi_remove_handle(multi, easy);
    }
};

AsyncHttpClient::AsyncHttpClient(HttpTimeouts timeouts, PostToOwner post)
    : owner_(std::make_shared<Owner>()),
      worker_(std::make_unique<Worker>(timeouts, std::move(post), owner_)) {}

// The worker goes first: once it has joined, nothing posts any more.
AsyncHttpClient::~AsyncHttpClient() {
    worker_.reset();
}

void AsyncHttpClient::get(std::string url, std::function<void(HttpReply)> done) {
    uint64_t id = owner_->nextId++;
    owner_->pending.emplace(id, std::move(done));
    worker_->add({id, std::move(url)});
}

}  // namespace veloro
