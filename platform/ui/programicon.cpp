#include "platform/ui/programicon.h"

#include <QApplication>
#include <QIcon>

namespace veloro {

void setProgramIcon(const std::string& programFolder) {
    const QIcon fallback(QString::fromStdString(programFolder) + QStringLiteral("/Icon/TrayLOGO.ico"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("veloro"), fallback));
    // The launcher's name, veloro.desktop: desktops match the windows to it by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("veloro"));
}

}  // namespace veloro
