#pragma once

#include <optional>
#include <string>
#include <system_error>

namespace veloro {

// The whole file as bytes; empty when it is missing or unreadable.
std::string readWholeFile(const std::string& path);

// The file's bytes, the empty text when it does not exist, nothing when it exists but
// cannot be read (so that a rewrite never replaces a file it could not read).
std::optional<std::string> readExistingFile(const std::string& path);

// Replaces the file's content in one step: a temporary file in the same folder, flushed to
// disk, then renamed over the old one. A crash or a full disk leaves the old file whole; the
// temporary file of a writer that was killed is removed by the next write beside it. On a
// failure, error (when given) says why.
bool writeFileAtomically(const std::string& path, const std::string& bytes, std::error_code* error = nullptr);

// Takes turns with every other writer of the same file, in this process or another, for
// the object's life: a read, change and replace of the file under it loses nothing another
// writer stored meanwhile. A writer that holds the turn for more than a second (hung) is not
// waited for any longer.
class FileTurn {
public:
    explicit FileTurn(const std::string& path);
    ~FileTurn();
    FileTurn(const FileTurn&) = delete;
    FileTurn& operator=(const FileTurn&) = delete;

private:
    int fd_ = -1;
};

// The user's configuration folder: $XDG_CONFIG_HOME, or ~/.config when it is unset or not an
// absolute path.
std::string userConfigFolder();

// The user's state folder, for what a program keeps between runs that is not a setting (a log):
// $XDG_STATE_HOME, or ~/.local/state when it is unset or not an absolute path.
std::string userStateFolder();

// True when this process may create and replace files in the folder.
bool folderIsWritable(const std::string& folder);

}  // namespace veloro
