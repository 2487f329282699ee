#include "platform/web/retryschedule.h"

#include <algorithm>

#include "platform/web/networkreturn.h"

namespace veloro {
namespace {
constexpr std::chrono::milliseconds kFirstWait{3000};
constexpr std::chrono::milliseconds kLongestWait{60000};

// For tests alone: VELORO_TEST_RETRY_WAIT_MS, a first wait of that many milliseconds (a test of
// the network's return sets it beyond the test's end).
std::chrono::milliseconds firstWait() {
    bool ok = false;
    const int wait = qEnvironmentVariableIntValue("VELORO_TEST_RETRY_WAIT_MS", &ok);
    return ok && wait > 0 ? std::chrono::milliseconds(wait) : kFirstWait;
}
}  // namespace

RetrySchedule::RetrySchedule(QObject* parent) : QObject(parent) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &RetrySchedule::due);
}

std::chrono::milliseconds RetrySchedule::waitOfStep(int step) {
    static const std::chrono::milliseconds first = firstWait();
    std::chrono::milliseconds wait = first;
    for (int i = 0; i < step && wait < kLongestWait; ++i) wait *= 2;
    return std::max(first, std::min(wait, kLongestWait));
}

void RetrySchedule::arm() {
    // The system bus is asked only once a page has failed, never on the way to a good start.
    if (!watchesNetwork_) {
        watchesNetwork_ = true;
        connect(&NetworkReturn::instance(), &NetworkReturn::networkBack, this, &RetrySchedule::handleNetworkBack);
    }
    timer_.start(waitOfStep(step_));
    step_ = std::min(step_ + 1, 16);  // long past the longest wait
}

void RetrySchedule::disarm() { timer_.stop(); }

void RetrySchedule::handleNetworkBack() {
    if (!armed()) return;
    timer_.stop();
    emit due();
}

}  // namespace veloro
