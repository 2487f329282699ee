#pragma once
// The owner thread's side of an AsyncHttpClient in tests: the client posts work from its worker
// thread, the test runs it on its own thread by draining the queue.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/system/asynchttp.h"

namespace veloro::test {

class OwnerQueue {
public:
    // Must outlive every client it was given to.
    PostToOwner poster() {
        return [this](std::function<void()> work) {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(work));
            posted_.notify_all();
        };
    }

    // Runs posted work until `until` holds or `limit` has passed; whether it holds.
    bool runUntil(const std::function<bool()>& until,
                  std::chrono::milliseconds limit = std::chrono::seconds(15)) {
        auto end = std::chrono::steady_clock::now() + limit;
        while (!until()) {
            std::unique_lock lock(mutex_);
            if (!posted_.wait_until(lock, end, [this] { return !queue_.empty(); })) return until();
            runFront(lock);
        }
        return true;
    }
    // Runs whatever has been posted so far.
    void runPosted() {
        std::unique_lock lock(mutex_);
        while (!queue_.empty()) {
            runFront(lock);
            lock.lock();
        }
    }
    // Waits, running nothing, until `count` pieces of work are queued; whether they are.
    bool waitQueued(size_t count, std::chrono::milliseconds limit = std::chrono::seconds(15)) {
        std::unique_lock lock(mutex_);
        return posted_.wait_for(lock, limit, [&] { return queue_.size() >= count; });
    }

private:
    void runFront(std::unique_lock<std::mutex>& lock) {
        auto work = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        work();
    }

    mutable std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> queue_;
};

}  // namespace veloro::test
