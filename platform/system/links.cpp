#include "platform/system/links.h"

namespace veloro {
namespace {

// Whether text starts with the lower-case scheme prefix, in either case.
bool startsWithScheme(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

bool isControl(unsigned char c) { return c < ' ' || c == 0x7F; }

// The characters of a program name that would end the name's part of the link or start another.
bool endsAPart(unsigned char c) { return isControl(c) || c == '%' || c == '&' || c == '#'; }

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

char upper(char c) { return c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c; }

// The characters that may stand in an address as they are (RFC 3986): letters, digits, the
// unreserved marks, the delimiters and the sub-delimiters. No blank, control character,
// backslash, quote, angle bracket, brace, bar, caret or backtick.
bool isAddressCharacter(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    static constexpr std::string_view kMarks = "-._~:/?#[]@!$&'()*+,;=";
    return kMarks.find(static_cast<char>(c)) != std::string_view::npos;
}

constexpr std::string_view kSite = "&Site=";
constexpr std::string_view kMenu = "&Menu=yes";

}  // namespace

bool isWebAddress(std::string_view text) {
    const size_t hostStart = startsWithScheme(text, "http://") ? 7 : startsWithScheme(text, "https://") ? 8 : 0;
    if (hostStart == 0) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '%') {
            if (i + 2 >= text.size() || !isHexDigit(upper(text[i + 1])) || !isHexDigit(upper(text[i + 2]))) return false;
        } else if (c < 0x80 && !isAddressCharacter(c)) {
            return false;
        }
    }
    // The host: what comes before the path, the query or the fragment, without the user and the port.
    std::string_view authority = text.substr(hostStart);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    if (authority.starts_with('[')) {
        const size_t close = authority.find(']');
        return close != std::string_view::npos && close > 1;
    }
    const std::string_view host = authority.substr(0, authority.find(':'));
    return !host.empty() && host.find_first_of("[]") == std::string_view::npos;
}

std::string supportLink(std::string_view accountText, std::string_view programName) {
    std::string link(kSupportLinkPrefix);
    for (char c : accountText)
        if (c >= '0' && c <= '9') link += c;
    link += kSite;
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (unsigned char c : programName) {
        if (endsAPart(c)) {
            link += '%';
            link += kDigits[c >> 4];
            link += kDigits[c & 0xF];
        } else {
            link += static_cast<char>(c);
        }
    }
    link += kMenu;
    return link;
}

bool isSupportLink(std::string_view text) {
    if (!text.starts_with(kSupportLinkPrefix) || !text.ends_with(kMenu)) return false;
    text.remove_prefix(kSupportLinkPrefix.size());
    text.remove_suffix(kMenu.size());
    while (!text.empty() && text.front() >= '0' && text.front() <= '9') text.remove_prefix(1);
    if (!text.starts_with(kSite)) return false;
    text.remove_prefix(kSite.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%') {
            if (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2])) return false;
            i += 2;
        } else if (endsAPart(static_cast<unsigned char>(text[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace veloro
