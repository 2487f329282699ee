#pragma once
// Every page that the shell reads from the service's server, with the kind of body its role
// needs and what the shell does when the body does not fit. The operators' page tool checks
// a web root against this table.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/language.h"
#include "platform/system/version.h"

namespace veloro {

// The pages by their role, as the session asks for them; relative to the base address.
namespace page {
inline constexpr std::string_view kStart = "";
inline constexpr std::string_view kStartupSwitch = "ads/ksqd.html";
// The program's name in each interface language.
inline constexpr LanguageTexts kProgramName{"ads/namejt.html", "ads/nameft.html", "ads/nameyy.html"};
inline constexpr std::string_view kColumn4Switch = "ads/zdylm1.html";
inline constexpr std::string_view kColumn5Switch = "ads/zdylm2.html";
inline constexpr std::string_view kColumn4Address = "ads/zdylm1dz.html";
inline constexpr std::string_view kColumn5Address = "ads/zdylm2dz.html";
inline constexpr std::string_view kTelevision = "ads/tv.html";
inline constexpr std::string_view kApplicationCentre = "ads/app.html";
inline constexpr std::string_view kForcedUpgrade = "ads/qzsj.html";
// Whether this version must be upgraded: the version's own page.
inline constexpr std::string_view kThisVersion = "ads/" VELORO_VERSION ".html";
inline constexpr std::string_view kBackdropSwitch = "ads/btkg.html";
inline constexpr std::string_view kBackdropPeriod = "ads/btsj.html";
inline constexpr std::string_view kBackdropPage = "ads/beitou.html";
inline constexpr std::string_view kSidePopupSwitch = "ads/ytkg.html";
inline constexpr std::string_view kSidePopupPage = "ads/youtan.html";
inline constexpr std::string_view kExitPopupSwitch = "ads/ttkg.html";
inline constexpr std::string_view kExitPopupPage = "ads/tuitan.html";
inline constexpr std::string_view kLanguageForceSwitch = "ads/rjyyqz.html";
inline constexpr std::string_view kForcedLanguage = "ads/rjyy.html";
inline constexpr std::string_view kSupportAccount = "ads/kefuqq.html";
inline constexpr std::string_view kVersion = "ads/bb.html";
inline constexpr std::string_view kUpgradeVersion = "ads/sjbb.html";
inline constexpr LanguageTexts kAboutDescription{"ads/gyrjjt.html", "ads/gyrjft.html", "ads/gyrjyy.html"};
// The pages of text advertisement n, 1 to 4.
std::string textAdvertisementSwitch(int n);
std::string textAdvertisementCaption(int n);
std::string textAdvertisementLink(int n);
}  // namespace page

enum class PageKind {
    Page,      // a page shown in a browser: it must be there
    Switch,    // exactly "开" or "关"
    Number,    // a number of seconds that gives a positive timer period
    Address,   // an absolute http or https address
    Link,      // a link for the desktop's opener: an http or https address, as an Address
    Text,      // a name, caption, version or account number: not empty
    Language,  // "1", "2" or "3"
};

struct PageInfo {
    std::string_view path;       // relative to the base address; "" is the start page
    PageKind kind;
    std::string_view role;       // what the page steers
    std::string_view whenWrong;  // what the shell does when the body does not fit the kind
    std::string_view gate = {};  // a switch page: while it reads "关", the shell never reads this page
};

// In the order the shell first meets them.
std::span<const PageInfo> serverPageTable();
// The entry for a relative path ("ads/ksqd.html"); nothing for a page the shell does not read.
const PageInfo* findServerPage(std::string_view path);

// Why a body, taken as text the way the shell takes it, does not fit the kind; nothing when it
// fits. Any body but the empty one fits a Page.
std::optional<std::string> pageProblem(PageKind kind, std::string_view text);

// The backdrop timer's period for the text of the period page, in milliseconds as the shell
// sets it: seconds times 1000, truncated toward zero; a positive period under a second counts as
// one second; 0 or less stops the timer.
int periodToMilliseconds(std::string_view text);

// A likely cause of a body that does not fit, found by reading the bytes more leniently (a
// byte-order mark, UTF-8 in place of GBK, blanks or line breaks around the value); nothing
// when no lenient reading fits either.
std::optional<std::string> pageRemedy(PageKind kind, std::string_view body);

}  // namespace veloro
