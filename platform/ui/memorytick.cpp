/*
 * Calls trimWorkingSet at each timeout of a child timer; the system services are held by reference
 * and must outlive this object.
 */
#include "platform/ui/memorytick.h"

#include "platform/system/systemservices.h"
#include "platform/ui/controls.h"

namespace veloro {

MemoryTick::MemoryTick(QObject* parent, SystemServices& system) : QObject(parent), system_(system), timer_(new Timer(this)) {
    timer_->setObjectName(QStringLiteral("内存时钟"));
    connect(timer_, &QTimer::timeout, this, [this] { system_.trimWorkingSet(); });
    timer_->setIntervalMs(kPeriodMs);
    timer_->holdWhileIdle();
}

}  // namespace veloro
