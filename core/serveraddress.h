#pragma once
// How the program reads what the service's server says: page bodies as text, switches, and
// the enciphered form in which the server's addresses are stored.

#include <string>
#include <string_view>

#include "platform/system/links.h"

namespace veloro {

// A body as text: GBK up to the first zero byte.
std::string bodyToText(std::string_view body);

// A switch page says "开" (on) or "关" (off), exactly; anything else is neither.
enum class Switch { On, Off, Neither };
Switch readSwitch(std::string_view text);
inline constexpr std::string_view kOn = "开";
inline constexpr std::string_view kOff = "关";

// An address as a browser reads it from a text: leading and trailing blanks and control
// characters stripped, tabs and line breaks removed wherever they stand (the URL standard's
// rule), so that a page saved with a final line break still gives its address.
std::string addressFromText(std::string_view text);

// The value of a text of hexadecimal digits, either case ("4F" gives 79). A character that
// is not a hexadecimal digit counts as 0.
long long HexPairToNumber(std::string_view digits);

// Upper-case hexadecimal, two digits per byte.
std::string toHex(std::string_view bytes);

// Turns a stored enciphered text back into its text: pairs of hexadecimal digits (a final
// odd digit ignored) give the bytes, which are deciphered with the key text. The empty text
// when the value does not decipher with this key.
std::string DecipherText(std::string_view enciphered, std::string_view keyText);

// The counterpart used by the encipher tool.
std::string EncipherText(std::string_view text, std::string_view keyText);

}  // namespace veloro
