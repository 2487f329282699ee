/*
 * Moves a page from its browser into a second web view that covers the screen, and moves it back
 * when this widget is destroyed. The constructor takes the page and hides the browser's window;
 * the destructor reverses both unless abandon() has cleared the two guarded pointers. Escape and a
 * close request only ask the page to leave full screen, so the widget stays until its owner
 * deletes it.
 */
#include "platform/web/fullscreenview.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "platform/ui/palettecolour.h"
#include "platform/web/webtexts.h"

namespace veloro {

FullScreenView::FullScreenView(QWebEngineView* browser)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      view_(new QWebEngineView(this)),
      notice_(new QLabel(webText(webtexts::kFullScreenNotice), this)),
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
    notice_->setObjectName(QStringLiteral("全屏提示"));
    notice_->setTextFormat(Qt::PlainText);
    notice_->setAttribute(Qt::WA_TransparentForMouseEvents);
    const QColor background = qcolour(palette::kFullScreenNotice);
    notice_->setStyleSheet(QStringLiteral("QLabel { background: rgba(%1, %2, %3, %4); color: %5; border-radius: 6px;"
                                          " padding: 12px 20px; font-size: 15px; }")
                               .arg(background.red())
                               .arg(background.green())
                               .arg(background.blue())
                               .arg(background.alpha())
                               .arg(qcolour(palette::kWhite).name()));
    notice_->adjustSize();
    placeNotice();
    notice_->raise();
    // With the label as context object, the timer is dropped if the view ends before the four
    // seconds are over.
    QTimer::singleShot(kNoticeShownMs, notice_, &QWidget::hide);
    showFullScreen();
    activateWindow();
    view_->setFocus();
    // Hidden last, once this view is up and has the focus.
    window_->hide();
}

FullScreenView::~FullScreenView() {
    // The page must go back before the base destructor deletes view_, the child that shows it now.
    if (browser_) browser_->setPage(view_->page());
    if (window_) {
        window_->setGeometry(windowGeometry_);
        window_->show();
        window_->activateWindow();
    }
}

bool FullScreenView::isUserActivation(const QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) return true;
    // The type test comes first because the cast holds for key events alone.
    return event->type() == QEvent::KeyPress && static_cast<const QKeyEvent*>(event)->key() != Qt::Key_Escape;
}

// Centred across, 40 pixels from the top: a 400 wide notice on a 1920 wide screen starts at 760.
void FullScreenView::placeNotice() { notice_->move((width() - notice_->width()) / 2, 40); }

void FullScreenView::resizeEvent(QResizeEvent*) {
    view_->setGeometry(rect());
    placeNotice();
}

void FullScreenView::closeEvent(QCloseEvent* event) {
    event->ignore();
    view_->triggerPageAction(QWebEnginePage::ExitFullScreen);
}

}  // namespace veloro
