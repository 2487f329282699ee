#include "platform/system/inifile.h"

#include <cerrno>
#include <optional>

#include "platform/system/files.h"
#include "platform/system/gbk.h"

namespace veloro {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// GBK lead bytes start a two-byte character whose second byte may look like ASCII.
bool isLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Compares GBK texts, folding the case of ASCII letters only.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto x = static_cast<unsigned char>(a[i]);
        auto y = static_cast<unsigned char>(b[i]);
        if (isLeadByte(x)) {
            if (x != y || i + 1 >= a.size() || a[i + 1] != b[i + 1]) return false;
            ++i;
            continue;
        }
        if (x >= 'A' && x <= 'Z') x += 'a' - 'A';
        if (y >= 'A' && y <= 'Z') y += 'a' - 'A';
        if (x != y) return false;
    }
    return true;
}

// Position of an ASCII character outside two-byte characters.
size_t findAscii(std::string_view s, char wanted) {
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == wanted) return i;
        if (isLeadByte(static_cast<unsigned char>(s[i]))) ++i;
    }
    return std::string_view::npos;
}

struct Line {
    size_t begin;      // offset of the first byte
    size_t end;        // offset past the content, before "\r\n" or "\n"
    size_t next;       // offset of the next line
};

class LineReader {
public:
    explicit LineReader(std::string_view text) : text_(text) {}
    std::optional<Line> next() {
        if (pos_ >= text_.size()) return std::nullopt;
        size_t nl = text_.find('\n', pos_);
        Line line{pos_, nl == std::string_view::npos ? text_.size() : nl, 0};
        line.next = nl == std::string_view::npos ? text_.size() : nl + 1;
        if (line.end > line.begin && text_[line.end - 1] == '\r') --line.end;
        pos_ = line.next;
        return line;
    }

private:
    std::string_view text_;
    size_t pos_ = 0;
};

// A section header's name, or nothing when the line is not a header.
std::optional<std::string_view> sectionName(std::string_view content) {
    auto t = trim(content);
    if (t.empty() || t.front() != '[') return std::nullopt;
    size_t close = findAscii(t.substr(1), ']');
    if (close == std::string_view::npos) return std::nullopt;
    return trim(t.substr(1, close));
}

bool isComment(std::string_view content) {
    auto t = trim(content);
    return !t.empty() && (t.front() == ';' || t.front() == '#');
}

struct Location {
    bool sectionFound = false;
    size_t sectionInsert = 0;            // where a new key of the section goes
    std::optional<Line> keyLine;         // the key's line, when present
    size_t valueBegin = 0;               // offset of the value in the key's line
};

Location locate(std::string_view text, std::string_view section, std::string_view key) {
    Location loc;
    bool inSection = false;
    LineReader reader(text);
    while (auto line = reader.next()) {
        std::string_view content = text.substr(line->begin, line->end - line->begin);
        if (auto name = sectionName(content)) {
            if (inSection) return loc;  // the first matching section is the one used
            inSection = equalsIgnoringCase(*name, section);
            if (inSection) {
                loc.sectionFound = true;
                loc.sectionInsert = line->next;
            }
            continue;
        }
        if (!inSection || isComment(content)) continue;
        if (!trim(content).empty()) loc.sectionInsert = line->next;
        size_t eq = content.find('=');
        if (eq == std::string_view::npos) continue;
        if (!equalsIgnoringCase(trim(content.substr(0, eq)), key)) continue;
        size_t v = eq + 1;
        while (v < content.size() && isBlank(content[v])) ++v;
        loc.keyLine = line;
        loc.valueBegin = line->begin + v;
        return loc;
    }
    return loc;
}

// Names that would not be found again once written: a ']' ends a section's header early, a '='
// splits a key's line, blanks at the ends are not read as part of a name, and a key line that
// starts with ';', '#' or '[' reads as a comment or a header.
bool canWriteSection(std::string_view gbk) { return findAscii(gbk, ']') == std::string_view::npos && trim(gbk) == gbk; }
bool canWriteKey(std::string_view gbk) {
    return findAscii(gbk, '=') == std::string_view::npos && trim(gbk) == gbk &&
           (gbk.empty() || (gbk.front() != ';' && gbk.front() != '#' && gbk.front() != '['));
}

std::string_view lineEnding(std::string_view text) {
    size_t nl = text.find('\n');
    return nl != std::string_view::npos && nl > 0 && text[nl - 1] == '\r' ? "\r\n" : "\n";
}

}  // namespace

std::string IniDocument::value(std::string_view section, std::string_view key) const {
    auto gbkSection = utf8ToGbk(section);
    auto gbkKey = utf8ToGbk(key);
    if (!gbkSection || !gbkKey) return {};
    Location loc = locate(bytes_, *gbkSection, *gbkKey);
    if (!loc.keyLine) return {};
    std::string_view v(bytes_.data() + loc.valueBegin, loc.keyLine->end - loc.valueBegin);
    return gbkToUtf8(trim(v));
}

bool IniDocument::setValue(std::string_view section, std::string_view key, std::string_view value) {
    for (std::string_view part : {section, key, value})
        if (part.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) return false;
    auto gbkSection = utf8ToGbk(section);
    auto gbkKey = utf8ToGbk(key);
    auto gbkValue = utf8ToGbk(value);
    if (!gbkSection || !gbkKey || !gbkValue) return false;
    if (!canWriteSection(*gbkSection) || !canWriteKey(*gbkKey)) return false;

    Location loc = locate(bytes_, *gbkSection, *gbkKey);
    std::string eol(lineEnding(bytes_));
    if (loc.keyLine) {
        bytes_.replace(loc.valueBegin, loc.keyLine->end - loc.valueBegin, *gbkValue);
        return true;
    }
    std::string keyLine = *gbkKey + "=" + *gbkValue + eol;
    if (loc.sectionFound) {
        // A section header or key on the file's last line may lack its line ending.
        size_t at = loc.sectionInsert;
        if (at == bytes_.size() && bytes_.back() != '\n') {
            bytes_ += eol;
            at = bytes_.size();
        }
        bytes_.insert(at, keyLine);
        return true;
    }
    if (!bytes_.empty() && bytes_.back() != '\n') bytes_ += eol;
    bytes_ += "[" + *gbkSection + "]" + eol + keyLine;
    return true;
}

std::string readIniValue(const std::string& path, std::string_view section, std::string_view key) {
    return IniDocument(readWholeFile(path)).value(section, key);
}

bool writeIniValue(const std::string& path, std::string_view section, std::string_view key,
                   std::string_view value) {
    const IniEntry entry{key, value};
    return writeIniValues(path, section, {&entry, 1});
}

bool IniDocument::setValues(std::string_view section, std::span<const IniEntry> entries) {
    bool all = true;
    for (const IniEntry& e : entries) all = setValue(section, e.key, e.value) && all;
    return all;
}

bool writeIniValues(const std::string& path, std::string_view section, std::span<const IniEntry> entries,
                    std::error_code* fileError) {
    const FileTurn turn(path);  // two instances of the program may write the file at once
    auto bytes = readExistingFile(path);
    if (!bytes) {
        if (fileError) *fileError = std::error_code(errno, std::generic_category());
        return false;
    }
    IniDocument doc(*bytes);
    const bool all = doc.setValues(section, entries);
    // Values stored already leave the file alone: no rewrite and no wait for the disk (start-up
    // writes seven markers that are mostly "1" already).
    if (doc.bytes() == *bytes) return all;
    return writeFileAtomically(path, doc.bytes(), fileError) && all;
}

}  // namespace veloro
