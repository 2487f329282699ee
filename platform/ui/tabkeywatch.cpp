#include "platform/ui/tabkeywatch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>

namespace veloro {
namespace {

// Sees every key and mouse press of the program, before the page of a browser takes it.
class TabKeyWatch : public QObject {
public:
    bool tabbed = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab) tabbed = true;
        } else if (event->type() == QEvent::MouseButtonPress) {
            tabbed = false;
        }
        return false;
    }
};

TabKeyWatch* tabKeyWatch() {
    static TabKeyWatch* watch = [] {
        auto* w = new TabKeyWatch;
        QCoreApplication::instance()->installEventFilter(w);
        return w;
    }();
    return watch;
}

}  // namespace

void watchTabKey() { tabKeyWatch(); }

bool tabKeyMovedLast() { return tabKeyWatch()->tabbed; }

}  // namespace veloro
