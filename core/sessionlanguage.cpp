// The session's one reader of the interface language: each use reads Config.ini at its own
// moment, by its own comparison, through the settings table.
#include "core/session.h"

#include "core/configstore.h"

namespace veloro {

std::optional<Language> Session::languageFromExactText(std::string_view code) {
    return languageFromCode(code, Comparison::ExactText);
}

std::optional<Language> Session::languageFromNumber(std::string_view code) {
    return languageFromCode(code, Comparison::Number);
}

std::optional<Language> Session::currentLanguage(const ConfigStore& config) {
    return readLanguage(config, Comparison::Number);
}

std::optional<Language> Session::interfaceLanguage() const { return currentLanguage(config_); }

std::optional<Language> Session::settingsLanguage() const { return languageFromNumber(values_.OpeningLanguage); }

void Session::chooseLanguage(Language language) { writeSetting(config_, Setting::Language, static_cast<int>(language)); }

}  // namespace veloro
