#include "platform/system/systemservices.h"

#include <fcntl.h>
#include <ifaddrs.h>
#include <malloc.h>
#include <net/if.h>
#include <signal.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QProcess>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/system/files.h"
#include "platform/system/links.h"
#include "platform/system/shellinstance.h"

// Xlib defines macros that clash with Qt names, so it comes last.
#include <X11/Xlib.h>

namespace veloro {
namespace {

Q_LOGGING_CATEGORY(linkLog, "veloro.links", QtInfoMsg)

// A refused link as the log shows it: one line, whatever it holds.
QByteArray forLog(const std::string& link) { return QByteArray::fromStdString(link).toPercentEncoding(" /:?&=#"); }

bool hasDefaultRoute() {
    std::istringstream routes(readWholeFile("/proc/net/route"));
    std::string line;
    std::getline(routes, line);  // header
    while (std::getline(routes, line)) {
        std::istringstream fields(line);
        std::string iface, destination, gateway, flags;
        fields >> iface >> destination >> gateway >> flags;
        if (destination == "00000000" && iface != "lo") return true;
    }
    return false;
}

bool hasUpInterfaceWithAddress() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool found = false;
    for (ifaddrs* a = list; a && !found; a = a->ifa_next) {
        if (!a->ifa_addr || !(a->ifa_flags & IFF_UP) || (a->ifa_flags & IFF_LOOPBACK)) continue;
        int family = a->ifa_addr->sa_family;
        found = family == AF_INET || family == AF_INET6;
    }
    freeifaddrs(list);
    return found;
}

// A Desktop Entry string value: backslash and the control characters the format escapes.
std::string escapeDesktopString(const std::string& value) {
    std::string out;
    for (char c : value) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    return out;
}

// A Desktop Entry "Exec" argument: quoted, with the characters reserved inside quotes escaped
// and percent signs doubled. The string escapes apply on top, so a reserved character reaches
// the file behind two backslashes and a backslash behind four.
std::string quoteExecArgument(const std::string& arg) {
    std::string out = "\"";
    for (char c : arg) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
        if (c == '%') out += '%';
        out += c;
    }
    return escapeDesktopString(out + "\"");
}

// Every process below this one, read from /proc: the browser engine's helpers and theirs.
std::vector<pid_t> descendants() {
    std::multimap<pid_t, pid_t> children;  // parent -> child
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string stat = readWholeFile(entry.path().string() + "/stat");
        const size_t end = stat.rfind(')');  // the command name may hold blanks and parentheses
        if (end == std::string::npos) continue;
        std::istringstream fields(stat.substr(end + 1));
        std::string state;
        pid_t parent = 0;
        if (fields >> state >> parent) children.emplace(parent, static_cast<pid_t>(std::stol(name)));
    }
    std::vector<pid_t> found;
    std::vector<pid_t> todo{getpid()};
    while (!todo.empty()) {
        const pid_t p = todo.back();
        todo.pop_back();
        for (auto [it, end] = children.equal_range(p); it != end; ++it) {
            found.push_back(it->second);
            todo.push_back(it->second);
        }
    }
    return found;
}

Display* x11Display() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

// The desktop's opener for the link, its complaints about a missing handler sent nowhere.
void prepareOpener(QProcess& opener, const std::string& link) {
    opener.setProgram(QStringLiteral("xdg-open"));
    opener.setArguments({QString::fromStdString(link)});
    opener.setStandardOutputFile(QProcess::nullDevice());
    opener.setStandardErrorFile(QProcess::nullDevice());
}

}  // namespace

bool DesktopServices::networkAvailable() { return hasUpInterfaceWithAddress() || hasDefaultRoute(); }

void startDesktopOpener(const std::string& link) {
    QProcess opener;
    prepareOpener(opener, link);
    opener.startDetached();
}

void DesktopServices::openLink(const std::string& link) {
    const QUrl address(QString::fromStdString(link), QUrl::StrictMode);
    if (!isWebAddress(link) || !address.isValid() || address.host().isEmpty()) {
        qCWarning(linkLog, "not handed to the desktop, not a web address: %s", forLog(link).constData());
        return;
    }
    // As Qt writes it: ASCII alone, the host in its international form, every part escaped once.
    startDesktopOpener(address.toString(QUrl::FullyEncoded).toStdString());
}

void DesktopServices::openSupportLink(const std::string& link, std::function<void(bool handled)> done) {
    if (!isSupportLink(link)) {
        qCWarning(linkLog, "not handed to the desktop, not a support link: %s", forLog(link).constData());
        QTimer::singleShot(0, [done] { done(false); });
        return;
    }
    // Not deleted before the opener has ended: deleting a QProcess kills what it runs.
    auto* opener = new QProcess;
    prepareOpener(*opener, link);
    QObject::connect(opener, &QProcess::finished, opener, [opener, done](int code, QProcess::ExitStatus status) {
        opener->deleteLater();
        done(status == QProcess::NormalExit && code == 0);
    });
    QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, done](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;  // any other error ends in finished
        opener->deleteLater();
        done(false);
    });
    opener->start();
}

void DesktopServices::startProgram(const std::string& path) {
    // The programs started are the shell again (the language restart) or the updater, which
    // starts the new version: a copy that must never hand over to this one, which is ending.
    ShellInstance::release();
    QProcess program;
    program.setProgram(QString::fromStdString(path));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kSuccessorVariable), QStringLiteral("1"));
    program.setProcessEnvironment(environment);
    program.startDetached();
}

