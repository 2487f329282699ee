/*
 * Decides whether a failed load gets the program's unreachable page, by comparing the failed
 * address with one process-wide base address. Until setUnreachablePage gives that base, both
 * lookups return an empty address.
 */
#include "platform/web/unreachablepage.h"

#include <QWebEngineLoadingInfo>

#include "platform/web/ownpages.h"

namespace veloro {
namespace {

QString& serviceAddress() {
    static QString address;
    return address;
}

bool isServicePage(const QUrl& address) {
    const QString& service = serviceAddress();
    // A prefix match; without the empty test, an unset base would match every address.
    return !service.isEmpty() && address.toString(QUrl::FullyEncoded).startsWith(service);
}

}  // namespace

void setUnreachablePage(const QString& service) {
    // Compared in the form the engine reports addresses in.
    serviceAddress() = service.isEmpty() ? QString() : QUrl(service).toString(QUrl::FullyEncoded);
}

QUrl unreachablePageFor(const QWebEngineLoadingInfo& info) {
    if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus) return {};
    const auto domain = info.errorDomain();
    if (domain != QWebEngineLoadingInfo::ConnectionErrorDomain && domain != QWebEngineLoadingInfo::DnsErrorDomain) return {};
    return unreachablePageFor(info.url());
}

QUrl unreachablePageFor(const QUrl& address) {
    if (!isServicePage(address)) return {};
    return ownPageAddress(OwnPage::Unreachable, address);
}

// For an address that is no own page the optional is empty and compares unequal.
bool isUnreachablePage(const QUrl& address) { return ownPageOf(address) == OwnPage::Unreachable; }

}  // namespace veloro
