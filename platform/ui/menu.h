#pragma once
// Pop-up menus in the program's one menu look: a flat style of six colours, and two icons
// painted in code (a red square with a white ring, a green upward triangle over a bar).

#include <QMenu>
#include <QString>
#include <functional>
#include <vector>

namespace veloro {

enum class MenuIcon { None, RedRing, GreenArrow };

struct MenuItem {
    QString caption;  // "-" is a separator
    MenuIcon icon = MenuIcon::None;
    std::function<void()> command;
    std::vector<MenuItem> submenu;
};

inline MenuItem separator() { return MenuItem{"-", MenuIcon::None, {}, {}}; }

// The six colours of the look, in their order in the style.
extern const QColor kMenuColours[6];

QIcon menuIcon(MenuIcon icon);
QString menuStyleSheet();

// A menu owned by the widget; its items run their commands when clicked.
QMenu* buildMenu(QWidget* owner, const std::vector<MenuItem>& items);

// Shows the menu at the mouse pointer and returns when it has closed.
void popUpAtMousePointer(QMenu* menu);

}  // namespace veloro
