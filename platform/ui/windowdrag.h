#pragma once
// Moves a frameless window by a press and drag of the left button on one of its widgets.
// Where the window manager offers to move windows itself, it takes the drag (and then snaps the
// window and keeps it on screen as it does for every window); elsewhere the window follows the
// pointer on its own.

#include <QPoint>

class QMouseEvent;
class QWidget;

namespace veloro {

class WindowDrag {
public:
    void press(QWidget* widget, QMouseEvent* event);
    void move(QWidget* widget, QMouseEvent* event);
    void release() { dragging_ = false; }

private:
    bool dragging_ = false;
    QPoint offset_;
};

}  // namespace veloro
