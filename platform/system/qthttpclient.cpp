/*
 * Runs GETs on Qt's event loop and follows their redirects by hand. get checks the address and
 * creates a Transfer, send issues one request for it, and the finished handler either sends the
 * next hop with the same Transfer or has it judged and hands the result to done. The handlers
 * share the Transfer, so the deadline and the redirect count carry over from one reply to the
 * next. Refusals are queued too, so done does not run inside get.
 */
#include "platform/system/qthttpclient.h"

#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>
#include <chrono>

#include "platform/system/version.h"

namespace veloro {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMaxRedirects = 10;

// The proxies the environment (or the desktop) names, asked for each fetch, whatever the
// application-wide setting (which the browser engine reads too) and Qt's build default.
class SystemProxies : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override { return systemProxyForQuery(query); }
};

bool isWebScheme(const QUrl& url) {
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

bool isSuccess(long status) { return status >= 200 && status <= 299; }
bool isRedirect(long status) { return status >= 300 && status <= 399; }

}  // namespace

// One fetch while it runs, across its redirects: the body so far and why it was stopped, if it was.
struct QtHttpClient::Transfer {
    std::function<void(HttpReply)> done;
    Clock::time_point deadline;
    QByteArray body;
    bool tooLarge = false;
    std::string stopped;  // a time limit that ran out, a redirect refused
    int redirects = 0;

    // The order matters: an abort leaves an error on the reply as well, so the program's own
    // reasons are tested first. A 404 also counts as an error in Qt but is told as "HTTP status
    // 404"; Qt's text serves when no status came (0) or a 2xx answer broke off.
    HttpReply judge(QNetworkReply* reply) {
        HttpReply result;
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const bool failed = reply->error() != QNetworkReply::NoError;
        if (tooLarge)
            result.error = "body over " + std::to_string(kMaxHttpBody) + " bytes";
        else if (!stopped.empty())
            result.error = stopped;
        else if (failed && (result.status == 0 || isSuccess(result.status)))
            result.error = reply->errorString().toStdString();  // no answer, or a broken one
        else if (!isSuccess(result.status))
            result.error = "HTTP status " + std::to_string(result.status);
        else
            result.ok = true;
        if (result.ok) result.body = body.toStdString();
        return result;
    }
};

QtHttpClient::QtHttpClient(HttpTimeouts timeouts)
    : timeouts_(timeouts), manager_(std::make_unique<QNetworkAccessManager>()) {
    manager_->setProxyFactory(new SystemProxies);
    // The redirects are followed here: Qt's own following of them (in 6.4) ends a chain of a few
    // hops on a kept-alive connection with a status of 100 and no error.
    manager_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

// A reply aborted here would still tell its end; cut from its handlers first, it tells no one.
QtHttpClient::~QtHttpClient() {
    // The replies are children of the manager. A fetch still running ends here without its done
    // being called.
    for (QNetworkReply* reply : manager_->findChildren<QNetworkReply*>()) {
        reply->disconnect();
        reply->abort();
    }
}

void QtHttpClient::get(std::string url, std::function<void(HttpReply)> done) {
    if (url.empty()) return refuse("no address", std::move(done));
    const QUrl address(QString::fromStdString(url));
    if (!address.isValid() || !isWebScheme(address)) return refuse("not an http or https address", std::move(done));
    auto transfer = std::make_shared<Transfer>();
    transfer->done = std::move(done);
    transfer->deadline = Clock::now() + std::chrono::milliseconds(timeouts_.fetchMs);
    send(address, std::move(transfer));
}

void QtHttpClient::send(const QUrl& address, std::shared_ptr<Transfer> transfer) {
    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArray(kUserAgent.data(), kUserAgent.size()));
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    QNetworkReply* reply = manager_->get(request);

    // The timer belongs to the reply, so it goes with it and the finished handler can find it. The
    // reason is stored before abort, because abort emits finished at once and that handler reads
    // it.
    auto stopAfter = [reply, transfer](long ms, std::string why) {
        auto* timer = new QTimer(reply);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, reply, [reply, transfer, why = std::move(why)] {
            transfer->stopped = why;
            reply->abort();
        });
        timer->start(static_cast<int>(std::max<long>(ms, 0)));
        return timer;
    };
    // The deadline spans all hops: with 8000 ms in total, a hop sent after 3000 ms has 5000 left.
    // The connection limit starts afresh for each hop.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(transfer->deadline - Clock::now()).count();
    QTimer* connecting = stopAfter(timeouts_.connectMs, "connection timed out after " + std::to_string(timeouts_.connectMs) + " ms");
    stopAfter(left, "timed out after " + std::to_string(timeouts_.fetchMs) + " ms");
    QObject::connect(reply, &QNetworkReply::requestSent, connecting, &QTimer::stop);

    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, transfer] {
        // Tested before appending, so an oversized chunk is never copied; a body of exactly
        // kMaxHttpBody bytes passes.
        if (transfer->body.size() + reply->bytesAvailable() > static_cast<qint64>(kMaxHttpBody)) {
            transfer->tooLarge = true;
            reply->abort();
            return;
        }
        transfer->body += reply->readAll();
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply, transfer] {
        // The timers' connections are not the reply's own, so disconnecting the reply would not
        // silence them while it waits for deletion.
        for (QTimer* timer : reply->findChildren<QTimer*>()) timer->stop();
        reply->disconnect();
        reply->deleteLater();
        const long status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QUrl target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        // A 3xx without a target, such as 304, is not followed and ends as an HTTP status error.
        if (transfer->stopped.empty() && !transfer->tooLarge && isRedirect(status) && !target.isEmpty()) {
            const QUrl next = reply->url().resolved(target);
            // The tenth redirect is still followed; the eleventh ends the fetch.
            if (++transfer->redirects > kMaxRedirects) {
                transfer->stopped = "more than " + std::to_string(kMaxRedirects) + " redirects";
            } else if (!isWebScheme(next)) {
                transfer->stopped = "redirected to an address other than http or https";
            } else {
                // The redirect answer's own body must not run into the next one's or count towards
                // the cap.
                transfer->body.clear();
                return send(next, transfer);
            }
        }
        if (!transfer->tooLarge && transfer->stopped.empty()) transfer->body += reply->readAll();
        if (transfer->body.size() > static_cast<qint64>(kMaxHttpBody)) transfer->tooLarge = true;
        HttpReply result = transfer->judge(reply);
        auto done = std::move(transfer->done);
        done(std::move(result));
    });
}

void QtHttpClient::refuse(std::string reason, std::function<void(HttpReply)> done) {
    // Bound to the manager, so a refusal still queued when the client is destroyed is dropped.
    QMetaObject::invokeMethod(manager_.get(), [reason = std::move(reason), done = std::move(done)] {
        HttpReply reply;
        reply.error = reason;
        done(std::move(reply));
    }, Qt::QueuedConnection);
}

}  // namespace veloro
