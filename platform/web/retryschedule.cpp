#include "platform/web/retryschedule.h"

#include <algorithm>

#include "platform/web/networkreturn.h"

namespace veloro {
namespace {
constexpr std::chrono::milliseconds kFirstWait{3000};
constexpr std::chrono::milliseconds kLongestWait{60000};
}  // namespace

RetrySchedule::RetrySchedule(QObject* parent) : QObject(parent) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &RetrySchedule::due);
    connect(&NetworkReturn::instance(), &NetworkReturn::networkBack, this, &RetrySchedule::handleNetworkBack);
}

std::chrono::milliseconds RetrySchedule::waitOfStep(int step) {
    std::chrono::milliseconds wait = kFirstWait;
    for (int i = 0; i < step && wait < kLongestWait; ++i) wait *= 2;
    return std::min(wait, kLongestWait);
}

void RetrySchedule::arm() {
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
