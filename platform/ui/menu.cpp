/*
 * Turns a tree of MenuItem values into a QMenu. addItems walks the tree and calls itself for
 * submenus, while icons are painted and the style sheet is put together anew at each use. A caller
 * builds the menu first and then shows it, and the commands run from the actions' triggered
 * signal.
 */
#include "platform/ui/menu.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include "platform/ui/palettecolour.h"

namespace veloro {

// menuStyleSheet picks these by position, so reordering them changes the look.
const QColor kMenuColours[6] = {
    qcolour(palette::kMenuBackground), qcolour(palette::kMenuBorder), qcolour(palette::kMenuSelected),
    qcolour(palette::kMenuSelectedBorder), qcolour(palette::kMenuDisabled), qcolour(palette::kMenuDisabledText),
};

QIcon menuIcon(MenuIcon icon) {
    if (icon == MenuIcon::None) return {};
    // Painted for the densest screen, so that the icons stay sharp where a point has more pixels.
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1;
    // At a ratio of 2 this is 30 by 30 pixels; with the ratio set on the pixmap, the drawing below
    // still uses 0 to 15.
    QPixmap picture(QSize(15, 15) * ratio);
    picture.setDevicePixelRatio(ratio);
    // A new pixmap's content is undefined until it is filled.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    if (icon == MenuIcon::RedRing) {
        p.setPen(Qt::NoPen);
        p.setBrush(qcolour(palette::kMenuIconRed));
        p.drawRoundedRect(QRectF(0.5, 0.5, 14, 14), 2, 2);
        p.setPen(QPen(qcolour(palette::kWhite), 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(7.5, 7.5), 4, 4);
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(qcolour(palette::kMenuIconGreen));
        QPainterPath triangle;
        triangle.moveTo(7.5, 1);
        triangle.lineTo(14, 9);
        triangle.lineTo(1, 9);
        triangle.closeSubpath();
        p.drawPath(triangle);
        p.drawRect(QRectF(2, 11, 11, 3));
    }
    return QIcon(picture);
}

QString menuStyleSheet() {
    // name() gives the "#rrggbb" form, without alpha.
    auto c = [](int i) { return kMenuColours[i].name(); };
    return QString(
               "QMenu { background: %1; border: 1px solid %2; padding: 2px; color: %7; }"
               "QMenu::item { padding: 4px 24px 4px 26px; border: 1px solid transparent; }"
               "QMenu::item:selected { background: %3; border: 1px solid %4; }"
               "QMenu::separator { height: 1px; background: %2; margin: 3px 4px 3px 26px; }"
               "QMenu::icon { padding-left: 4px; }"
               "QMenu::right-arrow { width: 8px; height: 8px; }"
               "QMenu::item:disabled { color: %6; background: %5; }")
        .arg(c(0), c(1), c(2), c(3), c(4), c(5), qcolour(palette::kMenuText).name());
}

namespace {

void addItems(QMenu* menu, const std::vector<MenuItem>& items) {
    for (const MenuItem& item : items) {
        // The caption is tested first, so a separator's other fields are ignored; likewise an item
        // with a submenu never has its command connected.
        if (item.caption == "-") {
            menu->addSeparator();
        } else if (!item.submenu.empty()) {
            QMenu* sub = menu->addMenu(menuIcon(item.icon), item.caption);
            sub->setStyleSheet(menuStyleSheet());
            addItems(sub, item.submenu);
        } else {
            QAction* action = menu->addAction(menuIcon(item.icon), item.caption);
            // The connection keeps its own copy of the command, so the items need not outlive the
            // build. An item without a command still shows but does nothing.
            if (item.command) QObject::connect(action, &QAction::triggered, menu, item.command);
        }
    }
}

}  // namespace

// Each call makes a new menu, which stays until it or its owner is deleted.
QMenu* buildMenu(QWidget* owner, const std::vector<MenuItem>& items) {
    auto* menu = new QMenu(owner);
    menu->setStyleSheet(menuStyleSheet());
    addItems(menu, items);
    return menu;
}

void popUpAtMousePointer(QMenu* menu) { menu->exec(QCursor::pos()); }

}  // namespace veloro
