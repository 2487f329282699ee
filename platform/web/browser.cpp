#include "platform/web/browser.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QWebEngineCookieStore>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include "platform/system/systemservices.h"
#include "platform/system/version.h"
#include "platform/web/downloadsaver.h"
#include "platform/web/fullscreenview.h"

namespace veloro {

QUrl addressToUrl(const QString& addressOrPath) {
    if (addressOrPath.startsWith('/')) return QUrl::fromLocalFile(addressOrPath);
    return QUrl(addressOrPath);
}

QWebEngineProfile* Browser::sharedProfile() {
    static QWebEngineProfile* profile = [] {
        auto* p = new QWebEngineProfile(QStringLiteral("veloro"), QCoreApplication::instance());
        p->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
        // The viewer picked the video with a click in the shell: its page may start it at once.
        p->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
        p->settings()->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
        new DownloadSaver(p);
        // The first request of a persistent profile waits until its stored cookies have been
        // read; asked for now, the reading runs while the windows are built.
        p->cookieStore()->loadAllCookies();
        // The service's pages can tell that they are shown inside the shell.
        p->setHttpUserAgent(p->httpUserAgent() + QStringLiteral(" Veloro/") + QLatin1StringView(kVersion));
        return p;
    }();
    return profile;
}

Browser::Browser(SystemServices& system, QWidget* parent) : QWebEngineView(parent), system_(system) {
    setPage(new QWebEnginePage(sharedProfile(), this));
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this] { emit rightButtonPressed(); });
    connect(page(), &QWebEnginePage::linkHovered, this, &Browser::statusTextChanged);
    connect(page(), &QWebEnginePage::loadFinished, this, [this] { emit documentCompleted(); });
    connect(page(), &QWebEnginePage::newWindowRequested, this, &Browser::handleNewWindow);
    connect(page(), &QWebEnginePage::fullScreenRequested, this, &Browser::handleFullScreenRequest);
}

bool Browser::showsFullScreen() const { return !fullScreen_.isNull(); }

Browser::~Browser() {
    if (!fullScreen_) return;
    fullScreen_->releaseWithoutWindow();
    delete fullScreen_;
}

void Browser::navigate(const QString& addressOrPath) { load(addressToUrl(addressOrPath)); }

void Browser::warmUp() {
    // The engine creates a page's contents on its first use. Asking for the empty document's
    // text neither loads nor shows anything, and runs no script: a script context made for it
    // would be thrown away by the first page, and the engine's memory reducer would collect
    // it in the idle program some seconds later.
    page()->toPlainText([](const QString&) {});
}

void Browser::hideAndDiscard() {
    hide();
    page()->setLifecycleState(QWebEnginePage::LifecycleState::Discarded);
}

void Browser::handleNewWindow(QWebEngineNewWindowRequest& engineRequest) {
    // Not opened in a page of ours, the request is refused: the engine opens nothing by itself.
    if (takesNewWindow(engineRequest.requestedUrl())) return;
    // In the user's own browser a click-through outlives this program.
    const QUrl& address = engineRequest.requestedUrl();
    if (address.scheme() == QLatin1StringView("http") || address.scheme() == QLatin1StringView("https"))
        system_.openLink(address.toString(QUrl::FullyEncoded).toStdString());
}

void Browser::handleFullScreenRequest(QWebEngineFullScreenRequest request) {
    if (request.toggleOn() == showsFullScreen()) {
        request.accept();
        return;
    }
    if (request.toggleOn()) {
        request.accept();
        fullScreen_ = new FullScreenView(this);
    } else {
        delete fullScreen_;
        request.accept();
    }
}

HtmlView::HtmlView(SystemServices& system, QWidget* parent) : Browser(system, parent) { setContextMenuPolicy(Qt::NoContextMenu); }

}  // namespace veloro
