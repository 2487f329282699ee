#include "platform/ui/tray.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QMenu>
#include <QPainter>

#include "platform/system/files.h"
#include "platform/ui/controls.h"
#include "platform/ui/palettecolour.h"

namespace veloro {
namespace {

// Without its icon file the tray entry would be invisible, and it may be the only way back
// to a hidden window: a plain painted emblem stands in.
QIcon fallbackIcon() {
    QPixmap p(32, 32);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(qcolour(palette::kAccent));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(1, 1, 30, 30);
    painter.setBrush(qcolour(palette::kWhite));
    const QPointF play[] = {{12, 8}, {25, 16}, {12, 24}};
    painter.drawPolygon(play, 3);
    return QIcon(p);
}

QIcon iconFromFile(const std::string& path) {
    QPixmap p = pictureFromBytes(readWholeFile(path));
    if (p.isNull()) return fallbackIcon();
    QIcon icon(QString::fromStdString(path));
    return icon.isNull() ? QIcon(p) : icon;
}

int kindOf(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
        case QSystemTrayIcon::Trigger: return 1;
        case QSystemTrayIcon::DoubleClick: return 2;
        case QSystemTrayIcon::Context: return 3;
        default: return 0;
    }
}

// Qt's own test for showing the icon through StatusNotifier rather than XEmbed.
bool statusNotifierHostRegistered() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
    if (!bus.isConnected() || !bus.interface()->isServiceRegistered(watcher)) return false;
    QDBusInterface host(watcher, QStringLiteral("/StatusNotifierWatcher"), watcher, bus);
    return host.isValid() && host.property("IsStatusNotifierHostRegistered").toBool();
}

}  // namespace

TrayIcon::TrayIcon(QObject* parent) : QObject(parent) {}

bool TrayIcon::hostAvailable() const {
    return hostCheck_ ? hostCheck_() : QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayIcon::setHostMenu(QMenu* menu) {
    // On an XEmbed tray Qt would pop up a context menu itself, beside the one of kind 3.
    if (icon_ && exportsMenu_) icon_->setContextMenu(menu);
}

void TrayIcon::set(const std::string& iconFile, const QString& tip) {
    if (!icon_) {
        exportsMenu_ = statusNotifierHostRegistered();
        icon_ = new QSystemTrayIcon(this);
        connect(icon_, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason r) { emit activated(kindOf(r)); });
    }
    icon_->setIcon(iconFromFile(iconFile));
    icon_->setToolTip(tip);
    icon_->show();
}

QString TrayIcon::tip() const { return icon_ ? icon_->toolTip() : QString(); }

}  // namespace veloro
