// The shell's client on Qt's network stack meets the contract every client of the program meets.
#include "platform/system/qthttpclient.h"

#include <QCoreApplication>
#include <QTest>
#include <optional>

#include "tests/support/httpcontract.h"

namespace veloro::test {

struct QtDriver {
    void start(HttpTimeouts timeouts) { client.emplace(timeouts); }
    void get(std::string url, std::function<void(HttpReply)> done) { client->get(std::move(url), std::move(done)); }
    bool runUntil(const std::function<bool()>& until) { return QTest::qWaitFor(until, 15000); }
    void stop() { client.reset(); }
    void runPosted() { QCoreApplication::processEvents(); }

    std::optional<QtHttpClient> client;
};
INSTANTIATE_TYPED_TEST_SUITE_P(Qt, HttpContract, QtDriver);
}  // namespace veloro::test
