#pragma once
// The lasting state of the program: Config.ini, section "Config", in the program folder, or in
// the user's configuration folder when the program folder cannot be written (an installed
// program). Nothing is cached: every read opens the file, every write replaces it at once.

#include <span>
#include <string>
#include <string_view>

namespace veloro {

class ConfigStore {
public:
    // Config.ini in the folder.
    explicit ConfigStore(const std::string& folder);
    // Where the program keeps its settings, decided once at start: the program folder while
    // this process may write it; otherwise $XDG_CONFIG_HOME/veloro (~/.config/veloro), whose
    // Config.ini is first copied from the program folder's.
    static ConfigStore forProgram(const std::string& programFolder);

    // The value, or the empty text when the file, the section or the key is missing.
    std::string read(std::string_view key) const;
    // Stores the value; false when nothing was stored. Callers may ignore it.
    bool write(std::string_view key, std::string_view value) const;
    // Stores the value under each key, in their order, in one replacement of the file.
    bool writeAll(std::span<const std::string_view> keys, std::string_view value) const;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace veloro
