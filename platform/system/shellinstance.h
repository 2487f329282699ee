#pragma once
// One copy of the shell per desktop session: the first copy owns a name on the session bus, and
// a later start hands over to it (org.freedesktop.Application.Activate) and ends. Without a
// session bus every start runs on its own.
//
// Claimed before the application object exists, so that a second start needs no display and
// builds nothing. No other program can take the name from a running copy. A copy gives it back as
// soon as its run begins to end (the no-network message, the exit pop-up, the upgrade), so that a
// start from then on, the program's own restart among them, runs a copy of its own.

#include <QByteArray>
#include <QObject>
#include <QVariantMap>

namespace veloro {

inline constexpr char kShellBusName[] = "example.veloro.Shell";
inline constexpr char kShellObjectPath[] = "/example/veloro/Shell";
// Set in the environment of a copy that the program starts itself (DesktopServices::startProgram).
inline constexpr char kSuccessorVariable[] = "VELORO_SUCCESSOR";

class ShellInstance : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    enum class Role {
        First,       // owns the name: runs, and is told of every later start
        HandedOver,  // a copy already runs and was told to show itself: this start ends with 0
        Alone,       // no session bus, or no answer from the copy that owns the name: runs as before
    };

    // Claims the name, or hands this launch (its startup notification id) to the copy that owns it.
    explicit ShellInstance(const QByteArray& startupId);
    ~ShellInstance() override;

    Role role() const { return role_; }

    // Gives the name back, if this process owns it, so that a copy started now does not hand over
    // to this one (which is ending).
    static void release();

public slots:
    Q_SCRIPTABLE void Activate(const QVariantMap& platformData);

signals:
    // A later start asked for the main window; startupId is its launch's, possibly empty.
    void activated(const QByteArray& startupId);

private:
    bool claim(bool successor);
    bool handOver(const QByteArray& startupId);

    Role role_ = Role::Alone;
};

}  // namespace veloro
