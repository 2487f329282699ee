#pragma once
// Tells when the desktop says the network is back: NetworkManager's StateChanged on the system bus,
// into a connected state. Without a system bus or NetworkManager it never tells.

#include <QObject>

namespace veloro {

class NetworkReturn : public QObject {
    Q_OBJECT
public:
    // The one watch of the process, made at its first use.
    static NetworkReturn& instance();

signals:
    void networkBack();

private:
    NetworkReturn();
    Q_SLOT void handleStateChanged(uint state);
};

}  // namespace veloro
