#include "core/configstore.h"

#include <filesystem>
#include <vector>

#include "platform/system/files.h"
#include "platform/system/inifile.h"

namespace veloro {
namespace {
constexpr std::string_view kSection = "Config";
}

ConfigStore::ConfigStore(const std::string& folder) : path_(folder + "/Config.ini") {}

ConfigStore ConfigStore::forProgram(const std::string& programFolder) {
    if (folderIsWritable(programFolder)) return ConfigStore(programFolder);
    ConfigStore user(userConfigFolder() + "/veloro");
    std::error_code ec;
    if (!std::filesystem::exists(user.path(), ec)) {
        std::filesystem::create_directories(std::filesystem::path(user.path()).parent_path(), ec);
        auto shipped = readExistingFile(programFolder + "/Config.ini");
        if (shipped && !shipped->empty()) writeFileAtomically(user.path(), *shipped);
    }
    return user;
}

std::string ConfigStore::read(std::string_view key) const { return readIniValue(path_, kSection, key); }


bool ConfigStore::write(std::string_view key, std::string_view value) const {
    return writeIniValue(path_, kSection, key, value);
}

bool ConfigStore::writeAll(std::span<const std::string_view> keys, std::string_view value) const {
    std::vector<IniEntry> entries;
    for (std::string_view key : keys) entries.push_back({key, value});
    return writeIniValues(path_, kSection, entries);
}

}  // namespace veloro
