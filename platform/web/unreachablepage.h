#pragma once
// The page a browser shows in place of a page of the service's server that cannot be reached (a
// refused or timed-out connection, a name that does not resolve): it says so in the interface
// language, with a button that loads the address again. Pages of other servers keep the
// engine's own error page.

#include <QString>
#include <QUrl>

class QWebEngineLoadingInfo;

namespace veloro {

// Set for the whole process: the program's local page (Html/Unreachable.html) and the service's
// base address, whose pages it stands in for. An empty address or page turns it off.
void setUnreachablePage(const QString& pageFile, const QString& serviceAddress);

// The address of the page, with its texts in the language in force, standing in for that address
// of the service; an empty address for an address of another server, or while it is off.
QUrl unreachablePageFor(const QUrl& serviceAddress);
// The same for a main-frame load that ended as the info says; an empty address when the load did
// not fail for want of the service's server.
QUrl unreachablePageFor(const QWebEngineLoadingInfo& info);
// Whether the address is the page's own, whatever its query.
bool isUnreachablePage(const QUrl& address);
// Whether a title the page took is its button's press, which asks to load the address again.
bool isRetryPress(const QString& title);
// The address the page stands in for, from the page's own address.
QString failedAddressOf(const QUrl& unreachablePage);

}  // namespace veloro
