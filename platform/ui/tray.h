#pragma once
// A window's icon in the system tray: set from an icon file with a tip text; setting it again
// replaces it; it stays until the run ends. Activations arrive as kinds: 1 a click,
// 2 a double click, 3 the right button.
//
// Qt shows the icon through a StatusNotifier host when one is registered on the session bus
// (org.kde.StatusNotifierWatcher) and through an XEmbed tray otherwise. A StatusNotifier host
// draws the icon's menu itself from the one exported over D-Bus and reports no right click.

#include <QObject>
#include <QSystemTrayIcon>
#include <functional>
#include <string>

class QMenu;

namespace veloro {

class TrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TrayIcon(QObject* parent = nullptr);
    void set(const std::string& iconFile, const QString& tip);
    bool isSet() const { return icon_ != nullptr; }
    QString tip() const;

    // Whether the desktop has a tray to show the icon in, asked at each call: a panel can
    // come and go.
    bool hostAvailable() const;
    // Window tests stand in for the desktop's answer.
    void setHostCheck(std::function<bool()> check) { hostCheck_ = std::move(check); }

    // The menu a StatusNotifier host shows on the right button; on an XEmbed tray the right
    // button arrives as kind 3 instead. nullptr: none.
    void setHostMenu(QMenu* menu);

signals:
    void activated(int kind);

private:
    QSystemTrayIcon* icon_ = nullptr;
    bool exportsMenu_ = false;  // to a StatusNotifier host: decided, as Qt decides it, at the first set
    std::function<bool()> hostCheck_;
};

}  // namespace veloro
