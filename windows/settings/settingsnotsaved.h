#pragma once
// The notice that the Settings window's choices could not be saved.

#include <optional>

#include "core/language.h"

namespace veloro {

class ConfigStore;

// Tells the user, in the interface language, through the desktop's notifications (or a notice in
// the screen's corner), that the choices last only until the program ends.
void postSettingsNotSaved(const ConfigStore& config, std::optional<Language> language);

}  // namespace veloro
