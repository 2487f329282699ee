// The session's queue: the procedures of the other session files run here one at a time.
#include "core/session.h"

#include <utility>

#include "platform/system/systemservices.h"

namespace veloro {

// Runs the queued procedures one after another, and ends when the queue is empty.
struct Session::Runner {
    struct promise_type {
        Runner get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };
    std::coroutine_handle<promise_type> handle;
};

Session::Session(std::string programFolder, ConfigStore& config, ServerPages& server, SystemServices& system,
                 SessionView& view)
    : programFolder_(std::move(programFolder)), config_(config), server_(server), system_(system), view_(view),
      markers_(config) {}

Session::~Session() {
    // A procedure still waiting goes with the run; its answers, when they come, wake nothing.
    if (runner_) runner_.destroy();
}

void Session::enqueue(Task<> procedure) {
    if (ending_) return;
    queue_.push_back(std::move(procedure));
    if (running_) return;
    running_ = true;
    Runner runner = runQueue();
    // Still running: a procedure waits for an answer.
    if (running_) {
        runner_ = runner.handle;
        view_.setBusy(true);
    }
}

void Session::endRun() {
    ending_ = true;
    queue_.clear();
    system_.runEnding();
}

Session::Runner Session::runQueue() {
    while (!queue_.empty()) {
        Task<> procedure = std::move(queue_.front());
        queue_.pop_front();
        co_await procedure;
    }
    running_ = false;
    if (std::exchange(runner_, {})) view_.setBusy(false);
}

}  // namespace veloro
