/*
 * Posts a download notice in two asynchronous steps over the session bus: it first asks the
 * notification service for its capabilities, then sends the notification shaped by the answer.
 * With no bus, or an error reply to either call, the same summary and body go to a corner label
 * that owns itself. The id the service returns ties a notification to its folder in folders_,
 * where the later action and close signals look it up.
 */
#include "platform/web/downloadnotice.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QVariantMap>

#include "platform/system/systemservices.h"
#include "platform/ui/menu.h"
#include "platform/ui/palettecolour.h"

namespace veloro {

namespace {
constexpr int kShownMs = 10000;
constexpr int kMargin = 16;
}  // namespace

DownloadNotice::DownloadNotice(const QString& text)
    : QLabel(text, nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("下载通知"));
    setWindowTitle(QStringLiteral("下载 Download"));
    // No one owns the notice: it has no parent and post keeps no pointer, so closing it, by click
    // or by timer, is what frees it.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setWordWrap(true);
    setMinimumWidth(360);
    setMaximumWidth(480);
    setStyleSheet(QStringLiteral("QLabel { background: %1; border: 1px solid %2; color: %3; padding: 10px 14px; }")
                      .arg(kMenuColours[0].name(), kMenuColours[2].name(), qcolour(palette::kMenuText).name()));
    // The label needs its final size before it is placed, since the position is computed from
    // width() and height().
    adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // With an available area of 1920x1040 at 0,0, right() is 1919 and bottom() 1039, so a
        // 400x80 notice lands at 1503,943.
        move(area.right() - width() - kMargin, area.bottom() - height() - kMargin);
    }
    // The notice is the timer's context object, so a click that deletes it earlier also cancels
    // the pending close.
    QTimer::singleShot(kShownMs, this, &QWidget::close);
}

void DownloadNotice::post(const QString& text) { (new DownloadNotice(text))->show(); }

void DownloadNotice::mousePressEvent(QMouseEvent*) { close(); }

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kOpenFolder = QStringLiteral("default");  // the action a click on the notification invokes
constexpr int kCallTimeoutMs = 3000;
}  // namespace

// These connections are matched by their signature strings at run time, so a slot whose parameters
// change must be changed here too.
DownloadNotifier::DownloadNotifier(QObject* parent) : QObject(parent) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                SLOT(handleActionInvoked(uint, QString)));
    bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                SLOT(handleNotificationClosed(uint, uint)));
}

void DownloadNotifier::post(const QString& summary, const QString& body, const QString& folder) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        DownloadNotice::post(summary + '\n' + body);
        return;
    }
    // The service's answers come later: a slow one holds nothing up, and none at all (an error,
    // or no answer in time) leaves the notice to the corner.
    auto* watcher = new QDBusPendingCallWatcher(
        bus.asyncCall(QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetCapabilities")),
                      kCallTimeoutMs),
        this);
    // The texts are captured by value because post has returned by the time the reply arrives.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [=, this] {
        watcher->deleteLater();
        const QDBusPendingReply<QStringList> reply = *watcher;
        if (reply.isError())
            DownloadNotice::post(summary + '\n' + body);
        else
            notify(summary, body, folder, reply.value());
    });
}

void DownloadNotifier::notify(const QString& summary, const QString& body, const QString& folder,
                              const QStringList& capabilities) {
    QStringList actions;
    const bool withAction = !folder.isEmpty() && capabilities.contains(QStringLiteral("actions"));
    // Actions travel as pairs of key and label, so one action is two list entries.
    if (withAction) actions << kOpenFolder << QStringLiteral("打开文件夹 Open folder");
    // A file name is the page's choice: where the service reads markup, it stays text.
    const QString text = capabilities.contains(QStringLiteral("body-markup")) ? body.toHtmlEscaped() : body;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // The order and exact types form the call's D-Bus signature, hence uint(0) and int(-1). Zero
    // replaces no earlier notification, and -1 leaves the display time to the service.
    call << QCoreApplication::applicationName() << uint(0) << QString() << summary << text << actions
         << QVariantMap{} << int(-1);
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [=, this] {
        watcher->deleteLater();
        const QDBusPendingReply<uint> reply = *watcher;
        if (reply.isError())
            DownloadNotice::post(summary + '\n' + body);
        else if (withAction)
            folders_.insert(reply.value(), folder);
    });
}

// The service's signals can concern other programs' notifications, so an id not in folders_ is
// ignored.
void DownloadNotifier::handleActionInvoked(uint id, const QString& action) {
    const auto found = folders_.constFind(id);
    if (found == folders_.constEnd() || action != kOpenFolder) return;
    startDesktopOpener(found->toStdString());
}

// Dropping the entry keeps a reused id from opening an old folder; an unknown id removes nothing.
void DownloadNotifier::handleNotificationClosed(uint id, uint) { folders_.remove(id); }

}  // namespace veloro
