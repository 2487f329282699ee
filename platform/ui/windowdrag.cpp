/*
 * A press stores the pointer's offset from the window's corner; moves subtract it, so the grabbed
 * point stays under the pointer.
 */
#include "platform/ui/windowdrag.h"

#include <QMouseEvent>
#include <QWidget>

namespace veloro {

void WindowDrag::press(QWidget* widget, QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    dragging_ = true;
    offset_ = event->globalPosition().toPoint() - widget->window()->frameGeometry().topLeft();
}

void WindowDrag::move(QWidget* widget, QMouseEvent* event) {
    // The held button is checked too, so a missed release doesn't leave the window following the
    // pointer.
    if (dragging_ && (event->buttons() & Qt::LeftButton)) widget->window()->move(event->globalPosition().toPoint() - offset_);
}

}  // namespace veloro
