#include "platform/web/shellpage.h"

#include <QWebEngineFileSystemAccessRequest>

#include "platform/web/browser.h"
#include "platform/web/ownpages.h"

namespace veloro {

ShellPage::ShellPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {
    connect(this, &QWebEnginePage::fileSystemAccessRequested, this, [](QWebEngineFileSystemAccessRequest request) {
        qCInfo(webLog, "a page's access to the file system refused: %s", qUtf8Printable(request.filePath().toString()));
        request.reject();
    });
}

bool ShellPage::acceptNavigationRequest(const QUrl& address, NavigationType type, bool isMainFrame) {
    const QString scheme = address.scheme();
    if (scheme == kOwnScheme) {
        // The button's form is sent by a click or a key on it alone: the pages run no script.
        if (isRetryAddress(address)) {
            if (isMainFrame && type == NavigationTypeFormSubmitted && ownPageOf(url()))
                QMetaObject::invokeMethod(this, &ShellPage::retryPressed, Qt::QueuedConnection);
            return false;
        }
        // As a browser's error page and crashed tab: the user's reload loads what the page stands in for.
        if (isMainFrame && type == NavigationTypeReload && !standsInFor(address).isEmpty()) {
            QMetaObject::invokeMethod(this, &ShellPage::retryPressed, Qt::QueuedConnection);
            return false;
        }
        // The program's own load, or the history's way back to what it loaded.
        return isMainFrame && ownPageOf(address) &&
               (type == NavigationTypeTyped || type == NavigationTypeBackForward || type == NavigationTypeReload);
    }
    if (scheme == QLatin1StringView("http") || scheme == QLatin1StringView("https") || scheme == QLatin1StringView("blob") ||
        scheme == QLatin1StringView("data"))
        return true;
    if (scheme == QLatin1StringView("about") &&
        (address.path() == QLatin1StringView("blank") || address.path() == QLatin1StringView("srcdoc")))
        return true;
    qCInfo(webLog, "a page's navigation refused: %s", address.toString(QUrl::FullyEncoded).toUtf8().constData());
    return false;
}

}  // namespace veloro
