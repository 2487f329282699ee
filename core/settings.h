#pragma once
// The user's settings in Config.ini, typed like the window markers: each key with the value the
// program folder ships and the values it may hold. A stored text that is none of them decides
// nothing, and the handler that reads it leaves things as they are.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/configstore.h"

namespace veloro {

enum class Setting {
    Language,   // 1 Simplified Chinese, 2 Traditional Chinese, 3 English
    Tray,       // 1: the close button hides to the tray; 2: it exits
    Start,      // 1: started at logon; 0: not
    Screen,     // 1: the screen saver is held off; 0: not
    Rendering,  // the video renderer, 1 to 3
    First,      // Language as it was when the Settings window last opened
};

struct SettingInfo {
    std::string_view key;
    std::string_view shipped;  // in the program folder's Config.ini
    int lowest, highest;       // the whole numbers it may hold
    // Tray is compared as text ("01" is not "1"); the others are read as numbers.
    bool exactText;
    // For a box: the value of a ticked box and of a cleared one.
    std::optional<int> ticked, cleared;
};

const SettingInfo& settingInfo(Setting setting);

// The value stored, when it is one the setting may hold.
std::optional<int> readSetting(const ConfigStore& config, Setting setting);
void writeSetting(const ConfigStore& config, Setting setting, int value);
// A box's setting: ticked or cleared, or nothing for any other value.
std::optional<bool> readTicked(const ConfigStore& config, Setting setting);
void writeTicked(const ConfigStore& config, Setting setting, bool ticked);

// The Settings window's boxes when Apply or Confirm is pressed.
struct SettingsChoices {
    bool autoStart = false;           // 开机启动
    bool closeToTray = false;         // 始终置顶4
    std::array<bool, 3> renderers{};  // 模式1, 模式2, 模式3
    bool screenSaverOff = false;      // 屏保选择
};

// The stored text as it is.
std::string readSettingText(const ConfigStore& config, Setting setting);
void writeSettingText(const ConfigStore& config, Setting setting, std::string_view text);

}  // namespace veloro
