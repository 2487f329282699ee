#include "core/serverpages.h"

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

ServerPages::ServerPages(std::string baseAddress, HttpTimeouts timeouts)
    : base_(std::move(baseAddress)), http_(timeouts) {}

std::string ServerPages::pageAddress(std::string_view path) const { return base_ + std::string(path); }

std::string ServerPages::fetchPage(std::string_view path) {
    if (base_.empty()) return {};
    return bodyToText(http_.get(pageAddress(path)));
}

Switch ServerPages::fetchSwitch(std::string_view path) { return readSwitch(fetchPage(path)); }

}  // namespace veloro
