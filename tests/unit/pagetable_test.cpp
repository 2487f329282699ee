// The page table and the verdict on a page's body: the shell's own reading of switches,
// numbers and texts decides.
#include "core/pagetable.h"

#include <gtest/gtest.h>

#include <set>

#include "core/serveraddress.h"
#include "tests/support/switchbodies.h"

namespace veloro {
namespace {

using test::kOnGbk;
using test::kOffGbk;

struct BodyCase {
    const char* name;
    PageKind kind;
    std::string body;  // the bytes as served
    bool fits;
};

class PageBody : public ::testing::TestWithParam<BodyCase> {};

TEST_P(PageBody, FitsItsKindExactlyWhenTheShellCanUseIt) {
    const BodyCase& c = GetParam();
    EXPECT_EQ(!pageProblem(c.kind, bodyToText(c.body)).has_value(), c.fits);
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, PageBody,
    ::testing::Values(
        BodyCase{"SwitchOn", PageKind::Switch, kOnGbk, true},
        BodyCase{"SwitchOff", PageKind::Switch, kOffGbk, true},
        BodyCase{"SwitchBeforeAZeroByte", PageKind::Switch, kOnGbk + std::string("\0x", 2), true},
        BodyCase{"SwitchWithLineBreak", PageKind::Switch, kOnGbk + "\n", false},
        BodyCase{"SwitchWithCrLf", PageKind::Switch, kOffGbk + "\r\n", false},
        BodyCase{"SwitchWithBlankBefore", PageKind::Switch, " " + kOnGbk, false},
        BodyCase{"SwitchWithByteOrderMark", PageKind::Switch, "\xEF\xBB\xBF" + kOnGbk, false},
        BodyCase{"SwitchInUtf8", PageKind::Switch, "\xE5\xBC\x80", false},
        BodyCase{"SwitchAsWord", PageKind::Switch, "on", false},
        BodyCase{"SwitchEmpty", PageKind::Switch, "", false},
        BodyCase{"NumberWhole", PageKind::Number, "300", true},
        BodyCase{"NumberFraction", PageKind::Number, "0.5", true},
        BodyCase{"NumberWithUnit", PageKind::Number, "300s", true},  // the shell reads the leading number
        BodyCase{"NumberZero", PageKind::Number, "0", false},
        BodyCase{"NumberBelowAMillisecond", PageKind::Number, "0.0004", true},  // counts as one second
        BodyCase{"NumberNegative", PageKind::Number, "-5", false},
        BodyCase{"NumberWord", PageKind::Number, "five", false},
        BodyCase{"NumberEmpty", PageKind::Number, "", false},
        BodyCase{"AddressHttp", PageKind::Address, "http://127.0.0.1:8731/games/index.html", true},
        BodyCase{"AddressHttpsWithQuery", PageKind::Address, "https://video.example/p?id=3&k=a", true},
        BodyCase{"AddressUpperCaseScheme", PageKind::Address, "HTTP://video.example/", true},
        BodyCase{"AddressRelative", PageKind::Address, "games/index.html", false},
        BodyCase{"AddressPlaceholder", PageKind::Address, "{{BASE}}games/index.html", false},
        BodyCase{"AddressOtherScheme", PageKind::Address, "ftp://video.example/", false},
        BodyCase{"AddressNoHost", PageKind::Address, "http://", false},
        BodyCase{"AddressWithFinalLineBreak", PageKind::Address, "http://video.example/\r\n", true},  // read as a browser reads it
        BodyCase{"AddressWithControlInside", PageKind::Address, "http://video.example/\x01" "a", false},
        BodyCase{"AddressWithBlank", PageKind::Address, "http://video.example/a b", false},  // no address: it could pass for two
        BodyCase{"AddressWithEscapedBlank", PageKind::Address, "http://video.example/a%20b", true},
        BodyCase{"AddressEmpty", PageKind::Address, "", false},
        BodyCase{"LinkWeb", PageKind::Link, "https://video.example/promo\n", true},
        BodyCase{"LinkMail", PageKind::Link, "mailto:ads@video.example?attach=/etc/shadow", false},
        BodyCase{"LinkShare", PageKind::Link, "smb://share.example/public/run.desktop", false},
        BodyCase{"LinkUpperCaseWeb", PageKind::Link, "HTTP://video.example/promo", true},
        BodyCase{"LinkScript", PageKind::Link, " javascript:alert(1)", false},
        BodyCase{"LinkNoScheme", PageKind::Link, "www.video.example", false},
        BodyCase{"TextChinese", PageKind::Text, "\xCE\xAC\xC2\xE5", true},
        BodyCase{"TextAscii", PageKind::Text, "10001", true},
        BodyCase{"TextEmpty", PageKind::Text, "", false},
        BodyCase{"TextNotGbk", PageKind::Text, "\xFF\xFF", false},
        BodyCase{"LanguageOne", PageKind::Language, "1", true},
        BodyCase{"LanguageThree", PageKind::Language, "3", true},
        BodyCase{"LanguageFour", PageKind::Language, "4", false},
        BodyCase{"LanguageAsDecimal", PageKind::Language, "1.0", false},
        BodyCase{"LanguageWithLineBreak", PageKind::Language, "2\n", false},
        BodyCase{"PageAnything", PageKind::Page, "<html></html>", true},
        BodyCase{"PageEmpty", PageKind::Page, "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PageRemedy, NamesTheCauseWhenALenientReadingFits) {
    struct Case {
        PageKind kind;
        std::string body;
        std::optional<std::string> remedy;
    };
    const Case cases[] = {
        {PageKind::Switch, kOnGbk + "\r\n", "remove the blanks and line breaks around the value (it then reads \"开\")"},
        {PageKind::Switch, "\xEF\xBB\xBF" + kOffGbk, "remove the byte-order mark (it then reads \"关\")"},
        {PageKind::Switch, "\xE5\xBC\x80", "save it in GBK, not UTF-8 (it then reads \"开\")"},
        {PageKind::Switch, "\xEF\xBB\xBF\xE5\x85\xB3\n",
         "remove the byte-order mark, save it in GBK, not UTF-8, remove the blanks and line breaks around the value "
         "(it then reads \"关\")"},
        {PageKind::Language, " 3 ", "remove the blanks and line breaks around the value (it then reads \"3\")"},
        {PageKind::Switch, "on", std::nullopt},
        {PageKind::Number, "0", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(pageRemedy(c.kind, c.body), c.remedy) << c.body;
}

TEST(PageTable, EveryPageOnceWithTheVersionPageNamedAfterThisVersion) {
    std::set<std::string_view> paths;
    for (const PageInfo& page : serverPageTable()) {
        EXPECT_TRUE(paths.insert(page.path).second) << page.path;
        EXPECT_FALSE(page.role.empty()) << page.path;
        EXPECT_FALSE(page.whenWrong.empty()) << page.path;
        if (!page.gate.empty()) {
            const PageInfo* gate = findServerPage(page.gate);
            ASSERT_NE(gate, nullptr) << page.path;
            EXPECT_EQ(gate->kind, PageKind::Switch) << page.path;
        }
    }
    EXPECT_EQ(paths.size(), 40u);
    ASSERT_NE(findServerPage("ads/1.0.1303.21.html"), nullptr);
    EXPECT_EQ(findServerPage("ads/1.0.1303.21.html")->gate, "ads/qzsj.html");
    EXPECT_EQ(findServerPage("ads/btsj.html")->kind, PageKind::Number);
    EXPECT_EQ(findServerPage("ads/rjyy.html")->kind, PageKind::Language);
    EXPECT_EQ(findServerPage("")->kind, PageKind::Page);
    EXPECT_EQ(findServerPage("ads/index.html"), nullptr);
    EXPECT_EQ(findServerPage("ksqd.html"), nullptr);
}

TEST(PageTable, EachLanguagesNamePageIsItsProgramNameText) {
    const std::pair<Language, std::string_view> cases[] = {{Language::SimplifiedChinese, "ads/namejt.html"},
                                                           {Language::TraditionalChinese, "ads/nameft.html"},
                                                           {Language::English, "ads/nameyy.html"}};
    for (const auto& [language, path] : cases) {
        EXPECT_EQ(languageInfo(language).namePage, path);
        const PageInfo* info = findServerPage(path);
        ASSERT_NE(info, nullptr) << path;
        EXPECT_EQ(info->kind, PageKind::Text) << path;
        EXPECT_TRUE(info->gate.empty()) << path;
    }
}

TEST(PeriodToMilliseconds, TruncatesSecondsTimesAThousandWithASecondAtLeast) {
    const std::pair<const char*, int> cases[] = {
        {"300", 300000}, {"1.5", 1500}, {"1.2345", 1234}, {"1", 1000},
        // A positive period under a second counts as one second: no loop of fetches and windows.
        {"0.999", 1000}, {"0.001", 1000}, {"0.0009", 1000}, {"0.0000000001", 1000},
        // 0, no number and a negative period stop the timer.
        {"0", 0}, {"0.0", 0}, {"", 0}, {"abc", 0}, {"-0.001", -1}, {"-5", -5000},
    };
    for (const auto& [text, milliseconds] : cases) EXPECT_EQ(periodToMilliseconds(text), milliseconds) << text;
}

}  // namespace
}  // namespace veloro
