// The session's one reader of the interface language: each use reads Config.ini at its own
// moment, by its own comparison.
#include "core/session.h"

#include "core/configstore.h"

namespace veloro {

std::optional<Language> Session::creationLanguage() const { return readLanguage(config_, Comparison::ExactText); }

std::optional<Language> Session::interfaceLanguage() const { return readLanguage(config_, Comparison::Number); }

std::optional<Language> Session::settingsLanguage() const {
    return languageFromCode(values_.OpeningLanguage, Comparison::Number);
}

void Session::chooseLanguage(Language language) { writeSetting(config_, Setting::Language, static_cast<int>(language)); }

}  // namespace veloro
