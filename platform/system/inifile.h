#pragma once
// Initialisation files of the usual form: "[section]" lines, then "key=value" lines.
// On disk they are GBK; sections and keys match without regard to case, blanks around keys
// and values are ignored, lines starting with ';' or '#' are comments.

#include <span>
#include <string>
#include <string_view>
#include <system_error>

namespace veloro {

struct IniEntry {
    std::string_view key;
    std::string_view value;
};

// An initialisation file held as its bytes, so that a change rewrites only the line it
// touches and keeps every other line, comment and ending as it was.
class IniDocument {
public:
    IniDocument() = default;
    explicit IniDocument(std::string bytes) : bytes_(std::move(bytes)) {}

    // The value as UTF-8 text; the empty text when the section or the key is missing.
    std::string value(std::string_view section, std::string_view key) const;

    // Stores the value, adding the key and the section when they are missing. Refuses
    // (returns false, changes nothing) a value with a line break, which would write lines of
    // its own, a text without a GBK form, and a section or key that would not be found again
    // under its own name (a section with ']'; a key with '=', starting with ';', '#' or '[';
    // either with blanks at its ends).
    bool setValue(std::string_view section, std::string_view key, std::string_view value);
    // Each entry in its order; false when any was refused (the others are stored).
    bool setValues(std::string_view section, std::span<const IniEntry> entries);

    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

// One read of a key from a file; the empty text when the file, section or key is missing.
std::string readIniValue(const std::string& path, std::string_view section, std::string_view key);

// One write of a key to a file, which is replaced atomically. False when nothing was stored.
bool writeIniValue(const std::string& path, std::string_view section, std::string_view key,
                   std::string_view value);

// The writes of several keys, in their order, in one atomic replacement of the file. False
// when any was not stored; the others are. fileError (when given) is set when the file could
// not be read or replaced, and left alone when only a value was refused.
bool writeIniValues(const std::string& path, std::string_view section, std::span<const IniEntry> entries,
                    std::error_code* fileError = nullptr);

}  // namespace veloro
