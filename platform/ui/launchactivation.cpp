#include "platform/ui/launchactivation.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <charconv>
#include <functional>
#include <optional>
#include <string>
#include <utility>

// Xlib defines macros that clash with Qt names, so it comes last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#undef Expose  // the event type of the same name in Qt is the one used here

namespace veloro {
namespace {

// An id made by a launcher ends in "_TIME" and the X server time of the user's action.
std::optional<unsigned long> launchTime(const QByteArray& startupId) {
    const qsizetype at = startupId.lastIndexOf("_TIME");
    if (at < 0) return std::nullopt;
    const char* first = startupId.constData() + at + 5;
    const char* last = startupId.constData() + startupId.size();
    unsigned long time = 0;
    const auto [end, error] = std::from_chars(first, last, time);
    if (error != std::errc() || end != last || time == 0) return std::nullopt;
    return time;
}

// A value of a startup message, quoted as the message format asks.
std::string quoted(const QByteArray& value) {
    std::string out = "\"";
    for (char c : value) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// A startup message goes to the root window in pieces of 20 bytes, the first of type
// _NET_STARTUP_INFO_BEGIN, the rest _NET_STARTUP_INFO, ending with its terminating zero byte.
// Where the window manager reads the window's user time: a window of its own where the toolkit
// keeps it (_NET_WM_USER_TIME_WINDOW), or the window itself.
::Window userTimeWindow(Display* display, ::Window window) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    ::Window found = window;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_USER_TIME_WINDOW", False), 0, 1, False,
                           XA_WINDOW, &type, &format, &items, &after, &data) == Success &&
        type == XA_WINDOW && format == 32 && items == 1)
        found = static_cast<::Window>(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return found;
}

void sendStartupMessage(Display* display, ::Window from, const std::string& message) {
    const Atom begin = XInternAtom(display, "_NET_STARTUP_INFO_BEGIN", False);
    const Atom more = XInternAtom(display, "_NET_STARTUP_INFO", False);
    const ::Window root = DefaultRootWindow(display);
    const size_t length = message.size() + 1;
    for (size_t offset = 0; offset < length; offset += 20) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.display = display;
        event.xclient.window = from;
        event.xclient.message_type = offset == 0 ? begin : more;
        event.xclient.format = 8;
        for (size_t i = 0; i < 20 && offset + i < length; ++i)
            event.xclient.data.b[i] = offset + i < message.size() ? message[offset + i] : '\0';
        XSendEvent(display, root, False, PropertyChangeMask, &event);
    }
}

void completeLaunchNow(QWidget& window, const QByteArray& startupId) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display) return;
    const ::Window id = static_cast<::Window>(window.winId());
    if (const std::optional<unsigned long> time = launchTime(startupId)) {
        // The toolkit asked with the time of the last event this copy saw, which a window manager
        // that prevents focus stealing may find older than the window in front: the launch is newer.
        const long userTime = static_cast<long>(*time);
        XChangeProperty(display, userTimeWindow(display, id), XInternAtom(display, "_NET_WM_USER_TIME", False),
                        XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&userTime), 1);
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.display = display;
        event.xclient.window = id;
        event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = 1;  // from an application
        event.xclient.data.l[1] = userTime;
        XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    }
    sendStartupMessage(display, id, "remove: ID=" + quoted(startupId));
    XFlush(display);
}

// Runs once when the window is next on the screen: a window shown again from hidden is mapped by
// the window manager later, and only then does the toolkit ask for the focus, with a time of its own.
class WhenExposed : public QObject {
public:
    WhenExposed(QWindow* handle, std::function<void()> work) : QObject(handle), work_(std::move(work)) {
        handle->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed() && work_) {
            // After the toolkit's own handling of the map, which asks for the focus.
            QTimer::singleShot(0, parent(), std::exchange(work_, nullptr));
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> work_;
};

}  // namespace

void completeLaunch(QWidget& window, const QByteArray& startupId) {
    if (startupId.isEmpty()) return;
    QWindow* handle = window.windowHandle();
    if (handle && !handle->isExposed()) {
        new WhenExposed(handle, [target = QPointer<QWidget>(&window), startupId] {
            if (target) completeLaunchNow(*target, startupId);
        });
        return;
    }
    completeLaunchNow(window, startupId);
}

}  // namespace veloro
