#include "platform/system/shellinstance.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFileInfo>

namespace veloro {
namespace {

constexpr char kInterface[] = "org.freedesktop.Application";
// Long enough for a copy that is busy starting up; a copy that does not answer in this time
// is taken for hung, and this one runs beside it.
constexpr int kHandOverTimeoutMs = 15000;

bool owned = false;

QString busName() { return QString::fromLatin1(kShellBusName); }

// A session bus the desktop gives: its address, or the user's bus at its standard place. Without
// either the bus library would launch a bus of its own for the display, which outlives the program.
bool sessionBusGiven() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return true;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo(QString::fromLocal8Bit(runtime + "/bus")).exists();
}

}  // namespace

ShellInstance::ShellInstance(const QByteArray& startupId) {
    const bool successor = qEnvironmentVariableIsSet(kSuccessorVariable);
    // Not handed on to the programs this copy starts (the desktop's opener, the user's browser).
    qunsetenv(kSuccessorVariable);
    if (!sessionBusGiven() || !QDBusConnection::sessionBus().isConnected()) return;
    if (claim(successor)) {
        role_ = Role::First;
    } else if (handOver(startupId)) {
        role_ = Role::HandedOver;
    } else if (claim(successor)) {  // the copy that owned the name has ended meanwhile
        role_ = Role::First;
    }
}

ShellInstance::~ShellInstance() {
    if (role_ == Role::First) QDBusConnection::sessionBus().unregisterObject(QString::fromLatin1(kShellObjectPath));
}

bool ShellInstance::claim(bool successor) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The object first: a start that finds the name must find the object behind it.
    bus.registerObject(QString::fromLatin1(kShellObjectPath), this, QDBusConnection::ExportScriptableSlots);
    // No other program may take the name from a running copy: it would hear every later start. A
    // copy gives the name back once its run begins to end (release), so a successor finds it free;
    // a successor still asks to replace, for an owner that does allow it (an earlier version).
    const auto queue = successor ? QDBusConnectionInterface::ReplaceExistingService : QDBusConnectionInterface::DontQueueService;
    const auto reply = bus.interface()->registerService(busName(), queue, QDBusConnectionInterface::DontAllowReplacement);
    owned = reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered;
    if (!owned) bus.unregisterObject(QString::fromLatin1(kShellObjectPath));
    return owned;
}

bool ShellInstance::handOver(const QByteArray& startupId) {
    QVariantMap platformData;
    if (!startupId.isEmpty()) platformData.insert(QStringLiteral("desktop-startup-id"), QString::fromUtf8(startupId));
    QDBusMessage call = QDBusMessage::createMethodCall(busName(), QString::fromLatin1(kShellObjectPath),
                                                       QString::fromLatin1(kInterface), QStringLiteral("Activate"));
    call << platformData;
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, kHandOverTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage) return true;
    qWarning("veloro: the running copy did not answer (%s)", qUtf8Printable(reply.errorMessage()));
    return false;
}

void ShellInstance::release() {
    if (!owned) return;
    owned = false;
    QDBusConnection::sessionBus().interface()->unregisterService(busName());
}

void ShellInstance::Activate(const QVariantMap& platformData) {
    emit activated(platformData.value(QStringLiteral("desktop-startup-id")).toString().toUtf8());
}

}  // namespace veloro
