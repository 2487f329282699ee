/*
 * Listens on the system bus for NetworkManager's state changes and emits networkBack for each
 * state of 50 or more.
 */
#include "platform/web/networkreturn.h"

#include <QCoreApplication>
#include <QDBusConnection>

namespace veloro {
namespace {
// NM_STATE_CONNECTED_LOCAL: from here on the service's server may be reached (a local one too).
constexpr uint kConnectedLocal = 50;
}  // namespace

// The application object becomes the watch's parent, so it must exist before the first call.
NetworkReturn& NetworkReturn::instance() {
    static auto* watch = new NetworkReturn;
    return *watch;
}

NetworkReturn::NetworkReturn() : QObject(QCoreApplication::instance()) {
    QDBusConnection::systemBus().connect(QStringLiteral("org.freedesktop.NetworkManager"),
                                         QStringLiteral("/org/freedesktop/NetworkManager"),
                                         QStringLiteral("org.freedesktop.NetworkManager"), QStringLiteral("StateChanged"),
                                         this, SLOT(handleStateChanged(uint)));
}

void NetworkReturn::handleStateChanged(uint state) {
    // States 50, 60 and 70 in a row emit three times, so receivers must bear repeats; 40 emits
    // nothing.
    if (state >= kConnectedLocal) emit networkBack();
}

}  // namespace veloro
