#include "platform/web/unreachablepage.h"

#include <QStringList>
#include <QUrlQuery>
#include <QWebEngineLoadingInfo>

#include "platform/web/webtexts.h"

namespace veloro {
namespace {

constexpr WebText kTitle = {"无法连接到服务", "無法連線到服務", "The service cannot be reached"};
constexpr WebText kText = {"请检查网络连接，稍后再试。", "請檢查網路連線，稍後再試。",
                           "Check the network connection and try again."};
constexpr WebText kRetry = {"重试", "重試", "Try again"};
constexpr WebText kPageLanguage = {"zh-CN", "zh-TW", "en"};
// What the page's title becomes at each press of its button, followed by the press's number.
constexpr QLatin1StringView kRetryTitle("veloro:retry:");

struct Setup {
    QUrl page;
    QString serviceAddress;
};

Setup& setup() {
    static Setup s;
    return s;
}

bool isServicePage(const QUrl& address) {
    const QString& service = setup().serviceAddress;
    return !service.isEmpty() && address.toString(QUrl::FullyEncoded).startsWith(service);
}

}  // namespace

void setUnreachablePage(const QString& pageFile, const QString& serviceAddress) {
    const bool on = !pageFile.isEmpty() && !serviceAddress.isEmpty();
    setup().page = on ? QUrl::fromLocalFile(pageFile) : QUrl();
    // Compared in the form the engine reports addresses in.
    setup().serviceAddress = on ? QUrl(serviceAddress).toString(QUrl::FullyEncoded) : QString();
}

QUrl unreachablePageFor(const QWebEngineLoadingInfo& info) {
    if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus) return {};
    const auto domain = info.errorDomain();
    if (domain != QWebEngineLoadingInfo::ConnectionErrorDomain && domain != QWebEngineLoadingInfo::DnsErrorDomain) return {};
    return unreachablePageFor(info.url());
}

QUrl unreachablePageFor(const QUrl& serviceAddress) {
    if (setup().page.isEmpty() || !isServicePage(serviceAddress)) return {};
    // Every value fully percent-encoded, so that the page reads back what was put in ("+" and "&"
    // of an address included).
    QStringList items;
    auto add = [&items](const char* name, const QString& value) {
        items << QLatin1StringView(name) + '=' + QString::fromLatin1(QUrl::toPercentEncoding(value));
    };
    add("title", webText(kTitle));
    add("text", webText(kText));
    add("retry", webText(kRetry));
    add("lang", webText(kPageLanguage));
    add("address", serviceAddress.toString(QUrl::FullyEncoded));
    QUrl page = setup().page;
    page.setQuery(items.join('&'), QUrl::StrictMode);
    return page;
}

bool isUnreachablePage(const QUrl& address) {
    return !setup().page.isEmpty() && address.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment) == setup().page;
}

bool isRetryPress(const QString& title) { return title.startsWith(kRetryTitle); }

QString failedAddressOf(const QUrl& unreachablePage) {
    return QUrlQuery(unreachablePage).queryItemValue(QStringLiteral("address"), QUrl::FullyDecoded);
}

}  // namespace veloro
