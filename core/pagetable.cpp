#include "core/pagetable.h"

#include <array>

#include "core/serveraddress.h"
#include "core/settings.h"
#include "core/textnumber.h"
#include "platform/system/gbk.h"
#include "platform/system/version.h"

namespace veloro {

std::string page::textAdvertisementSwitch(int n) { return "ads/wz" + std::to_string(n) + "kg.html"; }
std::string page::textAdvertisementCaption(int n) { return "ads/ads" + std::to_string(n) + "rn.html"; }
std::string page::textAdvertisementLink(int n) { return "ads/ads" + std::to_string(n) + "dz.html"; }

namespace {

constexpr PageInfo kPages[] = {
    {page::kStart, PageKind::Page, "the service's start page, column 1", "shows the browser's error page in the main window"},
    {page::kStartupSwitch, PageKind::Switch, "start-up mode: 开 local, 关 server",
     "starts in neither mode: the main window keeps its design look and shows no page, and Exit does nothing"},
    {page::kProgramName.simplified, PageKind::Text, "program name in Simplified Chinese",
     "shows an empty program name in the title (server mode), Settings and About"},
    {page::kProgramName.traditional, PageKind::Text, "program name in Traditional Chinese",
     "shows an empty program name in the title (server mode), Settings and About"},
    {page::kProgramName.english, PageKind::Text, "program name in English",
     "shows an empty program name in the title (server mode), Settings and About"},
    {page::kColumn4Switch, PageKind::Switch, "column 4: 开 shown, 关 hidden", "keeps column 4 shown"},
    {page::kColumn5Switch, PageKind::Switch, "column 5: 开 shown, 关 hidden", "keeps column 5 shown"},
    {page::kColumn4Address, PageKind::Address, "address of column 4", "opens column 4 on an address that does not load",
     page::kColumn4Switch},
    {page::kColumn5Address, PageKind::Address, "address of column 5", "opens column 5 on an address that does not load",
     page::kColumn5Switch},
    {page::kTelevision, PageKind::Page, "column 2, live television", "shows the browser's error page in column 2"},
    {page::kApplicationCentre, PageKind::Page, "column 3, application centre", "shows the browser's error page in column 3"},
    {"ads/wz1kg.html", PageKind::Switch, "text advertisement 1 in the main window", "keeps text advertisement 1 hidden"},
    {"ads/ads1rn.html", PageKind::Text, "caption of text advertisement 1", "shows text advertisement 1 without a caption",
     "ads/wz1kg.html"},
    {"ads/ads1dz.html", PageKind::Link, "link of text advertisement 1",
     "opens nothing (not an http or https address)", "ads/wz1kg.html"},
    {page::kForcedUpgrade, PageKind::Switch, "forced-upgrade check", "skips the upgrade check"},
    {page::kThisVersion, PageKind::Switch, "this version, " VELORO_VERSION ", must be upgraded",
     "skips the forced upgrade", page::kForcedUpgrade},
    {page::kBackdropSwitch, PageKind::Switch, "backdrop advertisement, server mode",
     "never opens the backdrop advertisement; its timer keeps ticking every 60 s"},
    {page::kBackdropPeriod, PageKind::Number, "backdrop advertisement period in seconds",
     "opens the backdrop advertisement once, then stops its timer", page::kBackdropSwitch},
    {page::kBackdropPage, PageKind::Page, "backdrop advertisement page", "shows the browser's error page in the backdrop window",
     page::kBackdropSwitch},
    {page::kSidePopupSwitch, PageKind::Switch, "side pop-up, server mode", "never shows the side pop-up"},
    {page::kSidePopupPage, PageKind::Page, "side pop-up advertisement page", "shows the browser's error page in the side pop-up",
     page::kSidePopupSwitch},
    {"ads/wz2kg.html", PageKind::Switch, "text advertisement 2 in the player window", "keeps text advertisement 2 hidden"},
    {"ads/ads2rn.html", PageKind::Text, "caption of text advertisement 2", "shows text advertisement 2 without a caption",
     "ads/wz2kg.html"},
    {"ads/ads2dz.html", PageKind::Link, "link of text advertisement 2",
     "opens nothing (not an http or https address)", "ads/wz2kg.html"},
    {"ads/wz3kg.html", PageKind::Switch, "text advertisement 3 in the application window", "keeps text advertisement 3 hidden"},
    {"ads/ads3rn.html", PageKind::Text, "caption of text advertisement 3", "shows text advertisement 3 without a caption",
     "ads/wz3kg.html"},
    {"ads/ads3dz.html", PageKind::Link, "link of text advertisement 3",
     "opens nothing (not an http or https address)", "ads/wz3kg.html"},
    {"ads/wz4kg.html", PageKind::Switch, "text advertisement 4 in the second application window",
     "keeps text advertisement 4 hidden"},
    {"ads/ads4rn.html", PageKind::Text, "caption of text advertisement 4", "shows text advertisement 4 without a caption",
     "ads/wz4kg.html"},
    {"ads/ads4dz.html", PageKind::Link, "link of text advertisement 4",
     "opens nothing (not an http or https address)", "ads/wz4kg.html"},
    {page::kExitPopupSwitch, PageKind::Switch, "exit pop-up, server mode", "does nothing on Exit in the server mode"},
    {page::kExitPopupPage, PageKind::Page, "exit pop-up advertisement page", "shows the browser's error page in the exit pop-up",
     page::kExitPopupSwitch},
    {page::kLanguageForceSwitch, PageKind::Switch, "forced language on Exit, server mode", "does nothing on Exit in the server mode"},
    {page::kForcedLanguage, PageKind::Language, "the language forced on Exit",
     "stores it as the language: the next start finds no language, keeps the design look and shows no page",
     page::kLanguageForceSwitch},
    {page::kSupportAccount, PageKind::Text, "support account number", "opens the support chat without an account number"},
    {page::kVersion, PageKind::Text, "main program version in About", "shows the About version line without a version"},
    {page::kUpgradeVersion, PageKind::Text, "upgrade program version in About", "shows the About version line without a version"},
    {page::kAboutDescription.simplified, PageKind::Text, "About description in Simplified Chinese", "shows About without a description"},
    {page::kAboutDescription.traditional, PageKind::Text, "About description in Traditional Chinese", "shows About without a description"},
    {page::kAboutDescription.english, PageKind::Text, "About description in English", "shows About without a description"},
};

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n\f\v";
    size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool isUtf8WithGbkForm(std::string_view bytes) {
    bool wide = false;
    for (unsigned char c : bytes) wide = wide || c >= 0x80;
    return wide && gbkToUtf8(bytes) != bytes && utf8ToGbk(bytes).has_value();
}

}  // namespace

std::span<const PageInfo> serverPageTable() { return kPages; }

const PageInfo* findServerPage(std::string_view path) {
    for (const PageInfo& page : kPages)
        if (page.path == path) return &page;
    return nullptr;
}

int periodToMilliseconds(std::string_view text) {
    const double seconds = textToNumber(text);
    // Shorter, the period page would be asked for, and the backdrop window brought back the
    // instant it is closed, many times a second.
    if (seconds > 0 && seconds < 1) return 1000;
    return truncateToInt(seconds * 1000);
}

std::optional<std::string> pageProblem(PageKind kind, std::string_view text) {
    switch (kind) {
        case PageKind::Page:
            if (text.empty()) return "empty";
            return std::nullopt;
        case PageKind::Switch:
            if (readSwitch(text) != Switch::Neither) return std::nullopt;
            return "not exactly 开 or 关";
        case PageKind::Number: {
            if (periodToMilliseconds(text) > 0) return std::nullopt;
            if (textToNumber(text) == 0 && trimmed(text).find_first_of("0123456789") != 0) return "not a number";
            return "not a positive period";
        }
        case PageKind::Address:
        case PageKind::Link:
            if (isWebAddress(addressFromText(text))) return std::nullopt;
            return "not an absolute http or https address";
        case PageKind::Text:
            if (text.empty()) return "empty";
            if (text.find(kReplacement) != std::string_view::npos) return "not valid GBK text";
            return std::nullopt;
        case PageKind::Language:
            if (languageFromCode(text, Comparison::ExactText)) return std::nullopt;
            return "not 1, 2 or 3";
    }
    return std::nullopt;
}

std::optional<std::string> pageRemedy(PageKind kind, std::string_view body) {
    std::string_view bytes = body.substr(0, body.find('\0'));
    std::string remedy;
    auto add = [&remedy](std::string_view step) { remedy += (remedy.empty() ? "" : ", ") + std::string(step); };
    if (bytes.starts_with(kUtf8Bom)) {
        bytes.remove_prefix(kUtf8Bom.size());
        add("remove the byte-order mark");
    }
    std::string text = gbkToUtf8(bytes);
    if (pageProblem(kind, text) && isUtf8WithGbkForm(bytes)) {
        text = std::string(bytes);
        add("save it in GBK, not UTF-8");
    }
    if (pageProblem(kind, text) && trimmed(text) != text) {
        text = std::string(trimmed(text));
        add("remove the blanks and line breaks around the value");
    }
    if (remedy.empty() || pageProblem(kind, text)) return std::nullopt;
    return remedy + " (it then reads \"" + text + "\")";
}

}  // namespace veloro
