// The stored-address scheme on any key and any text: HexPairToNumber reads hexadecimal digits of
// either case, DecipherText never fails loudly, and what EncipherText makes deciphers back to the
// text while a changed digit makes it decipher to nothing.

#include <cstdlib>
#include <string>

#include "core/serveraddress.h"
#include "platform/system/gbk.h"
#include "tests/fuzz/fuzzinput.h"

namespace {

using veloro::fuzz::require;

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

std::string withCase(std::string_view s, bool upper) {
    std::string out(s);
    for (char& c : out) {
        if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    veloro::fuzz::Pieces in(data, size);
    const std::string key(in.next());
    const std::string text(in.rest());

    const std::string pair = text.substr(0, 2);
    if (pair.size() == 2 && isHexDigit(pair[0]) && isHexDigit(pair[1]))
        require(veloro::HexPairToNumber(pair) == std::strtol(pair.c_str(), nullptr, 16),
                "a pair of hexadecimal digits gives its value");
    require(veloro::HexPairToNumber(withCase(text, true)) == veloro::HexPairToNumber(withCase(text, false)),
            "hexadecimal digits are read without regard to case");

    require(veloro::fuzz::isValidUtf8(veloro::DecipherText(text, key)), "a deciphered text is valid UTF-8");

    // Round trip, for texts that GBK holds exactly and that have no zero byte.
    auto gbk = veloro::utf8ToGbk(text);
    if (!gbk || text.find('\0') != std::string::npos || veloro::gbkToUtf8(*gbk) != text) return 0;
    const std::string sealed = veloro::EncipherText(text, key);
    require(!sealed.empty() && sealed.size() % 2 == 0 && withCase(sealed, true) == sealed,
            "an enciphered text is upper-case hexadecimal, two digits per byte");
    require(veloro::DecipherText(sealed, key) == text, "an enciphered text deciphers back");
    require(veloro::DecipherText(sealed + "7", key) == text, "a final odd digit is ignored");

    std::string altered = sealed;
    const size_t at = (size ? data[0] : 0) % altered.size();
    altered[at] = "0123456789ABCDEF"[(veloro::HexPairToNumber(altered.substr(at, 1)) + 1) % 16];
    require(veloro::DecipherText(altered, key).empty(), "an altered enciphered text deciphers to nothing");
    return 0;
}
