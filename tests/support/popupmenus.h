#pragma once
// Closes the pop-up menus that open while a test runs, and records which menu opened.

#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <vector>

#include "platform/ui/menu.h"

namespace veloro::test {

class PopupMenuCloser {
public:
    PopupMenuCloser() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                seen.push_back(menu->objectName());
                menu->close();
            }
        });
        timer_.start(20);
    }
    std::vector<QString> seen;

private:
    QTimer timer_;
};

// A menu's items described for comparison: "-" for a separator, else the caption, with
// " [red]" or " [green]" for the icon of the menu look it carries.
inline std::vector<QString> describeMenu(const QMenu* menu) {
    auto picture = [](const QIcon& icon) { return icon.pixmap(15, 15).toImage(); };
    std::vector<QString> out;
    for (const QAction* a : menu->actions()) {
        QString item = a->isSeparator() ? QStringLiteral("-") : a->text();
        if (picture(a->icon()) == picture(menuIcon(MenuIcon::RedRing))) item += " [red]";
        else if (picture(a->icon()) == picture(menuIcon(MenuIcon::GreenArrow))) item += " [green]";
        else if (!a->icon().isNull()) item += " [other icon]";
        out.push_back(item);
    }
    return out;
}

}  // namespace veloro::test
