#include "platform/ui/window.h"

#include <QCloseEvent>
#include <QPainter>
#include <QScreen>

#include "platform/ui/accessibility.h"
#include "platform/ui/controls.h"

namespace veloro {

Window::Window(const Design& design) : QWidget(nullptr), hiddenByDesign_(design.hidden) {
    installAccessibleControls();
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint |
                   (design.popUp ? Qt::Tool | Qt::WindowStaysOnTopHint : Qt::WindowFlags()));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(design.title);
    setGeometry(50, 50, design.size.width(), design.size.height());
}

void Window::setBackgroundPicture(const PictureFiles& files) {
    background_ = Picture(files);
    update();
}

QSize Window::screenSize() const {
    QScreen* s = screen();
    return s ? s->geometry().size() : QSize();
}

void Window::clearAlwaysOnTop() {
    if (!(windowFlags() & Qt::WindowStaysOnTopHint)) return;
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, false);  // a change of flags hides the window
    if (visible) show();
}

void Window::paintEvent(QPaintEvent*) {
    if (background_.isNull()) return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, background_.forRatio(devicePixelRatioF()));
}

void Window::handleCloseButton() {
    recordClosed();
    close();
}

void Window::closeEvent(QCloseEvent* event) {
    // A close from outside the program is the window manager's (a spontaneous event); the
    // program's own closes are not. The steps run after this event, since a close inside it
    // would be ignored.
    if (event->spontaneous()) {
        event->ignore();
        QMetaObject::invokeMethod(this, &Window::handleCloseButton, Qt::QueuedConnection);
        return;
    }
    QWidget::closeEvent(event);
    if (!event->isAccepted() || closed_) return;
    closed_ = true;
    emit closed();
}

}  // namespace veloro
