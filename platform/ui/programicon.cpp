#include "platform/ui/programicon.h"

#include <QApplication>
#include <QIcon>

namespace veloro {
namespace {

// The window icon's sizes. The theme has the icon up to 512 px; all of its sizes together are
// more than Qt sends the X server in one request, and the window then gets no icon at all.
constexpr int kWindowIconSizes[] = {16, 22, 24, 32, 48, 64, 128};

}  // namespace

void setProgramIcon(const std::string& programFolder) {
    QIcon icon(QString::fromStdString(programFolder) + QStringLiteral("/Icon/TrayLOGO.ico"));
    const QIcon themed = QIcon::fromTheme(QStringLiteral("veloro"));
    if (!themed.isNull()) {
        icon = QIcon();
        for (int size : kWindowIconSizes) icon.addPixmap(themed.pixmap(QSize(size, size)));
    }
    QApplication::setWindowIcon(icon);
    // The launcher's name, example.veloro.Shell.desktop: desktops match the windows to it by
    // this name where the window system carries it (a Wayland app id, the portals); on X11 they
    // match the windows' class, "veloro", to the launcher's StartupWMClass.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.veloro.Shell"));
}

}  // namespace veloro
