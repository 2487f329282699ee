#include "core/settings.h"

#include <array>

#include "core/textnumber.h"

namespace veloro {
namespace {

constexpr std::array<SettingInfo, 6> kSettings = {{
    {"Language", "1", 1, 3, Comparison::Number, std::nullopt, std::nullopt},
    {"Tray", "1", 1, 2, Comparison::ExactText, 1, 2},
    {"Start", "0", 0, 1, Comparison::Number, 1, 0},
    {"Screen", "0", 0, 1, Comparison::Number, 1, 0},
    {"Rendering", "3", 1, 3, Comparison::Number, std::nullopt, std::nullopt},
    {"First", "", 1, 3, Comparison::Number, std::nullopt, std::nullopt},
}};

}  // namespace

const SettingInfo& settingInfo(Setting setting) { return kSettings[static_cast<size_t>(setting)]; }

std::optional<int> settingValue(Setting setting, std::string_view text, Comparison comparison) {
    const SettingInfo& info = settingInfo(setting);
    for (int value = info.lowest; value <= info.highest; ++value) {
        if (comparison == Comparison::ExactText ? text == std::to_string(value) : textIsNumber(text, value)) return value;
    }
    return std::nullopt;
}

std::optional<int> readSetting(const ConfigStore& config, Setting setting) {
    return settingValue(setting, readSettingText(config, setting), settingInfo(setting).comparison);
}

void writeSetting(const ConfigStore& config, Setting setting, int value) {
    const SettingInfo& info = settingInfo(setting);
    if (value >= info.lowest && value <= info.highest) config.write(info.key, std::to_string(value));
}

std::optional<bool> readTicked(const ConfigStore& config, Setting setting) {
    const SettingInfo& info = settingInfo(setting);
    const std::optional<int> value = readSetting(config, setting);
    if (!value || !info.ticked) return std::nullopt;
    if (*value == *info.ticked) return true;
    if (*value == *info.cleared) return false;
    return std::nullopt;
}

void writeTicked(const ConfigStore& config, Setting setting, bool ticked) {
    const SettingInfo& info = settingInfo(setting);
    if (info.ticked) writeSetting(config, setting, ticked ? *info.ticked : *info.cleared);
}

std::optional<Language> languageFromCode(std::string_view code, Comparison comparison) {
    // The table's values 1 to 3 are the languages' own numbers.
    const std::optional<int> value = settingValue(Setting::Language, code, comparison);
    if (!value) return std::nullopt;
    return static_cast<Language>(*value);
}

std::optional<Language> readLanguage(const ConfigStore& config, Comparison comparison) {
    return languageFromCode(readSettingText(config, Setting::Language), comparison);
}

std::string readSettingText(const ConfigStore& config, Setting setting) { return config.read(settingInfo(setting).key); }

void writeSettingText(const ConfigStore& config, Setting setting, std::string_view text) {
    config.write(settingInfo(setting).key, std::string(text));
}

}  // namespace veloro
