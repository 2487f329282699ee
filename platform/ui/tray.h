#pragma once
// A window's icon in the system tray: set from an icon file with a tip text; setting it again
// replaces it; it stays until the run ends. Activations arrive as kinds: 1 a click,
// 2 a double click, 3 the right button.

#include <QObject>
#include <QSystemTrayIcon>
#include <string>

namespace veloro {

class TrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TrayIcon(QObject* parent = nullptr);
    void set(const std::string& iconFile, const QString& tip);
    bool isSet() const { return icon_ != nullptr; }
    QString tip() const;

signals:
    void activated(int kind);

private:
    QSystemTrayIcon* icon_ = nullptr;
};

}  // namespace veloro
