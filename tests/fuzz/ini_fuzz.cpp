// The initialisation-file reader and writer on any file bytes and any section, key and value:
// a stored value reads back (without the blanks at its ends, which the format ignores), a refused
// one changes nothing, and every line other than the one written keeps its bytes.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/system/gbk.h"
#include "platform/system/inifile.h"
#include "tests/fuzz/fuzzinput.h"

namespace {

using veloro::fuzz::require;

std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> out;
    while (!text.empty()) {
        size_t nl = text.find('\n');
        size_t n = nl == std::string_view::npos ? text.size() : nl + 1;
        out.push_back(text.substr(0, n));
        text.remove_prefix(n);
    }
    return out;
}

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool endsWith(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

std::string_view withoutEnding(std::string_view line) {
    if (endsWith(line, "\r\n")) line.remove_suffix(2);
    else if (endsWith(line, "\n")) line.remove_suffix(1);
    return line;
}

// The lines that a write may add: the section's header, the key's line.
bool isAddedLine(std::string_view line, const std::string& header, const std::string& keyLine) {
    std::string_view content = withoutEnding(line);
    return content.size() + 1 <= line.size() && (content == header || content == keyLine);
}

// Compares the file before and after a stored write, line by line.
void checkOtherLinesKept(std::string_view before, std::string_view after, const std::string& gbkSection,
                         const std::string& gbkKey, const std::string& gbkValue) {
    auto o = lines(before), n = lines(after);
    size_t p = 0;
    while (p < o.size() && p < n.size() && o[p] == n[p]) ++p;
    size_t s = 0;
    while (s < o.size() - p && s < n.size() - p && o[o.size() - 1 - s] == n[n.size() - 1 - s]) ++s;
    std::vector<std::string_view> oldMid(o.begin() + p, o.end() - s), newMid(n.begin() + p, n.end() - s);
    if (oldMid.empty() && newMid.empty()) return;  // the value was already there
    const std::string header = "[" + gbkSection + "]", keyLine = gbkKey + "=" + gbkValue;

    if (oldMid.size() == 1 && newMid.size() == 1) {
        // The key's line: the same up to the value, the same line ending.
        std::string_view was = oldMid[0], now = newMid[0];
        size_t eq = was.find('=');
        require(eq != std::string_view::npos && now.substr(0, eq + 1) == was.substr(0, eq + 1),
                "the key's line keeps its bytes before the value");
        require(was.size() - withoutEnding(was).size() == now.size() - withoutEnding(now).size(),
                "the key's line keeps its ending");
        return;
    }
    require(oldMid.size() <= 1 && newMid.size() > oldMid.size() && newMid.size() - oldMid.size() <= 2,
            "a write changes one line or adds at most two");
    size_t first = 0;
    if (oldMid.size() == 1) {
        // A last line without an ending gets one before the added lines.
        std::string_view was = oldMid[0], now = newMid[0];
        std::string_view added = now.substr(std::min(was.size(), now.size()));
        require(!endsWith(was, "\n") && now.substr(0, was.size()) == was && (added == "\n" || added == "\r\n"),
                "only an unended last line changes, by getting its ending");
        first = 1;
    }
    for (size_t i = first; i < newMid.size(); ++i)
        require(isAddedLine(newMid[i], header, keyLine), "an added line is the section's header or the key's line");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    veloro::fuzz::Pieces in(data, size);
    const std::string section(in.next()), key(in.next()), value(in.next());
    const std::string before(in.rest());

    veloro::IniDocument doc(before);
    (void)doc.value(section, key);
    const bool stored = doc.setValue(section, key, value);
    if (!stored) {
        require(doc.bytes() == before, "a refused write changes nothing");
        return 0;
    }
    require(doc.value(section, key) == trimBlanks(value), "a stored value reads back");
    std::optional<std::string> gbkSection = veloro::utf8ToGbk(section), gbkKey = veloro::utf8ToGbk(key),
                               gbkValue = veloro::utf8ToGbk(value);
    require(gbkSection && gbkKey && gbkValue, "only texts with a GBK form are stored");
    checkOtherLinesKept(before, doc.bytes(), *gbkSection, *gbkKey, *gbkValue);

    // Writing the same value again changes nothing more (blanks at a value's ends are not read
    // as part of it, so such a value is written anew beside them).
    if (trimBlanks(value) != value) return 0;
    const std::string once = doc.bytes();
    require(doc.setValue(section, key, value) && doc.bytes() == once, "a second equal write changes nothing");
    return 0;
}
