#include "core/serverpages.h"

#include <chrono>
#include <utility>

#include "core/textnumber.h"
#include "platform/system/files.h"
#include "platform/system/inifile.h"

namespace veloro {
namespace {

constexpr std::string_view kSection = "Service";

long secondsToMs(const std::string& text, long fallbackMs) {
    double seconds = textToNumber(text);
    if (seconds <= 0 || seconds > 3600) return fallbackMs;
    return static_cast<long>(seconds * 1000);
}

}  // namespace

std::optional<std::string> ServiceSettings::keyText(const std::string& serviceIniPath) {
    std::string key = readIniValue(serviceIniPath, kSection, "Key");
    if (key.empty()) return std::nullopt;
    return key;
}

ServiceSettings ServiceSettings::load(const std::string& serviceIniPath) {
    IniDocument ini(readWholeFile(serviceIniPath));
    std::string key = ini.value(kSection, "Key");
    ServiceSettings s;
    s.serverAddress = DecipherText(ini.value(kSection, "Server"), key);
    s.websiteAddress = DecipherText(ini.value(kSection, "Website"), key);
    s.timeouts.connectMs = secondsToMs(ini.value(kSection, "ConnectTimeout"), s.timeouts.connectMs);
    s.timeouts.fetchMs = secondsToMs(ini.value(kSection, "FetchTimeout"), s.timeouts.fetchMs);
    return s;
}

namespace {

// An error status is an answer; without a status no answer came.
PageAnswer answerOf(HttpReply reply) {
    if (reply.ok) return PageAnswer(std::move(reply.body));
    return reply.status != 0 ? PageAnswer(std::string()) : PageAnswer::unanswered();
}

}  // namespace

PageTransport transportOver(HttpGet get, FailedFetchReport failed) {
    return [get = std::move(get), failed = std::move(failed)](const std::string& url, std::function<void(PageAnswer)> done) {
        const auto asked = std::chrono::steady_clock::now();
        get(url, [done = std::move(done), failed, url, asked](HttpReply reply) {
            if (!reply.ok && failed) {
                const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked);
                failed({url, reply.error.empty() ? "no answer" : reply.error, static_cast<long>(took.count())});
            }
            done(answerOf(std::move(reply)));
        });
    };
}

ServerPages::ServerPages(std::string baseAddress, PageTransport transport)
    : base_(std::move(baseAddress)), transport_(std::move(transport)) {}

std::string ServerPages::pageAddress(std::string_view path) const { return base_ + std::string(path); }

PageFetch ServerPages::fetch(std::string_view path) {
    auto state = std::make_shared<PageFetch::State>();
    auto answer = [state](PageAnswer reply) {
        state->text = bodyToText(reply.body);
        state->serverAnswered = reply.serverAnswered;
        state->ready = true;
        if (std::coroutine_handle<> waiter = std::exchange(state->waiter, {})) waiter.resume();
    };
    if (base_.empty()) {
        answer(PageAnswer::unanswered());
    } else {
        transport_(pageAddress(path), std::move(answer));
    }
    return PageFetch(std::move(state));
}

}  // namespace veloro
