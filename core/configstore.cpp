#include "core/configstore.h"

#include "core/textnumber.h"
#include "platform/system/inifile.h"

namespace veloro {
namespace {
constexpr std::string_view kSection = "Config";
}

ConfigStore::ConfigStore(const std::string& programFolder) : path_(programFolder + "/Config.ini") {}

std::string ConfigStore::read(std::string_view key) const { return readIniValue(path_, kSection, key); }

double ConfigStore::readNumber(std::string_view key) const { return textToNumber(read(key)); }

bool ConfigStore::write(std::string_view key, std::string_view value) const {
    return writeIniValue(path_, kSection, key, value);
}

}  // namespace veloro
