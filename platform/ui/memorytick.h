#pragma once
// The memory tick: every 200 ms the memory the program has freed goes back to the system. A
// tick gives back what the program freed since the last one, so a program that slept throughout
// has nothing to give back and is not woken for it (the timer is held while the program sleeps).

#include <QObject>

namespace veloro {

class SystemServices;
class Timer;

class MemoryTick : public QObject {
public:
    static constexpr int kPeriodMs = 200;

    // Ticks from now on, for as long as it lives; its timer is named 内存时钟.
    MemoryTick(QObject* parent, SystemServices& system);

private:
    SystemServices& system_;
    Timer* timer_;
};

}  // namespace veloro
