#include "platform/ui/idlehold.h"

#include <QAbstractEventDispatcher>
#include <QTimer>

namespace veloro {

IdleHold::IdleHold(QTimer* timer) : QObject(timer), timer_(timer) {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(timer->thread());
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { sleptSinceHold_ = held_; });
    connect(dispatcher, &QAbstractEventDispatcher::awake, this, [this] {
        ++wakesSinceTick_;
        // The wake that ends the first sleep after the hold; the pass of the holding tick does not count.
        if (!held_ || !sleptSinceHold_) return;
        held_ = false;
        wakesSinceTick_ = 0;
        timer_->start();
    });
    connect(timer, &QTimer::timeout, this, [this] {
        // The pass of this tick itself is one wake.
        if (wakesSinceTick_ <= 1) hold();
        wakesSinceTick_ = 0;
    });
}

void IdleHold::hold() {
    timer_->stop();
    held_ = true;
    sleptSinceHold_ = false;
}

}  // namespace veloro
