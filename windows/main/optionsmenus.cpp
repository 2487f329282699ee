#include "windows/main/optionsmenus.h"

#include "platform/ui/menu.h"

namespace veloro {

OptionsMenus::OptionsMenus(QWidget* owner, const OptionsCommands& c) {
    auto item = [](const char* caption, MenuIcon icon, const std::function<void()>& command) {
        return MenuItem{QString::fromUtf8(caption), icon, command, {}};
    };
    // "置顶" and "取消置顶" have no action.
    MenuItem windowSettings{QStringLiteral("窗口设置"), MenuIcon::RedRing, {},
                            {item("置顶", MenuIcon::None, {}), item("取消置顶", MenuIcon::None, {})}};
    const std::vector<MenuItem> simplified = {
        windowSettings,
        item("软件选项", MenuIcon::RedRing, c.settings),
        separator(),
        item("联系客服", MenuIcon::None, c.contactSupport),
        separator(),
        item("升级程序", MenuIcon::None, c.upgrade),
        item("关于本程序", MenuIcon::None, c.about),
        separator(),
        item("退出", MenuIcon::GreenArrow, c.exit),
    };
    struct Captions {
        const char *settings, *contact, *upgrade, *about, *exit;
    };
    auto withoutWindowSettings = [&](const Captions& t) {
        return std::vector<MenuItem>{
            item(t.settings, MenuIcon::RedRing, c.settings),
            separator(),
            item(t.contact, MenuIcon::None, c.contactSupport),
            separator(),
            item(t.upgrade, MenuIcon::None, c.upgrade),
            item(t.about, MenuIcon::None, c.about),
            separator(),
            item(t.exit, MenuIcon::GreenArrow, c.exit),
        };
    };
    const std::vector<MenuItem> traditional = withoutWindowSettings({"軟件設置", "聯系客服", "升級程序", "關于本程序", "退出"});
    const std::vector<MenuItem> english =
        withoutWindowSettings({"Settings", "Contact us", "Upgrade program", "About program", "Quit"});

    const std::array<const std::vector<MenuItem>*, 3> tables = {&simplified, &traditional, &english};
    const std::array<const char*, 3> names = {"选项按钮菜单", "繁体菜单", "英文菜单"};
    for (size_t i = 0; i < 3; ++i) {
        menus_[i] = buildMenu(owner, *tables[i]);
        menus_[i]->setObjectName(QString::fromUtf8(names[i]));
    }
}

void OptionsMenus::popUp(std::optional<Language> language) const {
    if (language) popUpAtMousePointer(menu(*language));
}

}  // namespace veloro
