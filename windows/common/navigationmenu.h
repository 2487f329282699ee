#pragma once
// The right-click menu of every browser of the program: Back, Forward, Reload and Stop, one
// menu per language, in the menu look. The windows differ only in their captions.

#include <QMenu>
#include <array>
#include <optional>

#include "core/language.h"
#include "platform/web/browser.h"

namespace veloro {

struct NavigationCaptions {
    LanguageTexts back, forward, reload, stop;
};

// The main window's menus: "从新载入", "從新載入".
extern const NavigationCaptions kMainWindowNavigation;
// The application windows': "重新载入", "重新載入".
extern const NavigationCaptions kAppWindowNavigation;
// The backdrop window's: as the application windows', with "GoBack " (a trailing blank).
extern const NavigationCaptions kBackdropNavigation;

// The three menus of one browser, held by the window that owns them.
class NavigationMenus {
public:
    // names: the design names of the Simplified Chinese, Traditional Chinese and English menus.
    NavigationMenus(QWidget* owner, Browser* browser, const NavigationCaptions& captions,
                    const std::array<const char*, 3>& names);

    QMenu* menu(Language language) const { return menus_[static_cast<int>(language) - 1]; }
    // Pops up the menu of the language at the mouse pointer; no language, no menu.
    void popUp(std::optional<Language> language) const;

private:
    std::array<QMenu*, 3> menus_{};
};

}  // namespace veloro
