#pragma once
// Holds a timer while its thread sleeps, for a tick that only looks at what the program did
// since the last one: after a tick with no other wake of the thread since the one before, the
// timer is stopped, so that a sleeping program is not woken for it, and the thread's next wake
// starts it again with its period.

#include <QObject>

class QTimer;

namespace veloro {

class IdleHold : public QObject {
public:
    // Watches the timer's thread from now on; a child of the timer.
    explicit IdleHold(QTimer* timer);
    bool held() const { return held_; }
    // The timer was set anew or stopped by its owner: no hold is in force.
    void release() { held_ = false; }

private:
    void hold();
    QTimer* timer_;
    bool held_ = false;
    bool sleptSinceHold_ = false;
    unsigned wakesSinceTick_ = 0;  // the thread's wakes since the last tick, told by its event dispatcher
};

}  // namespace veloro