std::string DesktopServices::autostartEntryPath(const std::string& name) {
    return userConfigFolder() + "/autostart/" + name + ".desktop";
}

bool DesktopServices::registerAutostart(const std::string& name, const std::string& command) {
    std::string path = autostartEntryPath(name);
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ec;
    const bool made = std::filesystem::create_directories(folder, ec);
    // TryExec makes the session skip the entry once the program is gone (a package removed).
    std::string entry = "[Desktop Entry]\nType=Application\nName=" + escapeDesktopString(name) +
                        "\nTryExec=" + escapeDesktopString(command) + "\nExec=" + quoteExecArgument(command) +
                        "\nX-GNOME-Autostart-enabled=true\n";
    if (writeFileAtomically(path, entry)) return true;
    if (made) std::filesystem::remove(folder, ec);  // a full disk leaves no empty folder of ours behind
    return false;
}

bool DesktopServices::removeAutostart(const std::string& name) {
    std::error_code ec;
    std::filesystem::remove(autostartEntryPath(name), ec);
    return !ec;
}

// The screen saver held off two ways: the X server's own saver gets no time-out, and the
// desktop's screen-saver daemon, where one owns its name on the session bus, is asked for an
// inhibit, which lasts until it is given back with its cookie or this program leaves the bus.
struct DesktopServices::ScreenSaverHold {
    static constexpr int kCallTimeoutMs = 2000;

    QObject replies;  // context of the daemon's answers: none arrives once the hold is gone
    bool wanted = false;
    bool asking = false;
    std::optional<uint> cookie;
    bool xHeld = false;

    static QDBusMessage call(const char* method) {
        return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ScreenSaver"),
                                              QStringLiteral("/org/freedesktop/ScreenSaver"),
                                              QStringLiteral("org.freedesktop.ScreenSaver"), QLatin1StringView(method));
    }

    static void setXSaver(bool on) {
        Display* display = x11Display();
        if (!display) return;
        int timeout = 0, interval = 0, blanking = 0, exposures = 0;
        XGetScreenSaver(display, &timeout, &interval, &blanking, &exposures);
        // -1 gives the server's default time-out back.
        XSetScreenSaver(display, on ? -1 : 0, interval, blanking, exposures);
        XFlush(display);
    }

    void hold() {
        setXSaver(false);
        xHeld = true;
        wanted = true;
        if (cookie || asking) return;
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) return;
        QDBusMessage inhibit = call("Inhibit");
        inhibit << QCoreApplication::applicationName() << QStringLiteral("Screen saver off while playing");
        // Answered later: a slow daemon does not hold the windows up.
        asking = true;
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(inhibit, kCallTimeoutMs), &replies);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &replies, [this, watcher] {
            watcher->deleteLater();
            asking = false;
            const QDBusPendingReply<uint> reply = *watcher;
            if (reply.isError()) return;  // no daemon owns the name: the X server's saver alone
            cookie = reply.value();
            if (!wanted) giveBack(false);  // switched on again while the daemon answered
        });
    }

    void release() {
        setXSaver(true);
        xHeld = false;
        wanted = false;
        giveBack(false);
    }

    void giveBack(bool waitForIt) {
        if (!cookie) return;
        QDBusMessage unInhibit = call("UnInhibit");
        unInhibit << *cookie;
        cookie.reset();
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (waitForIt)
            bus.call(unInhibit, QDBus::Block, kCallTimeoutMs);
        else
            bus.send(unInhibit);
    }
};

DesktopServices::DesktopServices() : screenSaverHold_(std::make_unique<ScreenSaverHold>()) {}

DesktopServices::~DesktopServices() {
    // Waited for, or the program could end before the message has left.
    screenSaverHold_->giveBack(true);
    if (screenSaverHold_->xHeld) ScreenSaverHold::setXSaver(true);
}

void DesktopServices::setScreenSaver(bool on) {
    if (on)
        screenSaverHold_->release();
    else
        screenSaverHold_->hold();
}

namespace {

// The process's resident size in pages, -1 when /proc cannot tell.
long residentPages() {
    static const int statm = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    char text[96];
    const ssize_t n = statm < 0 ? -1 : pread(statm, text, sizeof text - 1, 0);
    if (n <= 0) return -1;
    text[n] = '\0';
    long size = 0, resident = -1;
    return std::sscanf(text, "%ld %ld", &size, &resident) == 2 ? resident : -1;
}

}  // namespace

void DesktopServices::trimWorkingSet() {
    // A trim walks every free block of every heap of the process and hands its pages back, at
    // every tick. Freed memory that is still resident was touched since the last look, so a
    // resident size that has not grown since then leaves nothing to give back.
    const long resident = residentPages();
    if (resident >= 0 && residentPages_ >= 0 && resident <= residentPages_) {
        residentPages_ = resident;
        return;
    }
    malloc_trim(0);
    residentPages_ = residentPages();
}

void DesktopServices::runEnding() { ShellInstance::release(); }

void DesktopServices::endProcess() {
    // Ending at once skips the browser engine's shutdown, and its helper processes would live on
    // without their program; they end with it. Programs started detached are not below this one.
    for (pid_t p : descendants()) kill(p, SIGKILL);
    std::_Exit(0);
}

}  // namespace veloro
