#pragma once
// The shell's own session run against the pages of a PageSource, with windows and a desktop that
// only take note of what they are told: the account that `show` prints.

#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/runstate.h"
#include "core/session.h"
#include "tools/pages/pagesource.h"

namespace veloro::pages {

// What one procedure told the windows, asked of the desktop and asked of the server.
struct Step {
    std::vector<std::string> messages;
    std::optional<std::string> startPage;
    std::map<int, bool> columnsShown;
    std::set<SessionWindow> opened, closed;
    bool mainHidden = false, mainClosed = false;
    std::optional<std::string> applicationPage;  // the page the application window was told to show
    std::map<int, std::string> textAdvertisementsShown;
    std::set<int> textAdvertisementsHidden;
    std::map<SessionWindow, std::string> popupPages;
    std::optional<int> backdropPeriod;
    std::optional<AboutTexts> about;
    std::optional<std::string> supportAccount;

    std::vector<std::string> linksOpened, programsStarted;
    bool processEnded = false;

    std::set<std::string, std::less<>> asked;  // relative to the base address

    // Shown and not hidden again when the procedure ended.
    bool showsTextAdvertisement(int n) const {
        return textAdvertisementsShown.contains(n) && !textAdvertisementsHidden.contains(n);
    }
};

struct SessionAccount {
    std::string base;  // the base address the session was given: page addresses start with it
    RunState values;   // as the procedures left them
    Step startUp;
    std::array<std::optional<Step>, 4> columnPresses;  // columns 2 to 5; a hidden column is not pressed
    std::array<Step, 3> textAdvertisements;            // 2 to 4 (1 runs in the start-up)
    std::array<std::optional<Step>, 4> textAdvertisementPresses;  // 1 to 4; only those shown are pressed
    std::optional<Step> backdropTick;  // server mode
    std::optional<Step> sidePopup;     // when the start-up opened it
    Step exit;
    std::string storedLanguage;        // what the exit stored as Language
    std::optional<Step> exitPopup;     // when the exit opened it
    Step support;
    std::array<Step, 3> about;         // in each language, by Language - 1

    const Step& textAdvertisementRun(int n) const { return n == 1 ? startUp : textAdvertisements[n - 2]; }
};

// Runs the procedures in the order the account lists them; every page is read from the source.
SessionAccount runSession(PageSource& source);

}  // namespace veloro::pages
