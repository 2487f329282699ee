#pragma once
// Moves a frameless window by a press and drag of the left button on one of its widgets.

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
