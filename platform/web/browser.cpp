#include "platform/web/browser.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include "platform/web/plainbrowserwindow.h"

namespace veloro {

QUrl addressToUrl(const QString& addressOrPath) {
    if (addressOrPath.startsWith('/')) return QUrl::fromLocalFile(addressOrPath);
    return QUrl(addressOrPath);
}

QWebEngineProfile* Browser::sharedProfile() {
    static QWebEngineProfile* profile = [] {
        auto* p = new QWebEngineProfile(QStringLiteral("veloro"), QCoreApplication::instance());
        p->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
        return p;
    }();
    return profile;
}

Browser::Browser(QWidget* parent) : QWebEngineView(parent) {
    setPage(new QWebEnginePage(sharedProfile(), this));
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this] { emit rightButtonPressed(); });
    connect(page(), &QWebEnginePage::linkHovered, this, &Browser::statusTextChanged);
    connect(page(), &QWebEnginePage::loadFinished, this, [this] { emit documentCompleted(); });
    connect(page(), &QWebEnginePage::newWindowRequested, this, &Browser::handleNewWindow);
}

void Browser::navigate(const QString& addressOrPath) { load(addressToUrl(addressOrPath)); }

void Browser::warmUp() {
    // The engine creates a page's contents on its first use; running nothing is the one use
    // that neither loads nor shows anything.
    page()->runJavaScript(QString());
}

void Browser::hideAndDiscard() {
    hide();
    page()->setLifecycleState(QWebEnginePage::LifecycleState::Discarded);
}

void Browser::handleNewWindow(QWebEngineNewWindowRequest& engineRequest) {
    NewWindowRequest request{engineRequest.requestedUrl(), false};
    emit newWindowRequested(request);
    if (request.cancel) return;  // the engine opens nothing by itself
    auto* window = new PlainBrowserWindow(engineRequest.requestedGeometry());
    engineRequest.openIn(window->browser()->page());
    window->show();
}

HtmlView::HtmlView(QWidget* parent) : Browser(parent) { setContextMenuPolicy(Qt::NoContextMenu); }

}  // namespace veloro
