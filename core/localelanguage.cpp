#include "core/localelanguage.h"

#include <array>
#include <cstdlib>
#include <string>

namespace veloro {
namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

Language languageOfLocale(std::string_view locale) {
    // The codeset and the modifier say nothing of the language.
    locale = locale.substr(0, locale.find_first_of(".@:"));
    const size_t split = locale.find_first_of("_-");
    if (lower(locale.substr(0, split)) != "zh") return Language::English;
    std::string_view rest = split == std::string_view::npos ? std::string_view() : locale.substr(split + 1);
    // The script, where one is named, decides; otherwise the region.
    while (!rest.empty()) {
        const size_t next = rest.find_first_of("_-");
        const std::string part = lower(rest.substr(0, next));
        if (part == "hans" || part == "cn" || part == "sg") return Language::SimplifiedChinese;
        if (part == "hant" || part == "tw" || part == "hk" || part == "mo") return Language::TraditionalChinese;
        rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
    }
    return Language::SimplifiedChinese;
}

Language languageOfUsersLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"}) {
        const char* value = std::getenv(name);
        if (value && *value) return languageOfLocale(value);
    }
    return Language::English;
}

}  // namespace veloro
