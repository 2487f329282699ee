#pragma once
// The user's settings in Config.ini, typed like the window markers: each key with the value the
// program folder ships and the values it may hold. A stored text that is none of them decides
// nothing, and the handler that reads it leaves things as they are.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/configstore.h"
#include "core/language.h"

namespace veloro {

enum class Setting {
    Language,   // 1 Simplified Chinese, 2 Traditional Chinese, 3 English
    Tray,       // 1: the close button hides to the tray; 2: it exits
    Start,      // 1: started at logon; 0: not
    Screen,     // 1: the screen saver is held off; 0: not
    Rendering,  // the video renderer, 1 to 3
    First,      // Language as it was when the Settings window last opened
};

// How a reader compares a stored text with the values a setting may hold.
enum class Comparison {
    ExactText,  // byte for byte: "1" is neither "01" nor "1.0"
    Number,     // the leading decimal number, within the tolerance: "1.0" and "1abc" are 1
};

struct SettingInfo {
    std::string_view key;
    std::string_view shipped;  // in the program folder's Config.ini
    int lowest, highest;       // the whole numbers it may hold
    // How its readers compare: Tray as text, the others as numbers. The language is read as
    // text once, at the main window's creation, and as a number everywhere else.
    Comparison comparison;
    // For a box: the value of a ticked box and of a cleared one.
    std::optional<int> ticked, cleared;
};

const SettingInfo& settingInfo(Setting setting);

// The value a text stands for, when it is one the setting may hold.
std::optional<int> settingValue(Setting setting, std::string_view text, Comparison comparison);
// The value stored, when it is one the setting may hold, compared the setting's way.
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

// The language a code stands for ("1", "2", "3"), compared the reader's way; none for any other text.
std::optional<Language> languageFromCode(std::string_view code, Comparison comparison);
std::optional<Language> readLanguage(const ConfigStore& config, Comparison comparison);

// The stored text as it is.
std::string readSettingText(const ConfigStore& config, Setting setting);
void writeSettingText(const ConfigStore& config, Setting setting, std::string_view text);

}  // namespace veloro
