// Stands in for NetworkManager on a test's private system bus ($DBUS_SYSTEM_BUS_ADDRESS): it owns
// org.freedesktop.NetworkManager and, when a test calls org.veloro.test.NetworkManager.Connect on
// /test, sends NetworkManager's StateChanged with the state "connected globally" (70).
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QObject>
#include <cstdio>

class Control : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.veloro.test.NetworkManager")
public slots:
    void Connect() {
        QDBusMessage changed = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/NetworkManager"),
                                                          QStringLiteral("org.freedesktop.NetworkManager"),
                                                          QStringLiteral("StateChanged"));
        changed << uint(70);
        QDBusConnection::systemBus().send(changed);
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::systemBus();
    Control control;
    if (!bus.registerObject(QStringLiteral("/test"), &control, QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.NetworkManager"))) {
        std::fprintf(stderr, "NetworkManager stand-in: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    return app.exec();
}

#include "networkmanager.moc"
