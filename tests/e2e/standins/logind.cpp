// Stands in for systemd-logind on a test's private system bus ($DBUS_SYSTEM_BUS_ADDRESS): as much of
// org.freedesktop.login1.Manager as a screen-saver daemon needs to start, a sleep inhibitor lock that
// is a pipe held open. It never sends PrepareForSleep: the display never sleeps in a test.
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <cstdio>
#include <vector>

class Manager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public slots:
    QDBusUnixFileDescriptor Inhibit(const QString&, const QString&, const QString&, const QString&) {
        int ends[2];
        if (pipe(ends) != 0) return {};
        held_.push_back(ends[0]);
        QDBusUnixFileDescriptor lock(ends[1]);  // the bus library sends a duplicate
        close(ends[1]);
        return lock;
    }

private:
    std::vector<int> held_;
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::systemBus();
    Manager manager;
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/login1"), &manager, QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.login1"))) {
        std::fprintf(stderr, "logind stand-in: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    return app.exec();
}

#include "logind.moc"
