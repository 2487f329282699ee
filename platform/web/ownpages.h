#pragma once
// The program's own pages (loading, unreachable, crashed) come through a scheme of the program's
// own, "veloro:", served from the page files of the program folder's Html/. The scheme is local:
// a web page can neither load nor navigate to it, and no browser of the program loads file:.
// The pages run no script; their button sends a form to veloro:retry, a navigation that the
// browser takes in hand (ShellPage), so it acts only when the user presses it.

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>
#include <optional>

class QWebEngineProfile;
class QWebEngineUrlRequestJob;

namespace veloro {

enum class OwnPage { Loading, Unreachable, Crashed };

inline constexpr QLatin1StringView kOwnScheme("veloro");

// Registers the scheme with the browser engine; before the application object exists.
void registerOwnPagesScheme();
// Serves the scheme's pages to the browsers of the profile.
void serveOwnPages(QWebEngineProfile* profile);
// The folder of the page files (the program folder's Html/); until it is set, every own page
// is served empty.
void setOwnPagesFolder(const QString& folder);

// The page's address; the unreachable and crashed pages carry the address they stand in for.
QUrl ownPageAddress(OwnPage page, const QUrl& standsInFor = {});
std::optional<OwnPage> ownPageOf(const QUrl& address);
// The address an unreachable or crashed page stands in for (empty for another address).
QString standsInFor(const QUrl& ownPage);
// The address that the pages' button leads to.
bool isRetryAddress(const QUrl& address);

// The page as served: its file with its texts filled in, in the interface language in force.
QByteArray ownPageBytes(OwnPage page);

class OwnPagesHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override;
};

}  // namespace veloro
