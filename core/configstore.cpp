#include "core/configstore.h"

#include <cerrno>
#include <filesystem>
#include <vector>

#include "core/localelanguage.h"
#include "platform/system/files.h"

namespace veloro {
namespace {
constexpr std::string_view kSection = "Config";

// A new user's settings: the program folder's, in the language of the user's locale.
std::string newUsersSettings(const std::string& shipped) {
    if (shipped.empty()) return shipped;
    IniDocument doc(shipped);
    doc.setValue(kSection, "Language", languageInfo(languageOfUsersLocale()).code);
    return doc.bytes();
}

}  // namespace

ConfigStore::ConfigStore(const std::string& folder, Warning warning)
    : path_(folder + "/Config.ini"), state_(std::make_shared<State>(State{std::move(warning), nullptr})) {}

ConfigStore ConfigStore::forProgram(const std::string& programFolder, Warning warning) {
    if (folderIsWritable(programFolder)) return ConfigStore(programFolder, std::move(warning));
    ConfigStore user(userConfigFolder() + "/veloro", std::move(warning));
    const std::string settings = newUsersSettings(readWholeFile(programFolder + "/Config.ini"));
    // A file of the user's is never replaced; one that cannot be read leaves the run the new user's settings.
    if (!readExistingFile(user.path())) {
        user.keepInMemory(settings, std::error_code(errno, std::generic_category()).message());
        return user;
    }
    std::error_code ec;
    if (std::filesystem::exists(user.path(), ec)) return user;
    std::filesystem::create_directories(std::filesystem::path(user.path()).parent_path(), ec);
    if (!ec && !settings.empty()) writeFileAtomically(user.path(), settings, &ec);
    if (ec) user.keepInMemory(settings, ec.message());
    return user;
}

std::string ConfigStore::read(std::string_view key) const {
    if (state_->memory) return state_->memory->value(kSection, key);
    return readIniValue(path_, kSection, key);
}

bool ConfigStore::write(std::string_view key, std::string_view value) const {
    const IniEntry entry{key, value};
    return store({&entry, 1});
}

bool ConfigStore::writeAll(std::span<const std::string_view> keys, std::string_view value) const {
    std::vector<IniEntry> entries;
    for (std::string_view key : keys) entries.push_back({key, value});
    return store(entries);
}

bool ConfigStore::store(std::span<const IniEntry> entries) const {
    if (!state_->memory) {
        std::error_code fileError;
        const bool stored = writeIniValues(path_, kSection, entries, &fileError);
        if (!fileError) return stored;
        // The values go on from the file as it stands, where it can still be read.
        keepInMemory(readExistingFile(path_).value_or(std::string()), fileError.message());
    }
    state_->memory->setValues(kSection, entries);
    return false;
}

void ConfigStore::keepInMemory(std::string bytes, const std::string& reason) const {
    state_->memory = std::make_unique<IniDocument>(std::move(bytes));
    if (state_->warning) state_->warning(path_, reason);
}

}  // namespace veloro
