// The shell's client on Qt's network stack meets the contract every client of the program meets,
// and caps what it takes of a compressed body by its size once decompressed.
#include "platform/system/qthttpclient.h"

#include <zlib.h>

#include <QCoreApplication>
#include <QTest>
#include <map>
#include <optional>
#include <random>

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

namespace {

// `piece` repeated `times` times, in gzip's form.
std::string gzipped(const std::string& piece, size_t times) {
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    std::string out;
    char buffer[1 << 16];
    for (size_t n = 0; n < times; ++n) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
        z.avail_in = static_cast<uInt>(piece.size());
        const int flush = n + 1 == times ? Z_FINISH : Z_NO_FLUSH;
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            deflate(&z, flush);
            out.append(buffer, sizeof buffer - z.avail_out);
        } while (z.avail_out == 0 || z.avail_in > 0);
    }
    deflateEnd(&z);
    return out;
}

// Qt asks for compressed bodies and decompresses them: the cap holds for what they become.
TEST(QtHttpClient, CapsACompressedBodyByItsDecompressedSize) {
    std::string letters(kMaxHttpBody + kMaxHttpBody / 2, 'a');
    std::mt19937 random(7);
    for (char& c : letters) c = "acgt"[random() % 4];
    const std::map<std::string, std::string> bodies = {
        {"/small", gzipped(std::string(1000, 'x'), 1)},
        {"/letters", gzipped(letters, 1)},                                // some 4:1
        {"/bomb", gzipped(std::string(1024 * 1024, '\0'), 512)},           // 512 MiB in some 500 kB
    };
    ASSERT_LT(bodies.at("/letters").size(), kMaxHttpBody);
    ASSERT_LT(bodies.at("/bomb").size(), kMaxHttpBody);
    httplib::Server server;
    for (const auto& [path, body] : bodies) {
        server.Get(path, [&body](const httplib::Request&, httplib::Response& res) {
            res.set_header("Content-Encoding", "gzip");
            res.set_content(body, "application/octet-stream");  // a type the library does not compress again
        });
    }
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    waitUntilRunning(server);

    QtDriver driver;
    driver.start({2000, 20000});
    std::map<std::string, Answer> answers;
    for (const auto& [path, body] : bodies) driver.get("http://127.0.0.1:" + std::to_string(port) + path, answers[path].done());
    const bool arrived = driver.runUntil([&] {
        return std::all_of(answers.begin(), answers.end(), [](auto& a) { return a.second.arrived(); });
    });
    driver.stop();
    server.stop();
    thread.join();
    ASSERT_TRUE(arrived);
    EXPECT_TRUE(answers["/small"].reply->ok) << answers["/small"].reply->error;
    EXPECT_EQ(answers["/small"].reply->body, std::string(1000, 'x'));
    EXPECT_EQ(answers["/letters"].reply->error, "body over 1048576 bytes");
    EXPECT_EQ(answers["/letters"].reply->status, 200);
    // Qt stops a body that grows a thousandfold itself, before the cap.
    EXPECT_FALSE(answers["/bomb"].reply->ok);
    EXPECT_EQ(answers["/bomb"].reply->status, 200);
    EXPECT_NE(answers["/bomb"].reply->error, "");
}

}  // namespace
}  // namespace veloro::test
