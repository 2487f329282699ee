#pragma once
// The interface language a new user's settings start with: the one of the desktop's locale.

#include <string_view>

#include "core/language.h"

namespace veloro {

// The language of a locale name ("zh_TW.UTF-8", "zh_Hant_HK", "zh-CN", "en_US"): Simplified
// Chinese for China, Singapore, the Simplified script and Chinese alone; Traditional Chinese for
// Taiwan, Hong Kong, Macau and the Traditional script; English for any other.
Language languageOfLocale(std::string_view locale);

// The language of the locale that messages follow: the first of LC_ALL, LC_MESSAGES, LANG and
// LANGUAGE (the first name of its list) that is set.
Language languageOfUsersLocale();

}  // namespace veloro
