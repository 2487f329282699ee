#pragma once
// The values that live for one run: the session writes them, the windows read them. Nothing here is saved:
// what lasts lives in Config.ini. Every text starts empty, every switch neither on nor off.

#include <array>
#include <string>

#include "core/serveraddress.h"

namespace veloro {

struct RunState {
    Switch StartupSwitch = Switch::Neither;  // on: the local mode; off: the server mode
    std::string ProgramName;                 // in the language chosen at start-up
    std::array<std::string, 5> ColumnNames;
    Switch BackdropSwitch = Switch::Neither;
    Switch ExitPopupSwitch = Switch::Neither;
    Switch LanguageForceSwitch = Switch::Neither;
    std::string ForcedLanguage;
    Switch SidePopupSwitch = Switch::Neither;
    std::string OpeningLanguage;  // Language when the Settings window last opened
};

}  // namespace veloro
