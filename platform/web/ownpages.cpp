/*
 * Builds, recognises and serves the addresses of the program's own pages, with the table kPages
 * tying each page to its path, file and texts. The scheme has to be registered before a profile
 * gets its handler; a request then runs through ownPageOf to find the page and ownPageBytes to
 * read and fill its file. The address a page stands in for travels in the query, which serving
 * ignores.
 */
#include "platform/web/ownpages.h"

#include <QBuffer>
#include <QFile>
#include <QStringList>
#include <QUrlQuery>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <array>

#include "platform/system/pagecolours.h"
#include "platform/web/webtexts.h"

namespace veloro {
namespace {

// The fill-ins of a page file: "{{name}}" becomes the text, HTML-escaped.
struct FillIn {
    // An empty name marks an unused slot, which ownPageBytes skips.
    const char* name;
    WebText text;
};

struct PageKind {
    OwnPage page;
    const char* path;  // in the address: veloro:<path>
    const char* file;  // in the page files' folder
    std::array<FillIn, 4> fillIns;
};

constexpr WebText kPageLanguage = {"zh-CN", "zh-TW", "en"};
constexpr WebText kNone = {"", "", ""};

constexpr std::array<PageKind, 3> kPages = {{
    {OwnPage::Loading, "loading", "Loading.html", {{{"lang", kPageLanguage}, {"", kNone}, {"", kNone}, {"", kNone}}}},
    {OwnPage::Unreachable,
     "unreachable",
     "Notice.html",
     {{{"lang", kPageLanguage},
       {"title", webtexts::kUnreachableTitle},
       {"text", webtexts::kUnreachableText},
       {"retry", webtexts::kUnreachableRetry}}}},
    {OwnPage::Crashed,
     "crashed",
     "Notice.html",
     {{{"lang", kPageLanguage},
       {"title", webtexts::kCrashedTitle},
       {"text", webtexts::kCrashedText},
       {"retry", webtexts::kCrashedRetry}}}},
}};

// Not in kPages, so ownPageOf returns nothing for it and a request for it would fail as not found.
constexpr QLatin1StringView kRetryPath("retry");

QString& pagesFolder() {
    static QString folder;
    return folder;
}

// Callers dereference the result unchecked, so a new OwnPage value needs its row in kPages.
const PageKind* kindOf(OwnPage page) {
    for (const PageKind& kind : kPages)
        if (kind.page == page) return &kind;
    return nullptr;
}

}  // namespace

void registerOwnPagesScheme() {
    QWebEngineUrlScheme scheme(QByteArray(kOwnScheme.data(), kOwnScheme.size()));
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    // Local: only the program (and the scheme's own pages) can load or navigate to its pages.
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
}

void serveOwnPages(QWebEngineProfile* profile) {
    // The profile is the handler's parent and deletes it; installing does not pass ownership to
    // the engine.
    profile->installUrlSchemeHandler(QByteArray(kOwnScheme.data(), kOwnScheme.size()), new OwnPagesHandler(profile));
}

// Empty stays empty, since ownPageBytes takes that as not set; a lone slash would make it read
// from the file system's root.
void setOwnPagesFolder(const QString& folder) { pagesFolder() = folder.isEmpty() ? QString() : folder + '/'; }

QUrl ownPageAddress(OwnPage page, const QUrl& standsInFor) {
    QUrl address;
    address.setScheme(kOwnScheme);
    address.setPath(QLatin1StringView(kindOf(page)->path));
    if (!standsInFor.isEmpty()) {
        // Fully percent-encoded, so that it reads back as it was put in ("+" and "&" included).
        const QString value = standsInFor.toString(QUrl::FullyEncoded);
        // A query of "?a=1&b=2" is stored as "%3Fa%3D1%26b%3D2", so its "&" cannot end the address
        // item early.
        address.setQuery(QStringLiteral("address=") + QString::fromLatin1(QUrl::toPercentEncoding(value)), QUrl::StrictMode);
    }
    return address;
}

std::optional<OwnPage> ownPageOf(const QUrl& address) {
    if (address.scheme() != kOwnScheme) return std::nullopt;
    for (const PageKind& kind : kPages)
        if (address.path() == QLatin1StringView(kind.path)) return kind.page;
    return std::nullopt;
}

QString standsInFor(const QUrl& ownPage) {
    const std::optional<OwnPage> page = ownPageOf(ownPage);
    // The loading page yields nothing even if its address carries a query.
    if (!page || *page == OwnPage::Loading) return {};
    return QUrlQuery(ownPage).queryItemValue(QStringLiteral("address"), QUrl::FullyDecoded);
}

bool isRetryAddress(const QUrl& address) { return address.scheme() == kOwnScheme && address.path() == kRetryPath; }

QByteArray ownPageBytes(OwnPage page) {
    const PageKind* kind = kindOf(page);
    if (pagesFolder().isEmpty()) return {};
    QFile file(pagesFolder() + QLatin1StringView(kind->file));
    // The page files are small; a larger one is not a page of ours.
    constexpr qint64 kMaxBytes = 1 << 20;
    // The limit is 1048576 bytes, and a file of exactly that size is still served. A file that is
    // too large or cannot be opened gives an empty page, not an error.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxBytes) return {};
    // The skin's colours first: the texts filled in after them may hold anything.
    QString text = QString::fromStdString(fillPaletteColours(file.readAll().toStdString()));
    // Escaping turns "<" in a text into "&lt;", so a text cannot add markup to the page.
    for (const FillIn& fill : kind->fillIns)
        if (*fill.name) text.replace(QStringLiteral("{{%1}}").arg(QLatin1StringView(fill.name)), webText(fill.text).toHtmlEscaped());
    return text.toUtf8();
}

void OwnPagesHandler::requestStarted(QWebEngineUrlRequestJob* job) {
    const std::optional<OwnPage> page = ownPageOf(job->requestUrl());
    if (!page || job->requestMethod() != QByteArrayLiteral("GET")) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // The reply is read after this function returns, so the buffer belongs to the job and lives as
    // long as it does.
    auto* body = new QBuffer(job);
    body->setData(ownPageBytes(*page));
    body->open(QIODevice::ReadOnly);
    job->reply(QByteArrayLiteral("text/html"), body);
}

}  // namespace veloro
