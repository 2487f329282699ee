/*
 * Wraps one Browser in a bare top-level window that follows the page's title and closes when the
 * page asks to.
 */
#include "platform/web/plainbrowserwindow.h"

#include <QVBoxLayout>
#include <QWebEnginePage>

#include "platform/web/browser.h"

namespace veloro {

PlainBrowserWindow::PlainBrowserWindow(const QRect& requestedGeometry) : QWidget(nullptr) {
    // Closing deletes the window, so it must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    browser_ = new Browser(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    QSize size = requestedGeometry.size();
    // Only the requested size counts, not the position: 300 by 100 is too low and becomes 1024 by
    // 700, as does the empty default.
    resize(size.width() >= 200 && size.height() >= 150 ? size : QSize(1024, 700));
    connect(browser_, &Browser::titleChanged, this, &QWidget::setWindowTitle);
    connect(browser_->page(), &QWebEnginePage::windowCloseRequested, this, &QWidget::close);
    // The page's own right-click menu, as in any browser.
    browser_->setContextMenuPolicy(Qt::DefaultContextMenu);
}

}  // namespace veloro
