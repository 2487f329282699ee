#pragma once
// The lasting state of the program: Config.ini, section "Config", in the program folder, or in
// the user's configuration folder when the program folder cannot be written (an installed
// program). While the file works nothing is cached: every read opens the file, every write
// replaces it at once. Once the file cannot be made or written (a read-only or full disk), the
// values live in memory for the rest of the run, as they stood, with every later change.

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/system/inifile.h"

namespace veloro {

class ConfigStore {
public:
    // Hears, once, that the file cannot be made or written, and why.
    using Warning = std::function<void(const std::string& path, const std::string& reason)>;

    // Config.ini in the folder.
    explicit ConfigStore(const std::string& folder, Warning warning = {});
    // Where the program keeps its settings, decided once at start: the program folder while
    // this process may write it; otherwise $XDG_CONFIG_HOME/veloro (~/.config/veloro), whose
    // Config.ini is made from the program folder's, with the language of the user's locale.
    static ConfigStore forProgram(const std::string& programFolder, Warning warning = {});

    // The value, or the empty text when the file, the section or the key is missing.
    std::string read(std::string_view key) const;
    // Stores the value; false when the file does not hold it (the value was refused, or lives in
    // memory alone). Callers may ignore it.
    bool write(std::string_view key, std::string_view value) const;
    // Stores the value under each key, in their order, in one replacement of the file.
    bool writeAll(std::span<const std::string_view> keys, std::string_view value) const;

    // False once the values live in memory alone: what is written now is lost at the end of the run.
    bool saving() const { return !state_->memory; }
    // Values that live in memory alone go on in the copy of the program started next by this
    // process (the language restart), through its environment; forProgram there takes them.
    void handToSuccessor() const;
    // True when this store took the values of the copy that started this one.
    bool handedOn() const { return state_->handedOn; }
    const std::string& path() const { return path_; }

private:
    struct State {
        Warning warning;
        std::unique_ptr<IniDocument> memory;
        bool handedOn = false;
    };

    bool store(std::span<const IniEntry> entries) const;
    // From now on the values live in memory, starting from these bytes.
    void keepInMemory(std::string bytes, const std::string& reason) const;

    std::string path_;
    std::shared_ptr<State> state_;  // copies of a store share what it keeps
};

}  // namespace veloro
