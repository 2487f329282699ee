#pragma once
// The main window's options menus, one per language, popped up by the options button and the
// tray icon. Items with the same command in different languages call the same command.

#include <QMenu>
#include <array>
#include <functional>
#include <optional>

#include "core/language.h"

namespace veloro {

struct OptionsCommands {
    std::function<void()> settings, contactSupport, upgrade, about, exit;
};

class OptionsMenus {
public:
    OptionsMenus(QWidget* owner, const OptionsCommands& commands);

    // 选项按钮菜单, 繁体菜单 or 英文菜单.
    QMenu* menu(Language language) const { return menus_[static_cast<int>(language) - 1]; }
    // Pops up the menu of the language at the mouse pointer; no language, no menu.
    void popUp(std::optional<Language> language) const;

private:
    std::array<QMenu*, 3> menus_{};
};

}  // namespace veloro
