// The language a new user's settings start with, from the locale's name.
#include "core/localelanguage.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/support/localevariables.h"

namespace veloro {
namespace {

struct LocaleCase {
    const char* locale;
    Language expected;
};

// The quotes make the case of the empty locale visible in a failure message.
void PrintTo(const LocaleCase& c, std::ostream* os) { *os << '"' << c.locale << '"'; }

class LocaleLanguage : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleLanguage, IsTheLocalesLanguage) { EXPECT_EQ(languageOfLocale(GetParam().locale), GetParam().expected); }

constexpr Language S = Language::SimplifiedChinese, T = Language::TraditionalChinese, E = Language::English;

// A script name outweighs the region: "zh-Hans-HK" is simplified although HK alone means
// traditional, and "zh_Hant_CN" is traditional. Either separator and any case will do, and the
// encoding and "@radical" are ignored. The language must be exactly "zh", so "zhx_TW" and "_TW"
// fall back to English.
INSTANTIATE_TEST_SUITE_P(
    Names, LocaleLanguage,
    ::testing::Values(LocaleCase{"zh_CN.UTF-8", S}, LocaleCase{"zh_SG.UTF-8", S}, LocaleCase{"zh_CN.GB18030", S},
                      LocaleCase{"zh_Hans", S}, LocaleCase{"zh-Hans-HK", S}, LocaleCase{"zh-CN", S},
                      LocaleCase{"zh", S}, LocaleCase{"zh_TW.UTF-8", T}, LocaleCase{"zh_HK.UTF-8", T},
                      LocaleCase{"zh_MO", T}, LocaleCase{"zh_Hant", T}, LocaleCase{"zh_Hant_CN", T},
                      LocaleCase{"zh-tw", T}, LocaleCase{"zh_TW.UTF-8@radical", T}, LocaleCase{"en_US.UTF-8", E},
                      LocaleCase{"de_DE.UTF-8", E}, LocaleCase{"C.UTF-8", E}, LocaleCase{"C", E},
                      LocaleCase{"POSIX", E}, LocaleCase{"", E}, LocaleCase{"zhx_TW", E}, LocaleCase{"ja_JP", E},
                      LocaleCase{"_TW", E}));

struct VariablesCase {
    const char* name;
    std::map<std::string, std::string> variables;
    Language expected;
};

void PrintTo(const VariablesCase& c, std::ostream* os) { *os << c.name; }

class UsersLocale : public ::testing::TestWithParam<VariablesCase> {};

TEST_P(UsersLocale, TheFirstVariableSetDecides) {
    // A named object lasts until the end of the test, so it is still there when the locale is
    // looked up; an unnamed one would be gone by the next line.
    const test::LocaleVariables variables(GetParam().variables);
    EXPECT_EQ(languageOfUsersLocale(), GetParam().expected);
}

// LC_ALL comes before LC_MESSAGES, and that before LANG. An empty variable is passed over; taken
// as set, the empty LC_ALL would give English instead of the simplified Chinese of LANG. LANGUAGE
// holds a list, of which the first entry, zh_TW, decides here.
INSTANTIATE_TEST_SUITE_P(
    Variables, UsersLocale,
    ::testing::Values(VariablesCase{"none", {}, E},
                      VariablesCase{"langAlone", {{"LANG", "zh_TW.UTF-8"}}, T},
                      VariablesCase{"allBeforeTheOthers", {{"LC_ALL", "en_US.UTF-8"}, {"LC_MESSAGES", "zh_CN.UTF-8"}, {"LANG", "zh_TW.UTF-8"}}, E},
                      VariablesCase{"messagesBeforeLang", {{"LC_MESSAGES", "zh_HK.UTF-8"}, {"LANG", "en_US.UTF-8"}}, T},
                      VariablesCase{"anEmptyOneIsUnset", {{"LC_ALL", ""}, {"LANG", "zh_CN.UTF-8"}}, S},
                      VariablesCase{"languageListLast", {{"LANGUAGE", "zh_TW:zh_CN:en"}}, T}));

}  // namespace
}  // namespace veloro
