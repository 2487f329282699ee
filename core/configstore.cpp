#include "core/configstore.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include "core/localelanguage.h"
#include "platform/system/files.h"

namespace veloro {
namespace {
constexpr std::string_view kSection = "Config";
constexpr char kHandedOnVariable[] = "VELORO_SETTINGS_KEPT";
// Well below the limit of one environment string (128 KiB on Linux): a larger file is not handed on.
constexpr size_t kHandedOnLimit = 64 * 1024;

// The values the copy that started this one kept in memory, taken from the environment, so
// that the programs this copy starts do not see them.
std::optional<std::string> takeHandedOnSettings() {
    const char* handed = std::getenv(kHandedOnVariable);
    if (!handed) return std::nullopt;
    std::string bytes(handed);
    unsetenv(kHandedOnVariable);
    return bytes;
}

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
    const std::optional<std::string> handedOn = takeHandedOnSettings();
    const bool own = folderIsWritable(programFolder);
    ConfigStore user(own ? programFolder : userConfigFolder() + "/veloro", std::move(warning));
    if (handedOn) {
        user.state_->handedOn = true;
        user.keepInMemory(*handedOn, "the run before this one could not write it");
        return user;
    }
    if (own) return user;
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

void ConfigStore::handToSuccessor() const {
    if (!state_->memory) return;
    const std::string& bytes = state_->memory->bytes();
    if (bytes.size() <= kHandedOnLimit && bytes.find('\0') == std::string::npos) setenv(kHandedOnVariable, bytes.c_str(), 1);
}

void ConfigStore::keepInMemory(std::string bytes, const std::string& reason) const {
    state_->memory = std::make_unique<IniDocument>(std::move(bytes));
    if (state_->warning) state_->warning(path_, reason);
}

}  // namespace veloro
