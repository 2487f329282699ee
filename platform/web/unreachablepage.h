#pragma once
// The page a browser shows in place of a page of the service's server that cannot be reached (a
// refused or timed-out connection, a name that does not resolve): the program's own unreachable
// page (veloro:unreachable), which says so in the interface language, with a button that loads
// the address again. Pages of other servers keep the engine's own error page.

#include <QString>
#include <QUrl>

class QWebEngineLoadingInfo;

namespace veloro {

// Set for the whole process: the service's base address, whose pages the page stands in for. An
// empty address turns it off.
void setUnreachablePage(const QString& serviceAddress);

// The address of the page standing in for that address of the service; an empty address for an
// address of another server, or while it is off.
QUrl unreachablePageFor(const QUrl& serviceAddress);
// The same for a main-frame load that ended as the info says; an empty address when the load did
// not fail for want of the service's server.
QUrl unreachablePageFor(const QWebEngineLoadingInfo& info);
// Whether the address is the page's own, whatever its query.
bool isUnreachablePage(const QUrl& address);

}  // namespace veloro
