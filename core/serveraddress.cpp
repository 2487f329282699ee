#include "core/serveraddress.h"

#include "platform/system/cipher.h"
#include "platform/system/gbk.h"

namespace veloro {
namespace {

// The key text takes part as its GBK bytes.
std::string keyBytes(std::string_view keyText) { return utf8ToGbk(keyText).value_or(std::string()); }

}  // namespace

std::string bodyToText(std::string_view body) {
    size_t zero = body.find('\0');
    return gbkToUtf8(body.substr(0, zero));
}

Switch readSwitch(std::string_view text) {
    if (text == kOn) return Switch::On;
    if (text == kOff) return Switch::Off;
    return Switch::Neither;
}

std::string addressFromText(std::string_view text) {
    auto blankOrControl = [](unsigned char c) { return c <= ' '; };
    while (!text.empty() && blankOrControl(text.front())) text.remove_prefix(1);
    while (!text.empty() && blankOrControl(text.back())) text.remove_suffix(1);
    std::string address;
    address.reserve(text.size());
    for (char c : text)
        if (c != '\t' && c != '\n' && c != '\r') address += c;
    return address;
}

long long HexPairToNumber(std::string_view digits) {
    static constexpr std::string_view kDigits = "0123456789ABCDEF";
    unsigned long long value = 0;
    for (char c : digits) {
        if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
        size_t d = kDigits.find(c);
        value = value * 16 + (d == std::string_view::npos ? 0 : d);
    }
    return static_cast<long long>(value);
}

std::string toHex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) {
        hex += kDigits[b >> 4];
        hex += kDigits[b & 0xF];
    }
    return hex;
}

std::string DecipherText(std::string_view enciphered, std::string_view keyText) {
    const size_t n = enciphered.size() / 2;
    std::string bytes(n, '\0');
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<char>(HexPairToNumber(enciphered.substr(2 * i, 2)) & 0xFF);
    return bodyToText(decipherBytes(bytes, keyBytes(keyText)));
}

std::string EncipherText(std::string_view text, std::string_view keyText) {
    auto gbk = utf8ToGbk(text);
    if (!gbk) return {};
    return toHex(encipherBytes(*gbk, keyBytes(keyText)));
}

}  // namespace veloro
