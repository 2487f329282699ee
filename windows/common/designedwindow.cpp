/*
 * Builds a window's controls from its design and starts its browsers once, after the first paint.
 */
#include "windows/common/designedwindow.h"

#include <QTimer>
#include <utility>

namespace veloro {

DesignedWindow::DesignedWindow(AppContext& context, const WindowDesign& design)
    : Window({design.size, QString::fromUtf8(design.title), design.hidden, design.popUp}),
      ctx(context),
      background_(design.background),
      controls_(this, design.controls, context.system) {}

void DesignedWindow::applySkinPictures() {
    controls_.applySkinPictures(ctx);
    if (background_) setBackgroundPicture(ctx.skinPicture(background_));
}

void DesignedWindow::paintEvent(QPaintEvent* event) {
    Window::paintEvent(event);
    // Later paints stop here. With this window as the timer's context, the call is dropped if the
    // window is destroyed first.
    if (std::exchange(painted_, true)) return;
    QTimer::singleShot(0, this, [this] { controls_.startBrowsers(); });
}

}  // namespace veloro
