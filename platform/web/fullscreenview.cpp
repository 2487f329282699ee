#include "platform/web/fullscreenview.h"

#include <QAction>
#include <QScreen>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace veloro {

FullScreenView::FullScreenView(QWebEngineView* browser)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      view_(new QWebEngineView(this)),
      browser_(browser),
      window_(browser->window()),
      windowGeometry_(browser->window()->geometry()) {
    setWindowTitle(window_->windowTitle());
    auto* exit = new QAction(this);
    exit->setShortcut(Qt::Key_Escape);
    connect(exit, &QAction::triggered, view_, [this] { view_->triggerPageAction(QWebEnginePage::ExitFullScreen); });
    addAction(exit);

    view_->setPage(browser->page());
    // Without a window manager nobody sizes a full-screen window: it takes the screen itself.
    QScreen* screen = window_->screen();
    if (screen) setGeometry(screen->geometry());
    view_->setGeometry(rect());
    showFullScreen();
    activateWindow();
    view_->setFocus();
    window_->hide();
}

FullScreenView::~FullScreenView() {
    if (browser_) browser_->setPage(view_->page());
    if (window_) {
        window_->setGeometry(windowGeometry_);
        window_->show();
        window_->activateWindow();
    }
}

void FullScreenView::resizeEvent(QResizeEvent*) { view_->setGeometry(rect()); }

}  // namespace veloro
