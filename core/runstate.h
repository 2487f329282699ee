#pragma once
// The values that live for one run: the session writes them, the windows read them. Nothing here is saved:
// what lasts lives in Config.ini. Every text starts empty.

#include <array>
#include <string>

namespace veloro {

struct RunState {
    std::string StartupSwitch;        // body of the start-up switch page
    std::string ProgramName;          // in the language chosen at start-up
    std::array<std::string, 5> ColumnNames;
    std::string BackdropSwitch;
    std::string ExitPopupSwitch;
    std::string LanguageForceSwitch;
    std::string ForcedLanguage;
    std::string SidePopupSwitch;
    std::string OpeningLanguage;      // Language when the Settings window last opened
};

}  // namespace veloro
