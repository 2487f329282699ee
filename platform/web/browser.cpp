#include "platform/web/browser.h"

#include <QChildEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMenu>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineCookieStore>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include "platform/system/links.h"
#include "platform/system/systemservices.h"
#include "platform/system/version.h"
#include "platform/web/downloadsaver.h"
#include "platform/web/fullscreenview.h"
#include "platform/web/pagemenu.h"
#include "platform/web/unreachablepage.h"

namespace veloro {

Q_LOGGING_CATEGORY(webLog, "veloro.web", QtInfoMsg)

namespace {
QString& ownPagesFolder() {
    static QString folder;
    return folder;
}
}  // namespace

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
        // The program's own local pages need no other file and nothing from the network. A local
        // file that a page got saved (a download) is never loaded (mayLoad); were it, it could still
        // not read other files.
        p->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        p->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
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
    connect(page(), &QWebEnginePage::linkHovered, this, &Browser::handleLinkHovered);
    connect(page(), &QWebEnginePage::loadFinished, this, [this] { emit documentCompleted(); });
    connect(page(), &QWebEnginePage::newWindowRequested, this, &Browser::handleNewWindow);
    connect(page(), &QWebEnginePage::fullScreenRequested, this, &Browser::handleFullScreenRequest);
    connect(page(), &QWebEnginePage::loadingChanged, this, &Browser::handleLoadingChanged);
    connect(page(), &QWebEnginePage::titleChanged, this, [this](const QString& title) {
        // The notice's button: the program loads the address again, through its own check.
        if (!isUnreachablePage(url()) || !isRetryPress(title)) return;
        if (retryHandler_) {
            retryHandler_();
        } else {
            navigate(failedAddressOf(url()));
        }
    });
}

bool Browser::showsFullScreen() const { return !fullScreen_.isNull(); }

Browser::~Browser() {
    if (!fullScreen_) return;
    fullScreen_->abandon();
    delete fullScreen_;
}

void Browser::setOwnPagesFolder(const QString& folder) {
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    ownPagesFolder() = canonical.isEmpty() ? QString() : canonical + '/';
}

bool Browser::mayLoad(const QUrl& address) {
    if (address.scheme() == QLatin1StringView("http") || address.scheme() == QLatin1StringView("https"))
        return address.isValid() && isWebAddress(address.toString(QUrl::FullyEncoded).toStdString());
    if (address == QUrl(QStringLiteral("about:blank"))) return true;
    if (!address.isLocalFile() || !address.host().isEmpty() || ownPagesFolder().isEmpty()) return false;
    const QFileInfo file(address.toLocalFile());
    return file.isFile() && file.canonicalFilePath().startsWith(ownPagesFolder());
}

void Browser::navigate(const QString& addressOrPath) {
    ++navigations_;
    const QUrl address = addressToUrl(addressOrPath);
    if (!mayLoad(address)) {
        qCWarning(webLog, "not loaded, neither a web address nor a page of the program's own: %s",
                  address.toString(QUrl::FullyEncoded).toUtf8().constData());
        return;
    }
    load(address);
}

void Browser::childEvent(QChildEvent* event) {
    if (event->type() == QEvent::ChildPolished) event->child()->installEventFilter(this);
    QWebEngineView::childEvent(event);
}

bool Browser::eventFilter(QObject* watched, QEvent* event) {
    if (FullScreenView::isUserActivation(event)) fullScreenAllowed_ = true;
    return QWebEngineView::eventFilter(watched, event);
}

void Browser::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    if (QWebEngineContextMenuRequest* request = lastContextMenuRequest()) dropRefusedTargets(*menu, *page(), *request);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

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
    // In the user's own browser a click-through outlives this program. As with a browser's
    // pop-up blocker, a page's script alone opens no window there.
    const QUrl& address = engineRequest.requestedUrl();
    if (!engineRequest.isUserInitiated()) {
        qCInfo(webLog, "a new window without the user's click or key not opened: %s",
               address.toString(QUrl::FullyEncoded).toUtf8().constData());
        return;
    }
    if (address.scheme() == QLatin1StringView("http") || address.scheme() == QLatin1StringView("https"))
        system_.openLink(address.toString(QUrl::FullyEncoded).toStdString());
}

void Browser::showUnreachablePage(const QString& serviceAddress) {
    const QUrl unreachable = unreachablePageFor(QUrl(serviceAddress));
    if (unreachable.isEmpty()) return;
    showsUnreachablePage_ = true;
    navigate(unreachable.toString(QUrl::FullyEncoded));
}

void Browser::handleLoadingChanged(const QWebEngineLoadingInfo& info) {
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
        ++navigations_;
        showsUnreachablePage_ = isUnreachablePage(info.url());
        return;
    }
    const QUrl unreachable = unreachablePageFor(info);
    if (unreachable.isEmpty()) return;
    showsUnreachablePage_ = true;
    // Not inside the engine's report of the failed load, and not over a page asked for since.
    QMetaObject::invokeMethod(
        this,
        [this, unreachable, navigations = navigations_] {
            if (navigations == navigations_) navigate(unreachable.toString(QUrl::FullyEncoded));
        },
        Qt::QueuedConnection);
}

void Browser::handleLinkHovered(const QString& link) {
    // The engine writes the link to be read (a blank, a Chinese character as they are); the
    // status text is the address as the web writes it, which the player and the desktop take.
    const QUrl address(link);
    emit statusTextChanged(address.isValid() && !address.isRelative() ? address.toString(QUrl::FullyEncoded) : link);
}

void Browser::handleFullScreenRequest(QWebEngineFullScreenRequest request) {
    if (request.toggleOn() == showsFullScreen()) {
        request.accept();
        return;
    }
    if (!request.toggleOn()) {
        fullScreenAllowed_ = false;
        delete fullScreen_;
        request.accept();
        return;
    }
    if (!fullScreenAllowed_) {
        // Refused in the one way the engine settles: a rejected request would stay waiting in the
        // page, and every later one behind it. Granted and left again at once, the page never
        // takes the screen.
        qCInfo(webLog, "full screen refused: no click or key in the page since it last left it");
        request.accept();
        QMetaObject::invokeMethod(
            this, [this] { triggerPageAction(QWebEnginePage::ExitFullScreen); }, Qt::QueuedConnection);
        return;
    }
    request.accept();
    fullScreen_ = new FullScreenView(this);
}

HtmlView::HtmlView(SystemServices& system, QWidget* parent) : Browser(system, parent) { setContextMenuPolicy(Qt::NoContextMenu); }

}  // namespace veloro
